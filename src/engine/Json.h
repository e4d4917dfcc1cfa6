#pragma once
// Reading JSON the app did not write itself. A parsed value is copied, compared
// and written out by recursion, so a file nested a hundred thousand levels deep
// would overflow the stack long after parsing; every reader that builds a value
// goes through here and such a document is refused as a parse error instead.
// (A SAX reader that builds nothing, like the progress reader, needs no limit.)

#include <string_view>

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

}  // namespace engine
