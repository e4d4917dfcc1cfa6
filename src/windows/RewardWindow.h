#pragma once
// The modal window that shows what the player just received: a card count,
// two new characters, or one or two boosters with a quantity. Whoever grants
// the reward creates the window from its template, calls one set operation
// at once, may add OnClose handlers, and has credited the reward already; the
// window itself holds no game state. Its claim button calls Close.
//
// When it starts, the window scales its chain decoration, its content and its
// claim button by (window width ÷ chain width), so the chain spans the window.

#include <cstdint>
#include <string>
#include <vector>

#include "content/Enums.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Signal.h"

namespace velmora {

// The kinds of reward; nothing in the window depends on it.
enum class RewardType : std::int32_t { cards = 0, oneCard = 1, boosters = 2 };

class RewardWindow : public engine::Component {
public:
    // Content templates, carrying SetDeckCount, SetTwoCardReward and BoosterReward.
    engine::Template deckTemplate;
    engine::Template twoCardTemplate;
    engine::Template boosterTemplate;
    engine::Ref<engine::SceneObject> chainDecoration;
    engine::Ref<engine::SceneObject> rewardContainer;
    engine::Ref<engine::SceneObject> rewardButton;
    // Computed when the window starts; 0 before.
    float scaleFactor = 0;
    // Runs in Close, before the window goes, in the order the handlers were added.
    engine::Signal<> OnClose;

    // Each adds one content under rewardContainer; nothing is replaced.
    void SetRewardDeck(int count);
    void SetRewardTwoCard(Characters firstCharacter, Characters secondCharacter);
    // Booster names as BoosterType spells them; the first two are shown.
    void SetRewardBooster(const std::vector<std::string>& items, int count);

    // Runs the OnClose handlers, then destroys the window at once: it is gone
    // when Close returns.
    void Close();

protected:
    void OnStart() override;

private:
    engine::SceneObject* AddContent(const engine::Template& contentTemplate);
};

}  // namespace velmora
