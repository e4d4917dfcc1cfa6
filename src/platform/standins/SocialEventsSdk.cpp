/*
 * Writes social SDK calls to an SdkCallLog instead of sending them anywhere. Init logs the request
 * and finishes later through the shared CompleteInit: the desktop class schedules it with a delay,
 * the recording class parks the callback until its own CompleteInit is called. The other methods
 * log at once and don't wait for initialisation.
 */
#include "platform/standins/SocialEventsSdk.h"

#include "platform/standins/MainThread.h"

namespace velmora {

std::shared_ptr<SocialEventsSdk> SocialEventsSdk::CreateDefault() {
    return std::make_shared<DesktopSocialEventsSdk>(JsonLinesLog::ForSdk("social_events"));
}

DesktopSocialEventsSdk::DesktopSocialEventsSdk(std::shared_ptr<SdkCallLog> log, double initDelaySeconds)
    : _log(std::move(log)), _initDelaySeconds(initDelaySeconds) {}

void DesktopSocialEventsSdk::Init(std::function<void()> onInitComplete) {
    _log->Append({"init", "", std::nullopt});
    std::weak_ptr<bool> alive = _alive;
    MainThread::After(_initDelaySeconds, [this, alive, onInitComplete = std::move(onInitComplete)] {
        // The delayed task may outlive this object. _alive dies with it, so the check must come
        // before any use of this.
        if (alive.expired()) return;
        CompleteInit(onInitComplete);
    });
}

void DesktopSocialEventsSdk::CompleteInit(const std::function<void()>& onInitComplete) {
    // Flag and log entry come first, so the callback finds IsInitialized() true.
    _initialized = true;
    _log->Append({"initComplete", "", std::nullopt});
    if (onInitComplete) onInitComplete();
}

void DesktopSocialEventsSdk::ActivateApp() {
    _log->Append({"activateApp", "", std::nullopt});
}

void DesktopSocialEventsSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                         const AnalyticsParams* parameters) {
    AnalyticsParams p;
    if (valueToSum) p.Set("valueToSum", *valueToSum);
    if (parameters) {
        for (const auto& [key, value] : *parameters) p.Set(key, value);
    }
    // With neither a value nor parameters the entry has none; a non-null but empty set is logged
    // as an empty set.
    _log->Append({"logAppEvent", name, parameters || valueToSum ? std::optional(std::move(p)) : std::nullopt});
}

void DesktopSocialEventsSdk::LogPurchase(const Decimal& amount, const std::string& currency,
                                         const AnalyticsParams& parameters) {
    AnalyticsParams p;
    p.Set("amount", amount.ToString());
    p.Set("currency", currency);
    for (const auto& [key, value] : parameters) p.Set(key, value);
    _log->Append({"logPurchase", "", std::move(p)});
}

void RecordingSocialEventsSdk::Init(std::function<void()> onInitComplete) {
    log().Append({"init", "", std::nullopt});
    _pending = std::move(onInitComplete);
}

bool RecordingSocialEventsSdk::CompleteInit() {
    if (!_pending) return false;
    // Emptied before the call, so a callback that calls Init again keeps its new pending callback,
    // and a repeated CompleteInit returns false.
    auto callback = std::exchange(_pending, nullptr);
    DesktopSocialEventsSdk::CompleteInit(callback);
    return true;
}

}  // namespace velmora
