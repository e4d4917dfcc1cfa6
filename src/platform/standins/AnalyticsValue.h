#pragma once
// Values and parameter maps as the analytics SDKs take them. The game's facade
// fills maps of these; every SDK layer converts them into what it accepts.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/OrderedMap.h"

namespace velmora {

// monostate is an absent value.
using AnalyticsValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;
using AnalyticsParams = engine::OrderedMap<std::string, AnalyticsValue>;

// "null", "text", "int", "long", "float", "double" or "bool".
std::string_view AnalyticsValueKind(const AnalyticsValue& value);

// The value as a JSON value (absent: null).
nlohmann::ordered_json AnalyticsValueJson(const AnalyticsValue& value);
// The map as one JSON object, members in map order.
nlohmann::ordered_json AnalyticsParamsJson(const AnalyticsParams& params);
// The map with each value's kind: {"key": {"text": "castle"}, ...}, for files a person reads.
nlohmann::ordered_json AnalyticsParamsWithKindsJson(const AnalyticsParams& params);

}  // namespace velmora
