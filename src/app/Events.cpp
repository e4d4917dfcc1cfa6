/*
 * Stateless lookups between event values, their names and the four realm modifiers that have a
 * highlight event, built on the shared enum helpers.
 */
#include "app/Events.h"

namespace velmora {

std::string_view EventName(Events event) {
    return EnumValueName(event).value_or(std::string_view{});
}

std::optional<Events> ParseEvents(std::string_view name) {
    return ParseEnum<Events>(name);
}

std::optional<Events> HighlightEventOf(Modifiers parameter) {
    switch (parameter) {
        case Modifiers::money:
            return Events::OnHighlightMoney;
        case Modifiers::fear:
            return Events::OnHighlightFear;
        case Modifiers::magic:
            return Events::OnHighlightMagic;
        case Modifiers::might:
            return Events::OnHighlightMight;
        // Other modifiers have no highlight, so test the result before raising it.
        default:
            return std::nullopt;
    }
}

}  // namespace velmora
