#pragma once
// Rewarded videos through the ads mediation SDK: one placement, initialised
// once per run, one video kept loaded (failed loads retried with a growing
// delay), and the SDK's callbacks turned into bus events for the mission.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Signal.h"
#include "platform/standins/AdsSdk.h"

namespace velmora {

class AdvertisingState : public engine::Component {
public:
    // Build configuration (assets/config/ads.json unless set before creation).
    std::string sdkKey;    // 86 letters, digits, '-' or '_'
    std::string adUnitId;  // 16 lowercase hexadecimal digits

    static void EnsurePreloaded();
    static bool IsAdReady();
    static void ShowRewarded();
    static bool IsAdDisplaying();

    static bool IsValidSdkKey(std::string_view key);
    static bool IsValidAdUnitId(std::string_view id);
    // A failed load is tried again after 2^n seconds, n the failures in a row
    // up to this exponent: the longest wait is 2^6 = 64 s.
    static constexpr int MaxRetryExponent = 6;

    bool isAdDisplaying = false;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Init();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    engine::Routine LoadRewardedAdAfter(float seconds);

    void OnRewardedAdLoadedEvent(const std::string& adUnit, const AdInfo& info);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnit, const AdErrorInfo& error);
    void OnRewardedAdDisplayedEvent(const std::string& adUnit, const AdInfo& info);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnit, const AdErrorInfo& error, const AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& adUnit, const AdInfo& info);
    void OnRewardedAdHiddenEvent(const std::string& adUnit, const AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnit, const AdReward& reward, const AdInfo& info);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnit, const AdInfo& info);
    void OnSdkInitialized();

    static engine::Ref<AdvertisingState> _instance;
    static bool _isInitialized;
    static bool _isLoadRequested;
    int _retryAttempt = 0;
    bool _configValid = false;
    std::shared_ptr<AdsSdk> _sdk;  // the SDK this instance subscribed to
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace velmora
