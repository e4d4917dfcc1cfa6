#pragma once
// The events of the app-wide bus and their payload.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "content/Enums.h"

namespace velmora {

// The numbers are never stored: the bus keys its table by the value's name.
// clang-format cannot settle on a layout for a list macro.
// clang-format off
#define VELMORA_EVENTS(X)                                                                     \
    X(OnLeftChoice, 0) X(OnRightChoice, 1) X(OnHideHighlight, 2) X(OnHighlightFear, 3)        \
    X(OnHighlightMoney, 4) X(OnHighlightMight, 5) X(OnHighlightMagic, 6)                      \
    X(OnBoosterCountChanged, 7) X(OnAdViewed, 8) X(OnAdFailed, 9) X(OnAdHidden, 10)           \
    X(OnMissionStarted, 11) X(OnParameterChanged, 12)
// clang-format on
VELMORA_ENUM(Events, VELMORA_EVENTS)

// What an event carries: text key to text value. Events that carry nothing are
// raised without one (a null payload pointer).
using EventPayload = std::map<std::string, std::string>;

// "OnLeftChoice" … "OnParameterChanged"; empty for a number that names no event.
std::string_view EventName(Events event);
// The highlight event of a realm parameter (money, fear, magic, might); none for other modifiers.
std::optional<Events> HighlightEventOf(Modifiers parameter);
// Exact, case-sensitive name; none for anything else.
std::optional<Events> ParseEvents(std::string_view name);

}  // namespace velmora
