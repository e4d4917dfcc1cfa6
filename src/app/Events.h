#pragma once
// The events of the app-wide bus and their payload.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The numbers are never stored: the bus keys its table by the value's name.
enum class Events : std::int32_t {
    OnLeftChoice = 0,
    OnRightChoice = 1,
    OnHideHighlight = 2,
    OnHighlightFear = 3,
    OnHighlightMoney = 4,
    OnHighlightMight = 5,
    OnHighlightMagic = 6,
    OnBoosterCountChanged = 7,
    OnAdViewed = 8,
    OnAdFailed = 9,
    OnAdHidden = 10,
    OnMissionStarted = 11,
    OnParameterChanged = 12,
};

// What an event carries: text key to text value. Events that carry nothing are
// raised without one (a null payload pointer).
using EventPayload = std::map<std::string, std::string>;

// "OnLeftChoice" … "OnParameterChanged"; empty for a number that names no event.
std::string_view EventName(Events event);
// Exact, case-sensitive name; none for anything else.
std::optional<Events> ParseEvents(std::string_view name);

}  // namespace velmora
