/*
 * Keeps a rewarded video loaded through the shared ads SDK and reports to the bus how each show
 * ended. Init checks the configuration, subscribes to the SDK's signals and then starts it; a load
 * requested before the SDK is ready waits in _isLoadRequested. After a video is hidden or fails to
 * display the next load starts, and failed loads come back through a delayed routine.
 * isAdDisplaying goes up in ShowRewarded and must come down on every path that ends a show,
 * because IsAdDisplaying reports it to the rest of the game.
 */
#include "services/AdvertisingState.h"

#include <algorithm>
#include <cmath>

#include "app/EventManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/AnalyticsState.h"

namespace velmora {

engine::Ref<AdvertisingState> AdvertisingState::_instance;
bool AdvertisingState::_isInitialized = false;
bool AdvertisingState::_isLoadRequested = false;

// Checks only the form, length and alphabet; whether the key is accepted is up to the SDK.
bool AdvertisingState::IsValidSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
           });
}

// Uppercase hex digits are rejected too.
bool AdvertisingState::IsValidAdUnitId(std::string_view id) {
    return id.size() == 16 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void AdvertisingState::OnCreate() {
    if (!engine::ClaimInstance(*this, _instance)) return;
    // The file is read only when both values are empty. If just one was set beforehand, the other
    // stays empty and fails the check in Init.
    if (sdkKey.empty() && adUnitId.empty()) {
        auto config = AdsConfig::Load();
        sdkKey = config.sdkKey;
        adUnitId = config.adUnitId;
    }
    Init();
}

void AdvertisingState::OnDestroy() {
    // The handlers capture this, so they must be removed before the component goes away. A copy
    // that lost the claim in OnCreate never subscribed and has nothing to remove.
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
}

void AdvertisingState::Init() {
    // A new run (or a new test engine): nothing is initialised or requested yet.
    _isInitialized = false;
    _isLoadRequested = false;
    // Kept for the whole run: LoadRewardedAd checks it before each load, which also stops retries
    // from starting with bad values.
    _configValid = IsValidSdkKey(sdkKey) && IsValidAdUnitId(adUnitId);
    _sdk = AdsSdk::Shared();
    // Subscribing comes before InitializeSdk, so a callback raised during initialisation is not
    // missed.
    InitializeRewardedAds();
    auto id = _sdk->OnSdkInitializedEvent.Add([this] { OnSdkInitialized(); });
    _unsubscribe.push_back([sdk = _sdk, id] { sdk->OnSdkInitializedEvent.Remove(id); });
    if (!_configValid) {
        // The SDK stays uninitialised: no video loads and a show fails through
        // the SDK's own callback, so the mission goes on. Never log the key itself.
        std::string why;
        // Both checks run again so that the message can name each bad value; two problems are
        // joined with "; ".
        if (!IsValidSdkKey(sdkKey)) why = "the SDK key is not 86 letters, digits, '-' or '_'";
        if (!IsValidAdUnitId(adUnitId)) {
            why += (why.empty() ? "" : "; ") + std::string("the ad unit id is not 16 lowercase hex digits");
        }
        engine::Log::Error("Rewarded ads are off: " + why + " (config/ads.json)");
        return;
    }
    // The key has to be set before the SDK is initialised with it.
    _sdk->SetSdkKey(sdkKey);
    _sdk->InitializeSdk();
}

void AdvertisingState::InitializeRewardedAds() {
    auto& sdk = *_sdk;
    // Adds a handler and stores the matching removal in one step. The removal holds the signal by
    // reference, so it also holds a shared pointer to the SDK, which keeps that signal alive until
    // OnDestroy has run.
    auto subscribe = [this](auto& signal, auto handler) {
        auto id = signal.Add(handler);
        _unsubscribe.push_back([sdk = _sdk, &signal, id] { signal.Remove(id); });
    };
    subscribe(sdk.OnRewardedAdLoadedEvent,
              [this](const std::string& unit, const AdInfo& info) { OnRewardedAdLoadedEvent(unit, info); });
    subscribe(sdk.OnRewardedAdLoadFailedEvent,
              [this](const std::string& unit, const AdErrorInfo& error) { OnRewardedAdLoadFailedEvent(unit, error); });
    subscribe(sdk.OnRewardedAdDisplayedEvent,
              [this](const std::string& unit, const AdInfo& info) { OnRewardedAdDisplayedEvent(unit, info); });
    subscribe(sdk.OnRewardedAdFailedToDisplayEvent,
              [this](const std::string& unit, const AdErrorInfo& error, const AdInfo& info) {
                  OnRewardedAdFailedToDisplayEvent(unit, error, info);
              });
    subscribe(sdk.OnRewardedAdClickedEvent,
              [this](const std::string& unit, const AdInfo& info) { OnRewardedAdClickedEvent(unit, info); });
    subscribe(sdk.OnRewardedAdHiddenEvent,
              [this](const std::string& unit, const AdInfo& info) { OnRewardedAdHiddenEvent(unit, info); });
    subscribe(sdk.OnRewardedAdReceivedRewardEvent,
              [this](const std::string& unit, const AdReward& reward, const AdInfo& info) {
                  OnRewardedAdReceivedRewardEvent(unit, reward, info);
              });
    subscribe(sdk.OnRewardedAdRevenuePaidEvent,
              [this](const std::string& unit, const AdInfo& info) { OnRewardedAdRevenuePaidEvent(unit, info); });
}

void AdvertisingState::OnSdkInitialized() {
    _isInitialized = true;
    // Serves a request that EnsurePreloaded made too early. Without one, nothing is loaded until
    // somebody asks.
    if (_isLoadRequested) LoadRewardedAd();
}

void AdvertisingState::LoadRewardedAd() {
    if (!_sdk || !_configValid) return;
    try {
        _sdk->LoadRewardedAd(adUnitId);
    } catch (const std::exception& error) {
        // Treated as a failed load: the back-off tries again.
        engine::Log::Error(std::string("Rewarded ad load failed: ") + error.what());
        // An exception takes the same path as a failure reported by the SDK, so both raise the
        // retry count and share the delay.
        OnRewardedAdLoadFailedEvent(adUnitId, AdErrorInfo{-1, error.what()});
    }
}

engine::Routine AdvertisingState::LoadRewardedAdAfter(float seconds) {
    co_await engine::Wait{seconds};
    LoadRewardedAd();
}

// Without a live instance the request is dropped, not remembered. Once the SDK is initialised each
// call goes straight to a load.
void AdvertisingState::EnsurePreloaded() {
    auto* self = _instance.Get();
    if (!self) return;
    if (_isInitialized) {
        self->LoadRewardedAd();
    } else {
        _isLoadRequested = true;
    }
}

bool AdvertisingState::IsAdReady() {
    auto* self = _instance.Get();
    return self && self->_sdk && self->_sdk->IsRewardedAdReady(self->adUnitId);
}

void AdvertisingState::ShowRewarded() {
    auto* self = _instance.Get();
    if (!self || !self->_sdk) return;
    // Set before the call, so that a callback running inside ShowRewardedAd can clear it and is
    // not overwritten afterwards.
    self->isAdDisplaying = true;
    try {
        self->_sdk->ShowRewardedAd(self->adUnitId);
    } catch (const std::exception& error) {
        // Nothing shows, so nothing will end it: the mission must not wait for it.
        self->isAdDisplaying = false;
        engine::Log::Error(std::string("Rewarded ad show failed: ") + error.what());
    }
}

bool AdvertisingState::IsAdDisplaying() {
    auto* self = _instance.Get();
    return self && self->isAdDisplaying;
}

void AdvertisingState::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    // The next failure starts again at the shortest delay, 2 seconds.
    _retryAttempt = 0;
}

