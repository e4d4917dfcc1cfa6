#pragma once
// The ads mediation SDK, rewarded video only. Every callback arrives on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Random.h"
#include "engine/Signal.h"
#include "platform/standins/SdkCallLog.h"

namespace velmora {

struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    double revenue = 0;  // in US dollars
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    engine::Signal<> OnSdkInitializedEvent;
    engine::Signal<const std::string&, const AdInfo&> OnRewardedAdLoadedEvent;
    engine::Signal<const std::string&, const AdErrorInfo&> OnRewardedAdLoadFailedEvent;
    engine::Signal<const std::string&, const AdInfo&> OnRewardedAdDisplayedEvent;
    engine::Signal<const std::string&, const AdErrorInfo&, const AdInfo&> OnRewardedAdFailedToDisplayEvent;
    engine::Signal<const std::string&, const AdInfo&> OnRewardedAdClickedEvent;
    engine::Signal<const std::string&, const AdInfo&> OnRewardedAdHiddenEvent;
    engine::Signal<const std::string&, const AdReward&, const AdInfo&> OnRewardedAdReceivedRewardEvent;
    engine::Signal<const std::string&, const AdInfo&> OnRewardedAdRevenuePaidEvent;

    static AdsSdk& Current() { return SdkSlot<AdsSdk>::Get(); }
    static std::shared_ptr<AdsSdk> Shared() { return SdkSlot<AdsSdk>::Shared(); }
    static void SetCurrent(std::shared_ptr<AdsSdk> sdk) { SdkSlot<AdsSdk>::Set(std::move(sdk)); }
    static std::shared_ptr<AdsSdk> CreateDefault();
};

enum class AdsBehaviour { Fill, NoFill, Flaky };
std::optional<AdsBehaviour> ParseAdsBehaviour(std::string_view text);  // "fill", "no-fill", "flaky"

// assets/config/ads.json; --ads MODE replaces the behaviour.
struct AdsConfig {
    std::string sdkKey;
    std::string adUnitId;
    AdsBehaviour behaviour = AdsBehaviour::Fill;
    std::uint64_t seed = 1;
    double initDelaySeconds = 0.5;
    double loadDelaySeconds = 1.0;
    double videoSeconds = 5.0;
    double revenuePerVideo = 0.0125;

    static AdsConfig Load();
};

// Shows the video: the headless one just waits; a window shows an overlay with
// a countdown and a close button. Exactly one of the callbacks ends each show,
// after the reward (if earned).
class RewardedVideoPresenter {
public:
    virtual ~RewardedVideoPresenter() = default;
    // onReward: the countdown ran out; onClosed: the video is gone (always last).
    virtual void Present(double seconds, std::function<void()> onReward, std::function<void()> onClosed) = 0;
};

// Waits out the countdown, then grants the reward and closes.
class HeadlessVideoPresenter final : public RewardedVideoPresenter {
public:
    void Present(double seconds, std::function<void()> onReward, std::function<void()> onClosed) override;
};

// Desktop stand-in: initialisation and loads complete after short delays;
// fill, no fill, or flaky (seeded) loads; the video goes through a presenter.
class DesktopAdsSdk final : public AdsSdk {
public:
    explicit DesktopAdsSdk(AdsConfig config, std::shared_ptr<RewardedVideoPresenter> presenter = nullptr);
    ~DesktopAdsSdk() override;
    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    void SetPresenter(std::shared_ptr<RewardedVideoPresenter> presenter) { _presenter = std::move(presenter); }

private:
    AdInfo Info(const std::string& adUnitId) const;
    void Later(double seconds, std::function<void()> callback);

    AdsConfig _config;
    std::shared_ptr<RewardedVideoPresenter> _presenter;
    engine::RandomGenerator _random;
    std::string _sdkKey;
    bool _initialized = false;
    std::vector<std::string> _loading;
    std::vector<std::string> _ready;
    bool _showing = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Test fake: records every call with the game time it came at; the test fires
// the callbacks itself through the signals.
class RecordingAdsSdk final : public AdsSdk {
public:
    struct Call {
        std::string call;  // "setSdkKey", "initializeSdk", "load", "show"
        std::string argument;
        double time = 0;
    };
    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    std::vector<Call> calls;
    bool ready = false;
    std::size_t Count(std::string_view call) const;
    std::vector<double> Times(std::string_view call) const;
};

}  // namespace velmora
