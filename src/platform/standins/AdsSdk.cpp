/*
 * Simulates rewarded video ads on the desktop from a config file, and records calls for tests. The
 * desktop SDK expects a key, then initialisation, then a load, and a show uses up one loaded ad.
 * Results come back as signals: delayed ones go through Later onto the main-thread timer, while a
 * successful show raises its displayed and revenue signals directly and leaves the rest to the
 * presenter. Delayed work checks a shared alive flag, so it does nothing once the SDK is gone.
 */
#include "platform/standins/AdsSdk.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/LaunchOptions.h"
#include "platform/standins/MainThread.h"
#include "platform/standins/RewardedVideoOverlay.h"

namespace velmora {

// Matching is exact and case-sensitive; none lets each caller choose its own fallback.
std::optional<AdsBehaviour> ParseAdsBehaviour(std::string_view text) {
    if (text == "fill") return AdsBehaviour::Fill;
    if (text == "no-fill") return AdsBehaviour::NoFill;
    if (text == "flaky") return AdsBehaviour::Flaky;
    return std::nullopt;
}

// Layers three sources: the struct's defaults, then the JSON file, then the launch option. It
// returns a usable config even when the file is missing or broken.
AdsConfig AdsConfig::Load() {
    AdsConfig config;
    if (auto asset = engine::Assets::Load<engine::TextAsset>("config/ads")) {
        // Fields are assigned one by one, so a throw keeps those already read. With a string for
        // seed, the key, ad unit and behaviour come from the file, while the seed, delays and
        // revenue keep their defaults.
        try {
            auto root = engine::ParseJson(asset->text);
            config.sdkKey = root.value("sdkKey", config.sdkKey);
            config.adUnitId = root.value("adUnitId", config.adUnitId);
            if (auto behaviour = ParseAdsBehaviour(root.value("behaviour", std::string("fill")))) {
                config.behaviour = *behaviour;
            } else {
                engine::Log::Warning("config/ads.json: unknown behaviour, using fill");
            }
            config.seed = root.value("seed", config.seed);
            config.initDelaySeconds = root.value("initDelaySeconds", config.initDelaySeconds);
            config.loadDelaySeconds = root.value("loadDelaySeconds", config.loadDelaySeconds);
            config.videoSeconds = root.value("videoSeconds", config.videoSeconds);
            config.revenuePerVideo = root.value("revenuePerVideo", config.revenuePerVideo);
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("config/ads.json: ") + error.what());
        }
    } else {
        engine::Log::Warning("No config/ads.json: the ads SDK has no key and no ad unit");
    }
    // Applied last so that it wins over the file; a mode that does not parse leaves the behaviour
    // as it was.
    if (const auto& mode = LaunchOptions::Current().adsMode) {
        if (auto behaviour = ParseAdsBehaviour(*mode)) config.behaviour = *behaviour;
    }
    return config;
}

std::shared_ptr<AdsSdk> AdsSdk::CreateDefault() {
    // Without a window the video just waits out its countdown.
    std::shared_ptr<RewardedVideoPresenter> presenter;
    if (LaunchOptions::Current().headless) {
        presenter = std::make_shared<HeadlessVideoPresenter>();
    } else {
        presenter = std::make_shared<RewardedVideoOverlay>();
    }
    return std::make_shared<DesktopAdsSdk>(AdsConfig::Load(), std::move(presenter));
}

void HeadlessVideoPresenter::Present(double seconds, std::function<void()> onReward, std::function<void()> onClosed) {
    engine::Log::Info("[Ads] Rewarded video playing for " + std::to_string(static_cast<int>(seconds)) + " s");
    // The timer knows nothing of the SDK's lifetime, so callbacks that touch an owner must check
    // for themselves that it still exists.
    MainThread::After(seconds, [onReward = std::move(onReward), onClosed = std::move(onClosed)] {
        if (onReward) onReward();
        if (onClosed) onClosed();
    });
}

// The seed is read from _config, not from the moved parameter; this relies on _config being
// declared before _random.
DesktopAdsSdk::DesktopAdsSdk(AdsConfig config, std::shared_ptr<RewardedVideoPresenter> presenter)
    : _config(std::move(config)), _presenter(std::move(presenter)), _random(_config.seed) {
    if (!_presenter) _presenter = std::make_shared<HeadlessVideoPresenter>();
}

DesktopAdsSdk::~DesktopAdsSdk() {
    *_alive = false;
}

// Captures only a weak reference to the flag, so a pending timer does not keep the SDK's state
// alive. Callbacks may therefore capture this without a check of their own.
void DesktopAdsSdk::Later(double seconds, std::function<void()> callback) {
    std::weak_ptr<bool> alive = _alive;
    MainThread::After(seconds, [alive, callback = std::move(callback)] {
        auto flag = alive.lock();
        if (flag && *flag) callback();
    });
}

AdInfo DesktopAdsSdk::Info(const std::string& adUnitId) const {
    return AdInfo{adUnitId, "Desktop", _config.revenuePerVideo};
}

void DesktopAdsSdk::SetSdkKey(const std::string& sdkKey) {
    _sdkKey = sdkKey;
}