void AdvertisingState::OnRewardedAdLoadFailedEvent(const std::string&, const AdErrorInfo&) {
    ++_retryAttempt;
    // The count is raised first, so the first failure waits 2 seconds, the third 8, and the sixth
    // and all later ones 64.
    float delay = std::pow(2.0f, static_cast<float>(std::min(MaxRetryExponent, _retryAttempt)));
    StartRoutine(LoadRewardedAdAfter(delay));
}

void AdvertisingState::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {}

void AdvertisingState::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdErrorInfo& error, const AdInfo&) {
    // Cleared before the event, so a listener that asks IsAdDisplaying already gets false. The
    // hidden and reward handlers keep the same order.
    isAdDisplaying = false;
    EventManager::TriggerEvent(Events::OnAdFailed, EventPayload{{"error", error.message}});
    LoadRewardedAd();
}

void AdvertisingState::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}

void AdvertisingState::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
    isAdDisplaying = false;
    EventManager::TriggerEvent(Events::OnAdHidden);
    LoadRewardedAd();
}

void AdvertisingState::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
    // The reward ends the displaying state without waiting for the video to be hidden. No load
    // starts here; the hidden handler does that.
    isAdDisplaying = false;
    EventManager::TriggerEvent(Events::OnAdViewed);
}

void AdvertisingState::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    // Revenue is reported only while an analytics instance exists; otherwise the amount is
    // dropped.
    if (auto* analytics = AnalyticsState::Instance()) analytics->LogAdRevenue(info.revenue);
}

}  // namespace velmora
