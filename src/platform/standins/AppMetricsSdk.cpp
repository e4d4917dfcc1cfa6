/*
 * Turns each metrics call into a log entry of one shape, a method name, an event name and optional
 * parameters, and appends it to the log given at construction.
 */
#include "platform/standins/AppMetricsSdk.h"

namespace velmora {

std::shared_ptr<AppMetricsSdk> AppMetricsSdk::CreateDefault() {
    return std::make_shared<DesktopAppMetricsSdk>(JsonLinesLog::ForSdk("app_metrics"));
}

DesktopAppMetricsSdk::DesktopAppMetricsSdk(std::shared_ptr<SdkCallLog> log) : _log(std::move(log)) {}

void DesktopAppMetricsSdk::ReportEvent(const std::string& name) {
    // Passing nullopt keeps an event sent without parameters distinct from one sent with an empty
    // map.
    _log->Append({"reportEvent", name, std::nullopt});
}

void DesktopAppMetricsSdk::ReportEvent(const std::string& name, const AnalyticsParams& parameters) {
    _log->Append({"reportEvent", name, parameters});
}

void DesktopAppMetricsSdk::ReportRevenue(const AppMetricsRevenue& revenue) {
    AnalyticsParams p;
    p.Set("price", revenue.price);
    p.Set("currency", revenue.currency);
    // Unset optional fields are left out of the map, not added as absent values.
    if (revenue.productId) p.Set("productId", *revenue.productId);
    if (revenue.quantity) p.Set("quantity", *revenue.quantity);
    _log->Append({"reportRevenue", "", std::move(p)});
}

void DesktopAppMetricsSdk::ReportError(const std::string& message, const std::string& stackTrace) {
    AnalyticsParams p;
    p.Set("message", message);
    p.Set("stackTrace", stackTrace);
    _log->Append({"reportError", "", std::move(p)});
}

}  // namespace velmora
