#pragma once
// The three contents of the reward window: a card count, two character
// portraits, and one or two booster icons with a quantity.

#include <string>
#include <vector>

#include "content/Enums.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace velmora {

class SetDeckCount : public engine::Component {
public:
    engine::Ref<engine::Text> cardCount;

    // Shows "x" and the count ("x12").
    void SetCount(int count);
};

class SetTwoCardReward : public engine::Component {
public:
    engine::Ref<engine::Image> firstHero;
    engine::Ref<engine::Image> secondHero;

    // The full portraits of both characters (the fallback portrait for one without).
    void SetReward(Characters firstType, Characters secondType);
};

class BoosterReward : public engine::Component {
public:
    // At least two; the second one's object is inactive in the template.
    std::vector<engine::Ref<engine::Image>> boosterIcons;
    engine::Ref<engine::Text> boosterCount;

    // Icons of the first two names (an empty list changes none), then "x{count}".
    void SetBoosters(const std::vector<std::string>& items, int count);
};

}  // namespace velmora
