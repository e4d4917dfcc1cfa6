/*
 * Declares the interface for reporting metrics, an implementation that writes to a log and a
 * recording variant built on it. Current reaches whichever implementation SetCurrent put in the
 * shared slot. The recording class changes only where entries go, so it converts calls exactly as
 * the desktop class does.
 */
#pragma once
// The app-metrics SDK: events, revenue and error reports.

#include <memory>
#include <optional>
#include <string>

#include "platform/standins/AnalyticsValue.h"
#include "platform/standins/SdkCallLog.h"

namespace velmora {

struct AppMetricsRevenue {
    double price = 0;
    std::string currency;  // ISO 4217
    // When unset, this and the quantity do not appear in the logged entry.
    std::optional<std::string> productId;
    std::optional<int> quantity;
};

class AppMetricsSdk {
public:
    virtual ~AppMetricsSdk() = default;
    virtual void ReportEvent(const std::string& name) = 0;
    virtual void ReportEvent(const std::string& name, const AnalyticsParams& parameters) = 0;
    virtual void ReportRevenue(const AppMetricsRevenue& revenue) = 0;
    virtual void ReportError(const std::string& message, const std::string& stackTrace) = 0;

    static AppMetricsSdk& Current() { return SdkSlot<AppMetricsSdk>::Get(); }
    static void SetCurrent(std::shared_ptr<AppMetricsSdk> sdk) { SdkSlot<AppMetricsSdk>::Set(std::move(sdk)); }
    static std::shared_ptr<AppMetricsSdk> CreateDefault();
};

// Desktop stand-in: every call becomes one line of analytics/app_metrics.jsonl.
class DesktopAppMetricsSdk : public AppMetricsSdk {
public:
    explicit DesktopAppMetricsSdk(std::shared_ptr<SdkCallLog> log);
    void ReportEvent(const std::string& name) override;
    void ReportEvent(const std::string& name, const AnalyticsParams& parameters) override;
    void ReportRevenue(const AppMetricsRevenue& revenue) override;
    void ReportError(const std::string& message, const std::string& stackTrace) override;

private:
    std::shared_ptr<SdkCallLog> _log;
};

// Keeps its own pointer to the recorder because the base holds it privately, and only as an
// SdkCallLog.
class RecordingAppMetricsSdk final : public DesktopAppMetricsSdk {
public:
    RecordingAppMetricsSdk() : RecordingAppMetricsSdk(std::make_shared<CallRecorder>()) {}
    // Returns a separate list, so later reports or Clear do not change it.
    std::vector<SdkCall> Calls() const { return _recorder->Calls(); }
    void Clear() { _recorder->Clear(); }

private:
    // The base is initialised first and takes a copy of the pointer; the move into _recorder comes
    // after.
    explicit RecordingAppMetricsSdk(std::shared_ptr<CallRecorder> recorder)
        : DesktopAppMetricsSdk(recorder), _recorder(std::move(recorder)) {}
    std::shared_ptr<CallRecorder> _recorder;
};

}  // namespace velmora
