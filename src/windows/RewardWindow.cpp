/*
 * Fills a reward window with content and fits it to the available width. The three set operations
 * share AddContent, which instantiates a template under the container and returns null when either
 * is missing, so that the set operation then does nothing. OnStart gives the claim button the
 * selection and computes one factor for the chain, the container and the button.
 */
#include "windows/RewardWindow.h"

#include "engine/EventSystem.h"
#include "engine/RectTransform.h"
#include "windows/RewardContents.h"

namespace velmora {

using namespace engine;

SceneObject* RewardWindow::AddContent(const Template& contentTemplate) {
    SceneObject* container = rewardContainer.Get();
    if (!container || !contentTemplate) return nullptr;
    return &Instantiate(contentTemplate, container);
}

void RewardWindow::SetRewardDeck(int count) {
    if (SceneObject* content = AddContent(deckTemplate)) {
        if (auto* deck = content->GetComponentInChildren<SetDeckCount>(true)) deck->SetCount(count);
    }
}

void RewardWindow::SetRewardTwoCard(Characters firstCharacter, Characters secondCharacter) {
    if (SceneObject* content = AddContent(twoCardTemplate)) {
        if (auto* cards = content->GetComponentInChildren<SetTwoCardReward>(true)) {
            cards->SetReward(firstCharacter, secondCharacter);
        }
    }
}

void RewardWindow::SetRewardBooster(const std::vector<std::string>& items, int count) {
    if (SceneObject* content = AddContent(boosterTemplate)) {
        if (auto* boosters = content->GetComponentInChildren<BoosterReward>(true)) boosters->SetBoosters(items, count);
    }
}

void RewardWindow::OnStart() {
    // Enter or Space claims the reward, as a press of the button does.
    if (SceneObject* button = rewardButton.Get()) {
        if (auto* events = engine::EventSystem::current()) events->SetSelectedGameObject(button);
    }
    SceneObject* chain = chainDecoration.Get();
    if (!chain) return;
    float chainWidth = RectTransform::Of(*chain).rect().width;
    // A width of 0 would make the division below meaningless, so the scales stay as they are.
    if (chainWidth == 0) return;
    // A window 1080 wide with a chain 720 wide gives 1.5.
    scaleFactor = RectTransform::Of(Owner()).rect().width / chainWidth;
    const Vec3 scale{scaleFactor, scaleFactor, scaleFactor};
    // Content takes its scale from the container, whether it was added before or after this step.
    for (const Ref<SceneObject>& part : {chainDecoration, rewardContainer, rewardButton}) {
        if (SceneObject* object = part.Get()) object->transform().SetLocalScale(scale);
    }
}

void RewardWindow::Close() {
    if (!IsAlive()) return;
    if (OnClose.Count() > 0) OnClose.Invoke();
    DestroyNow(&Owner());
}

}  // namespace velmora
