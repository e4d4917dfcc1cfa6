/*
 * Turns each attribution event into one entry of a call log, copying its text values into the
 * log's generic parameters.
 */
#include "platform/standins/AttributionSdk.h"

namespace velmora {

std::shared_ptr<AttributionSdk> AttributionSdk::CreateDefault() {
    return std::make_shared<DesktopAttributionSdk>(JsonLinesLog::ForSdk("attribution"));
}

DesktopAttributionSdk::DesktopAttributionSdk(std::shared_ptr<SdkCallLog> log) : _log(std::move(log)) {}

void DesktopAttributionSdk::SendEvent(const std::string& name, const AttributionValues* values) {
    // Null logs no parameters at all, while an empty map still logs a parameter set with no
    // entries.
    if (!values) {
        _log->Append({"sendEvent", name, std::nullopt});
        return;
    }
    AnalyticsParams p;
    for (const auto& [key, value] : *values) p.Set(key, value);
    _log->Append({"sendEvent", name, std::move(p)});
}

}  // namespace velmora
