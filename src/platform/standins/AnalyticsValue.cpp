/*
 * Turns analytics values and parameter maps into JSON, either plain or with each value wrapped in
 * an object that names its type.
 */
#include "platform/standins/AnalyticsValue.h"

#include <cmath>

namespace velmora {

std::string_view AnalyticsValueKind(const AnalyticsValue& value) {
    // The names must stay in the order of the variant's alternatives, since index() picks them: an
    // int64 has index 3, hence "long".
    static constexpr std::string_view kinds[] = {"null", "text", "int", "long", "float", "double", "bool"};
    return kinds[value.index()];
}

nlohmann::ordered_json AnalyticsValueJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_floating_point_v<T>) {
                // JSON has no NaN or infinity; keep the line parseable.
                if (!std::isfinite(v)) return nullptr;
                return v;
            } else {
                return v;
            }
        },
        value);
}

nlohmann::ordered_json AnalyticsParamsJson(const AnalyticsParams& params) {
    // Starting from an object makes an empty map come out as {} and not as null.
    auto out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) out[key] = AnalyticsValueJson(value);
    return out;
}

nlohmann::ordered_json AnalyticsParamsWithKindsJson(const AnalyticsParams& params) {
    auto out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        // The kind comes from the variant, not from the JSON, so a NaN double is written as
        // {"double": null} and can be told from an absent value, {"null": null}.
        entry[std::string(AnalyticsValueKind(value))] = AnalyticsValueJson(value);
        out[key] = std::move(entry);
    }
    return out;
}

}  // namespace velmora
