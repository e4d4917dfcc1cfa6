#include "app/Events.h"

namespace velmora {

std::string_view EventName(Events event) {
    return EnumValueName(event).value_or(std::string_view{});
}

std::optional<Events> ParseEvents(std::string_view name) {
    return ParseEnum<Events>(name);
}

}  // namespace velmora
