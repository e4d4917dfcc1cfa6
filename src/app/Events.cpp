#include "app/Events.h"

#include <array>
#include <utility>

namespace velmora {
namespace {

constexpr std::array<std::pair<Events, std::string_view>, 13> kEventNames{{
    {Events::OnLeftChoice, "OnLeftChoice"},
    {Events::OnRightChoice, "OnRightChoice"},
    {Events::OnHideHighlight, "OnHideHighlight"},
    {Events::OnHighlightFear, "OnHighlightFear"},
    {Events::OnHighlightMoney, "OnHighlightMoney"},
    {Events::OnHighlightMight, "OnHighlightMight"},
    {Events::OnHighlightMagic, "OnHighlightMagic"},
    {Events::OnBoosterCountChanged, "OnBoosterCountChanged"},
    {Events::OnAdViewed, "OnAdViewed"},
    {Events::OnAdFailed, "OnAdFailed"},
    {Events::OnAdHidden, "OnAdHidden"},
    {Events::OnMissionStarted, "OnMissionStarted"},
    {Events::OnParameterChanged, "OnParameterChanged"},
}};

}  // namespace

std::string_view EventName(Events event) {
    for (auto& [value, name] : kEventNames) {
        if (value == event) return name;
    }
    return {};
}

std::optional<Events> ParseEvents(std::string_view name) {
    for (auto& [value, text] : kEventNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

}  // namespace velmora
