#pragma once
// Reading JSON the app did not write itself. A parsed value is copied, compared
// and written out by recursion, so a file nested a hundred thousand levels deep
// would overflow the stack long after parsing; every reader that builds a value
// goes through here and such a document is refused as a parse error instead.
// (A SAX reader that builds nothing, like the progress reader, needs no limit.)

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

// Objects and arrays nested deeper than this are refused.
inline constexpr int MaxJsonDepth = 256;

// The parse error a too-deep document raises.
nlohmann::json::parse_error JsonTooDeepError();

// BasicJson::parse with the depth limit; throws BasicJson::parse_error.
template <class BasicJson = nlohmann::json>
BasicJson ParseJson(std::string_view text) {
    using Event = typename BasicJson::parse_event_t;
    // depth counts the containers open around the one that starts.
    auto limit = [](int depth, Event event, BasicJson&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= MaxJsonDepth) {
            throw JsonTooDeepError();
        }
        return true;
    };
    return BasicJson::parse(text, limit);
}

// Whether value, when it is a number, fits the integer type T (a float by its
// whole part; NaN never). Converting one that doesn't is undefined behaviour.
// True for what is not a number: reading it raises its own type error.
template <class T, class BasicJson>
bool FitsInteger(const BasicJson& value) {
    if (value.is_number_unsigned()) return std::in_range<T>(value.template get<std::uint64_t>());
    if (value.is_number_integer()) return std::in_range<T>(value.template get<std::int64_t>());
    if (value.is_number_float()) {
        const double whole = std::trunc(value.template get<double>());
        return whole >= double(std::numeric_limits<T>::min()) &&
               whole < std::ldexp(1.0, std::numeric_limits<T>::digits);
    }
    return true;
}

// object[key] as the integer T, fallback when the key is absent. Throws
// std::out_of_range when the number doesn't fit T and BasicJson::type_error
// when the member is no number.
template <class T, class BasicJson>
T IntegerValue(const BasicJson& object, std::string_view key, T fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!FitsInteger<T>(*it)) throw std::out_of_range("\"" + std::string(key) + "\" is out of range: " + it->dump());
    return it->template get<T>();
}

}  // namespace engine
