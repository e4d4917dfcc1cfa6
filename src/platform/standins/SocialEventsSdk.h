#pragma once
// The social app-events SDK: initialisation, app activation, app events and purchases.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/standins/AnalyticsValue.h"
#include "platform/standins/Decimal.h"
#include "platform/standins/SdkCallLog.h"

namespace velmora {

class SocialEventsSdk {
public:
    virtual ~SocialEventsSdk() = default;
    virtual bool IsInitialized() const = 0;
    // The completion callback runs on the main thread.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual void ActivateApp() = 0;
    // parameters null: none.
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const AnalyticsParams* parameters) = 0;
    virtual void LogPurchase(const Decimal& amount, const std::string& currency, const AnalyticsParams& parameters) = 0;

    static SocialEventsSdk& Current() { return SdkSlot<SocialEventsSdk>::Get(); }
    static void SetCurrent(std::shared_ptr<SocialEventsSdk> sdk) { SdkSlot<SocialEventsSdk>::Set(std::move(sdk)); }
    static std::shared_ptr<SocialEventsSdk> CreateDefault();
};

// Desktop stand-in: initialisation completes after a short delay on the main thread.
class DesktopSocialEventsSdk : public SocialEventsSdk {
public:
    explicit DesktopSocialEventsSdk(std::shared_ptr<SdkCallLog> log, double initDelaySeconds = 0.2);
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AnalyticsParams* parameters) override;
    void LogPurchase(const Decimal& amount, const std::string& currency, const AnalyticsParams& parameters) override;

protected:
    SdkCallLog& log() { return *_log; }
    void CompleteInit(const std::function<void()>& onInitComplete);

private:
    std::shared_ptr<SdkCallLog> _log;
    double _initDelaySeconds;
    bool _initialized = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Test fake: Init waits until the test calls CompleteInit.
class RecordingSocialEventsSdk final : public DesktopSocialEventsSdk {
public:
    RecordingSocialEventsSdk() : RecordingSocialEventsSdk(std::make_shared<CallRecorder>()) {}
    void Init(std::function<void()> onInitComplete) override;
    // Marks the SDK initialised and runs the waiting callback; false when none waits.
    bool CompleteInit();
    std::vector<SdkCall> Calls() const { return _recorder->Calls(); }
    void Clear() { _recorder->Clear(); }

private:
    explicit RecordingSocialEventsSdk(std::shared_ptr<CallRecorder> recorder)
        : DesktopSocialEventsSdk(recorder), _recorder(std::move(recorder)) {}
    std::shared_ptr<CallRecorder> _recorder;
    std::function<void()> _pending;
};

}  // namespace velmora
