#pragma once
// MissionController: the mission scene's controller. It owns the mission's
// rules (MissionRules over the game's live services) and is their screen: it
// shows each card as a swipe card with its speech and mission title, deals the
// card backs, runs the first mission's tutorial hand, lights the flasks while
// a card is dragged, keeps the flasks and the score bar in step with the rules
// and opens the reward windows.
//
// The scene builder sets the fields below, then the engine calls OnCreate
// (the bus subscriptions) and, once the whole scene exists, OnStart (the
// mission begins).

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "mission/LiveMissionServices.h"
#include "mission/MissionRules.h"
#include "mission/MissionScreen.h"

namespace engine {
class Canvas;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace velmora {

class MissionProgress;
class RewardWindow;
class StatusPanel;
class SwipeCard;

class MissionController : public engine::Component, public MissionScreen {
public:
    engine::Template exitWindowTemplate;
    engine::Template rewardWindowTemplate;
    engine::Template shopTemplate;
    engine::Template cardTemplate;
    engine::Ref<engine::SceneObject> mightFlask, magicFlask, fearFlask, moneyFlask;
    engine::Ref<MissionProgress> missionProgressBar;
    engine::Ref<StatusPanel> statusPanel;
    engine::Ref<engine::Canvas> mainCanvas;
    engine::Ref<engine::Canvas> windowsCanvas;
    engine::Ref<engine::SceneObject> leftSpring, rightSpring, topSpring, bottomSpring, leftSwipeSpring,
        rightSwipeSpring;
    engine::Ref<engine::Text> cardDescription;
    engine::Ref<engine::Text> missionTitle, oldMissionTitle;
    engine::Ref<engine::SceneObject> tutorialWrapperTransform;
    engine::Ref<engine::Image> backgroundImage;
    float targetSceneWidth = 1440;
    std::vector<engine::Ref<engine::Image>> fakeCards;
    engine::Ref<engine::Image> stubCard;

    MissionRules& Rules() { return _rules; }
    // The swipe card on screen, or null.
    SwipeCard* CurrentSwipeCard() const { return _swipeCard.Get(); }

    // The screen side of the rules.
    void SetNextCard(bool hasRemoteRedirect) override;
    void UpdateMissionProgressBarUI() override;
    void AnimateFakeCards() override;
    void UpdateBoosterUI() override;
    void HideTutorial() override;
    void ShowRewardBooster(const std::vector<std::string>& items, int count) override;
    void ShowRewardTwoCard(Characters first, Characters second, std::function<void()> onClose) override;
    void ShowRewardDeck(int count, std::function<void()> onClose) override;

    void ShowNextCard();
    engine::Routine ShowNextCardDelayed();
    void MissionTitleFadeIn();
    void DescriptionFadeIn();
    void OnDescriptionFadeOut();
    void AnimateFakeCard(engine::Image& card, float delay);
    void OnFakeCardAppearing();
    void UpdateFlaskUI();
    void OnParameterChanged();
    void OnBeginCardDrag();
    void OnEndCardDrag();
    engine::Routine ShowTutorial();
    void DontShowTutorial();
    static void SetAnimatorActive(engine::SceneObject* flask, bool value);
    void OnShowFlaskFear();
    void OnShowFlaskMoney();
    void OnShowFlaskMight();
    void OnShowFlaskMagic();
    void OnHideHelpers();
    RewardWindow* InstantiateRewardWindow();
    void OpenShop();
    void OnCloseShop();

    // Bus handlers that pass the answer and the advertisement outcome to the rules.
    void OnLeftChoice();
    void OnRightChoice();
    void OnAdViewed();
    void OnAdFailed();
    void OnAdHidden();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::SceneObject* FlaskOf(Modifiers parameter) const;
    // A window over the card (a modal window or a reward to claim): the card takes no keys.
    bool IsWindowOpen() const;
    void Subscribe(bool on);

    LiveMissionServices _services;
    MissionRules _rules{_services, *this};
    engine::Ref<SwipeCard> _swipeCard;
    engine::Ref<RewardWindow> _rewardWindow;
    engine::RoutineHandle _showTutorial{};
    bool _isShowNextCardCalled = false;
    bool _subscribed = false;
};

}  // namespace velmora