void DesktopAdsSdk::InitializeSdk() {
    if (_sdkKey.empty()) {
        engine::Log::Error("[Ads] InitializeSdk without an SDK key: the SDK never initialises");
        return;
    }
    // _initialized is set before the signal, so a handler that asks for a load at once finds the
    // SDK ready.
    Later(_config.initDelaySeconds, [this] {
        _initialized = true;
        engine::Log::Info("[Ads] SDK initialised");
        OnSdkInitializedEvent();
    });
}

void DesktopAdsSdk::LoadRewardedAd(const std::string& adUnitId) {
    if (std::find(_loading.begin(), _loading.end(), adUnitId) != _loading.end()) return;  // one load at a time per unit
    _loading.push_back(adUnitId);
    // The outcome is decided when the delay ends, not at the call. With the default delays, a load
    // requested together with initialisation succeeds under Fill: the SDK is up at 0.5 s and the
    // load is judged at 1.0 s.
    Later(_config.loadDelaySeconds, [this, adUnitId] {
        // Cleared before either signal, so a handler can request the same unit again without being
        // taken for a duplicate.
        std::erase(_loading, adUnitId);
        // Short-circuiting draws a random number only for flaky loads after initialisation, so
        // other loads do not shift the seeded sequence.
        bool fill = _initialized && (_config.behaviour == AdsBehaviour::Fill ||
                                     (_config.behaviour == AdsBehaviour::Flaky && _random.Value() < 0.5f));
        if (fill) {
            // A unit already ready may be loaded again; it still holds one entry, so two loads
            // allow one show.
            if (std::find(_ready.begin(), _ready.end(), adUnitId) == _ready.end()) _ready.push_back(adUnitId);
            engine::Log::Info("[Ads] Rewarded video loaded");
            OnRewardedAdLoadedEvent(adUnitId, Info(adUnitId));
        } else {
            AdErrorInfo error{_initialized ? 204 : -5601, _initialized ? "No fill" : "SDK not initialized"};
            engine::Log::Info("[Ads] Rewarded video failed to load: " + error.message);
            OnRewardedAdLoadFailedEvent(adUnitId, error);
        }
    });
}

bool DesktopAdsSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    return std::find(_ready.begin(), _ready.end(), adUnitId) != _ready.end();
}

void DesktopAdsSdk::ShowRewardedAd(const std::string& adUnitId) {
    // A refused show changes no state: a loaded ad stays ready while another one is playing.
    if (_showing || !IsRewardedAdReady(adUnitId)) {
        AdErrorInfo error{-24, _showing ? "Another ad is showing" : "Ad not ready"};
        Later(0, [this, adUnitId, error] { OnRewardedAdFailedToDisplayEvent(adUnitId, error, Info(adUnitId)); });
        return;
    }
    // The ad is spent and the show marked before any signal, so handlers see this unit as not
    // ready and a nested show is refused.
    std::erase(_ready, adUnitId);
    _showing = true;
    OnRewardedAdDisplayedEvent(adUnitId, Info(adUnitId));
    // Revenue is reported at display, whether or not the viewer later earns the reward.
    OnRewardedAdRevenuePaidEvent(adUnitId, Info(adUnitId));
    // The presenter is shared and may outlast the SDK, so its callbacks need the same check that
    // Later makes.
    std::weak_ptr<bool> alive = _alive;
    auto live = [alive] {
        auto flag = alive.lock();
        return flag && *flag;
    };
    _presenter->Present(
        _config.videoSeconds,
        [this, live, adUnitId] {
            if (live()) OnRewardedAdReceivedRewardEvent(adUnitId, AdReward{"reward", 1}, Info(adUnitId));
        },
        [this, live, adUnitId] {
            if (!live()) return;
            // Reset before the hidden signal, so a handler can show another loaded ad straight
            // away.
            _showing = false;
            OnRewardedAdHiddenEvent(adUnitId, Info(adUnitId));
        });
}

void RecordingAdsSdk::SetSdkKey(const std::string& sdkKey) {
    calls.push_back({"setSdkKey", sdkKey, engine::Time::timeAsDouble()});
}
void RecordingAdsSdk::InitializeSdk() {
    calls.push_back({"initializeSdk", "", engine::Time::timeAsDouble()});
}
void RecordingAdsSdk::LoadRewardedAd(const std::string& adUnitId) {
    calls.push_back({"load", adUnitId, engine::Time::timeAsDouble()});
}
// Answers from the test's flag for every unit and leaves no entry in calls.
bool RecordingAdsSdk::IsRewardedAdReady(const std::string&) const {
    return ready;
}
void RecordingAdsSdk::ShowRewardedAd(const std::string& adUnitId) {
    calls.push_back({"show", adUnitId, engine::Time::timeAsDouble()});
}

std::size_t RecordingAdsSdk::Count(std::string_view call) const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.call == call; }));
}

// Times come back in call order, so a test can subtract neighbours to check the gaps between
// retries.
std::vector<double> RecordingAdsSdk::Times(std::string_view call) const {
    std::vector<double> out;
    for (const auto& c : calls) {
        if (c.call == call) out.push_back(c.time);
    }
    return out;
}

}  // namespace velmora
