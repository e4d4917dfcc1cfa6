/*
 * Fills the reward window's contents with pictures from ResourceState and counts written as "x12",
 * skipping any reference that is not set.
 */
#include "windows/RewardContents.h"

#include "content/ResourceState.h"
#include "engine/SceneObject.h"

namespace velmora {

namespace {
std::string Quantity(int count) {
    return "x" + std::to_string(count);
}
}  // namespace

void SetDeckCount::SetCount(int count) {
    if (engine::Text* text = cardCount.Get()) text->SetText(Quantity(count));
}

void SetTwoCardReward::SetReward(Characters firstType, Characters secondType) {
    if (engine::Image* first = firstHero.Get()) first->SetSprite(ResourceState::GetCharacter(firstType));
    if (engine::Image* second = secondHero.Get()) second->SetSprite(ResourceState::GetCharacter(secondType));
}

void BoosterReward::SetBoosters(const std::vector<std::string>& items, int count) {
    // A missing slot becomes null, so a short icon list is never read past its end.
    engine::Image* first = boosterIcons.size() > 0 ? boosterIcons[0].Get() : nullptr;
    engine::Image* second = boosterIcons.size() > 1 ? boosterIcons[1].Get() : nullptr;
    if (!items.empty() && first) first->SetSprite(ResourceState::GetBoosterIcon(items[0]));
    // The second icon is switched on only for two or more names. Nothing here switches it off
    // again, so a single name relies on it still being inactive from the template.
    if (items.size() >= 2 && second) {
        second->Owner().SetActive(true);
        second->SetSprite(ResourceState::GetBoosterIcon(items[1]));
    }
    if (engine::Text* text = boosterCount.Get()) text->SetText(Quantity(count));
}

}  // namespace velmora
