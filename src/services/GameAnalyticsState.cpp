/*
 * Maps the facade's parameters to the SDK's typed fields and passes each event straight on, with
 * no queue or state of its own.
 */
#include "services/GameAnalyticsState.h"

#include "services/AnalyticsText.h"

namespace velmora {

GameAnalyticsFields GameAnalyticsState::ToFields(const AnalyticsParams& parameters) {
    GameAnalyticsFields fields;
    for (const auto& [key, value] : parameters) {
        if (std::holds_alternative<std::monostate>(value)) {
            // The key is still added, with an empty optional of the text type, so an absent value
            // differs from the text "null" that InvariantText would give.
            fields.Add(key, std::optional<std::string>());
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            fields.Add(key, *number);
        } else if (const auto* real = std::get_if<double>(&value)) {
            fields.Add(key, *real);
        } else {
            fields.Add(key, std::optional<std::string>(InvariantText(value)));
        }
    }
    return fields;
}

void GameAnalyticsState::TrackCustomEvent(const std::string& name, const AnalyticsParams& parameters) {
    GameAnalyticsSdk::Current().NewDesignEvent(name, ToFields(parameters));
}

void GameAnalyticsState::TrackCustomEvent(const std::string& name) {
    GameAnalyticsSdk::Current().NewDesignEvent(name);
}

}  // namespace velmora
