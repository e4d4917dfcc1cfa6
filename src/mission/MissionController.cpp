/*
 * Runs the mission scene: it feeds player answers and ad results from the event bus into the rules
 * object and shows the state of the rules as cards, flasks, bars, titles and sounds. OnStart
 * begins the mission, then draws the first card after a pause while card backs fly in. From then
 * on SetNextCard asks the rules to advance and ShowNextCard builds the new card and wires its
 * springs, keys and drag callbacks. Windows for exit, shop and rewards are opened here as well,
 * and an open one blocks the back key, the shop and the card keys.
 */
#include "mission/MissionController.h"

#include "app/AudioState.h"
#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/ResourceState.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "mission/HudBars.h"
#include "mission/StatusPanel.h"
#include "mission/SwipeCard.h"
#include "mission/SwipeCardStage.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/AdvertisingState.h"
#include "services/AnalyticsState.h"
#include "windows/ExitWindow.h"
#include "windows/RewardWindow.h"
#include "windows/WindowBehaviours.h"

namespace velmora {
namespace {

// Hashed once for the flask animators; the text must match the bool "isActive" that FlaskTemplate
// gives its Animator.
const int IsActive = engine::Animator::StringToHash("isActive");

// Where a card back starts its flight, from its resting place.
constexpr engine::Vec3 FakeCardStart{-1857, 1653, 0};

}  // namespace

// Adds or removes the whole set of listeners. The flag makes a repeated call with the same value
// do nothing, so no handler is registered twice.
void MissionController::Subscribe(bool on) {
    if (on == _subscribed) return;
    _subscribed = on;
    // One list serves both directions, so a listener added below is also removed again.
    auto both = [&](Events event, void (MissionController::*handler)()) {
        if (on) {
            EventManager::StartListening(event, this, handler);
        } else {
            EventManager::StopListening(event, this, handler);
        }
    };
    both(Events::OnLeftChoice, &MissionController::OnLeftChoice);
    both(Events::OnRightChoice, &MissionController::OnRightChoice);
    both(Events::OnHideHighlight, &MissionController::OnHideHelpers);
    both(Events::OnHighlightFear, &MissionController::OnShowFlaskFear);
    both(Events::OnHighlightMagic, &MissionController::OnShowFlaskMagic);
    both(Events::OnHighlightMight, &MissionController::OnShowFlaskMight);
    both(Events::OnHighlightMoney, &MissionController::OnShowFlaskMoney);
    both(Events::OnAdViewed, &MissionController::OnAdViewed);
    both(Events::OnAdFailed, &MissionController::OnAdFailed);
    both(Events::OnAdHidden, &MissionController::OnAdHidden);
    both(Events::OnParameterChanged, &MissionController::OnParameterChanged);
}

void MissionController::OnCreate() {
    Subscribe(true);
}

// Takes the controller off the bus, which would otherwise go on calling handlers of a destroyed
// object.
void MissionController::OnDestroy() {
    Subscribe(false);
}

void MissionController::OnStart() {
    Mission* mission = GameManager::CurrentMission();
    if (!mission) {
        // Started on its own (a development build's --scene): the first mission.
        for (Mission* candidate : CardModel::GetMissions()) {
            // The loop does not stop at a match, so if several missions passed the test the last
            // would be taken.
            if (GameManager::IsFirstMission(candidate->name)) mission = candidate;
        }
    }
    if (!mission) {
        engine::Log::Error("The mission scene started without a mission");
        return;
    }

    // The windows canvas follows the screen's shape at the interface's reference
    // width, like the HUD, which the windows' layouts are drawn for.
    if (auto* canvas = windowsCanvas.Get()) canvas->Owner().SetActive(true);
    // The background is decoration: a missing kingdom or picture is logged and the mission goes on
    // without it.
    if (auto* image = backgroundImage.Get()) {
        try {
            const Kingdom& kingdom = CardModel::GetKingdomById(mission->kingdomId);
            image->SetSprite(
                engine::Assets::Load<engine::Sprite>(ResourceState::KingdomBackgroundPath(kingdom.backgroundPath)));
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
        }
    }

    // Has to come before the three updates, which show the state this call sets up.
    _rules.BeginMission(*mission);
    UpdateBoosterUI();
    UpdateFlaskUI();
    UpdateMissionProgressBarUI();
    // The mission can be over as soon as it has begun; then no card is dealt and no card back
    // flies.
    if (_rules.IsEnded()) return;

    // The first card waits one second, the time the card backs have for landing. Back number i
    // lands at i * 0.2 + 0.4 seconds, so four of them just fit: the last lands at 1.0.
    StartRoutine(ShowNextCardDelayed());
    AnimateFakeCards();
    // On tall, narrow screens the view is sized by width, so targetSceneWidth stays fully visible.
    // The orthographic size is half the view's height: at 1080 × 2400 the aspect is 0.45 and the
    // size becomes targetSceneWidth * 2.22 * 0.5, about 1.11 times that width. At 1080 × 1920 the
    // aspect is 0.56 and the camera keeps its size. The width test guards the division.
    if (auto* camera = engine::Camera::main(); camera && camera->aspect() < 0.5f && engine::Screen::width() > 0) {
        camera->orthographicSize = targetSceneWidth * static_cast<float>(engine::Screen::height()) /
                                   static_cast<float>(engine::Screen::width()) * 0.5f;
    }
    if (!GameManager::IsFirstMission(mission->name)) AdvertisingState::EnsurePreloaded();
}

// The device's back key opens the exit dialog unless a window is open.
void MissionController::OnUpdate() {
    if (!engine::Input::backKeyDown() || IsWindowOpen() || !exitWindowTemplate) return;
    auto* canvas = windowsCanvas.Get();
    Mission* mission = _rules.CurrentMission();
    if (!canvas) return;
    engine::SceneObject& dialog = engine::Instantiate(exitWindowTemplate, &canvas->Owner());
    if (auto* exit = dialog.GetComponent<ExitWindow>()) {
        // Without a current mission, or once the first mission has been finished, the dialog is of
        // the Mission type.
        bool firstTime =
            mission && GameManager::IsFirstMission(mission->name) && !DataState::IsFinishedMission(mission->name);
        exit->SetType(firstTime ? ExitWindow::Types::Game : ExitWindow::Types::Mission);
    }
}

// The reward window is tracked by its own reference, next to the modal windows that Close reports.
bool MissionController::IsWindowOpen() const {
    return Close::IsModalWindowPresent() || _rewardWindow.Get();
}

void MissionController::OpenShop() {
    auto* canvas = windowsCanvas.Get();
    if (!canvas || !shopTemplate || IsWindowOpen()) return;
    // The source is set before the shop is created, so it is already in place for whatever the
    // shop logs while starting.
    if (auto* analytics = AnalyticsState::Instance()) {
        analytics->SetContext(AnalyticsState::Context::ShopOpenSource, "mission");
    }
    engine::SceneObject& shop = engine::Instantiate(shopTemplate, &canvas->Owner());
    if (auto* close = shop.GetComponent<Close>()) {
        // The callback holds a reference that can be tested, not a bare this, because the shop may
        // close after the controller is gone.
        engine::Ref<MissionController> self(this);
        close->OnClose.Add([self] {
            if (MissionController* controller = self.Get()) controller->OnCloseShop();
        });
    }
}

// Purchases may have changed the stock of boosters, so the panel is drawn anew.
void MissionController::OnCloseShop() {
    UpdateBoosterUI();
}

void MissionController::OnLeftChoice() {
    _rules.OnLeftChoice();
}
void MissionController::OnRightChoice() {
    _rules.OnRightChoice();
}
void MissionController::OnAdViewed() {
    _rules.OnAdViewed();
}
void MissionController::OnAdFailed() {
    _rules.OnAdFailed();
}
void MissionController::OnAdHidden() {
    _rules.OnAdHidden();
}

// Moves on to the next card. If the rules have none to give, nothing changes and the old text
// stays. With hasRemoteRedirect the new card appears a second later, otherwise at once.
void MissionController::SetNextCard(bool hasRemoteRedirect) {
    if (!_rules.TakeNextCard()) return;
    if (auto* text = cardDescription.Get()) {
        // A quick answer may come while the last speech is still fading in.
        engine::Tweens::Kill(text);
        engine::DoFade(*text, 0, 0.3f).SetEase(engine::Ease::InSine);
    }
    // Cleared until the new card stands, so that OnDescriptionFadeOut does not write its text too
    // early.
    _isShowNextCardCalled = false;
    if (hasRemoteRedirect) {
        StartRoutine(ShowNextCardDelayed());
    } else {
        ShowNextCard();
    }
}

engine::Routine MissionController::ShowNextCardDelayed() {
    co_await engine::Wait{1.0f};
    ShowNextCard();
}

void MissionController::ShowNextCard() {
    Card* card = _rules.CurrentCard();
    auto* canvas = mainCanvas.Get();
    // Checked here and not by the callers, because the mission may end during the second that
    // ShowNextCardDelayed waits.
    if (!card || !canvas || !cardTemplate || _rules.IsEnded()) return;

    engine::SceneObject& object = engine::Instantiate(cardTemplate, &canvas->Owner());
    SwipeCard* swipeCard = object.GetComponent<SwipeCard>();
    if (!swipeCard) {
        engine::Log::Error("The card template has no SwipeCard");
        return;
    }
    _swipeCard = engine::Ref<SwipeCard>(swipeCard);
    swipeCard->SetCardData(card);
    // The springs are given by position: left, right, top, bottom, then the two swipe springs. A
    // missing one is passed as null.
    ConnectSwipeCardSprings(*swipeCard, {leftSpring.Get(), rightSpring.Get(), topSpring.Get(), bottomSpring.Get(),
                                         leftSwipeSpring.Get(), rightSwipeSpring.Get()});
    GameManager::ShowCharacter(card->character);
    if (_rules.IsTutorialActive()) {
        if (auto* analytics = AnalyticsState::Instance()) analytics->LogTutorialStart();
        if (auto* hand = tutorialWrapperTransform.Get()) {
            hand->SetActive(true);
            swipeCard->transformToFollow = tutorialWrapperTransform;
        }
    }
    // This question has a side effect: with a framed object and neither Enter nor Space down, it
    // clears the selection. Asking it when no card key was pressed would drop the frame as well.
    swipeCard->acceptKeys = [this] {
        // Letters and arrows typed into a field are the field's.
        if (IsWindowOpen() || engine::InputField::IsAnyFocused()) return false;
        if (engine::EventSystem::FocusedObject()) {
            // Enter belongs to the framed button; a card key takes the keys back.
            if (engine::Input::GetKeyDown(engine::Key::Enter) || engine::Input::GetKeyDown(engine::Key::Space)) {
                return false;
            }
            if (auto* events = engine::EventSystem::current()) events->SetSelectedGameObject(nullptr);
        }
        return true;
    };
    swipeCard->onBeginDrag = [this] { OnBeginCardDrag(); };
    swipeCard->onEndDrag = [this] { OnEndCardDrag(); };
    _isShowNextCardCalled = true;

    if (auto* text = cardDescription.Get()) {
        // The fade-out started with the answer runs on under the wait.
        engine::Sequence speech = engine::Tweens::NewSequence();
        speech.AppendInterval(0.3f)
            .AppendCallback([text, description = card->description] { text->SetText(description); })
            .Append(engine::DoFade(*text, 1, 0.4f).SetEase(engine::Ease::OutSine));
        // Ties the sequence to the text, so that the Kill in SetNextCard can stop it when the
        // player answers early.
        speech.SetTarget(text);
    }
    MissionTitleFadeIn();

    // Cards are recognised by address: a limit card ends a parameter's range, a save card is one
    // the rules hold as a rescue from that.
    bool limit = card->cardType == CardTypes::failure;
    bool save = card == _rules.PhilosophicalStoneSave();
    for (const auto& [parameter, property] : _rules.ParamProperties()) {
        if (card == property.LowerLimitCard || card == property.UpperLimitCard) limit = true;
        if (card == property.SaveCard) save = true;
    }
    // Limit goes before save, so at most one of the two sounds plays; the card's turning sound is
    // added in either case.
    if (limit) {
        AudioState::PlaySound(SoundType::MissionFail);
    } else if (save) {
        AudioState::PlaySound(SoundType::BoosterUse);
    }
    AudioState::PlaySound(SoundType::CardRotate);
}

// Cross-fades two text objects: the old title slides from 0 down to -100 while fading out, and the
// new one comes from 100 to 0 while fading in, both in half a second.
void MissionController::MissionTitleFadeIn() {
    Card* card = _rules.CurrentCard();
    engine::Text* current = missionTitle.Get();
    engine::Text* old = oldMissionTitle.Get();
    if (!card || !current || !old) return;
    // A card without a title, or with the one already shown, leaves the heading alone, so a run of
    // cards under one title does not flicker.
    if (card->missionTitle.empty() || card->missionTitle == current->text()) return;
    // The fades run on the texts and the moves on their owners, so all four are stopped before
    // positions and alphas are reset.
    engine::Tweens::Kill(current);
    engine::Tweens::Kill(old);
    engine::Tweens::Kill(&current->Owner());
    engine::Tweens::Kill(&old->Owner());
    // Must come before the next line, which overwrites the title being copied.
    old->SetText(current->text());
    current->SetText(card->missionTitle);
    old->SetAlpha(1);
    old->Owner().transform().SetLocalPositionY(0);
    current->SetAlpha(0);
    current->Owner().transform().SetLocalPositionY(100);
    engine::DoFade(*old, 0, 0.5f).SetEase(engine::Ease::InSine);
    engine::DoLocalMoveY(old->Owner(), -100, 0.5f).SetEase(engine::Ease::InSine);
    engine::DoFade(*current, 1, 0.5f).SetEase(engine::Ease::InSine);
    engine::DoLocalMoveY(current->Owner(), 0, 0.5f).SetEase(engine::Ease::InSine);
}

// Writes the text at once, with no tween, and leaves its alpha as it is.
void MissionController::DescriptionFadeIn() {
    Card* card = _rules.CurrentCard();
    if (auto* text = cardDescription.Get(); text && card) text->SetText(card->description);
}

void MissionController::OnDescriptionFadeOut() {
    // Between an answer and its delayed card the rules already hold the next card; without this
    // test its text would show before the card does.
    if (_isShowNextCardCalled) DescriptionFadeIn();
}

void MissionController::AnimateFakeCards() {
    for (std::size_t i = 0; i < fakeCards.size(); ++i) {
        // The delay follows the index, so an empty slot leaves a gap in the rhythm: the third back
        // starts at 0.4 seconds whether or not the second exists.
        if (auto* card = fakeCards[i].Get()) AnimateFakeCard(*card, static_cast<float>(i) * 0.2f);
    }
}

void MissionController::AnimateFakeCard(engine::Image& card, float delay) {
    // Stops an earlier flight and its sound together, as both sequences below have the card as
    // their target.
    engine::Tweens::Kill(&card);
    engine::SceneObject& object = card.Owner();
    object.transform().SetLocalPosition(FakeCardStart);
    engine::Sequence flight = engine::Tweens::NewSequence();
    // The first back to land switches the stub card on; those after it find it enabled.
    flight.AppendInterval(delay).Append(engine::DoLocalMove(object, {0, 0, 0}, 0.4f)).AppendCallback([this] {
        if (auto* stub = stubCard.Get(); stub && !stub->Enabled()) stub->SetEnabled(true);
    });
    flight.SetTarget(&card);
    engine::Sequence sound = engine::Tweens::NewSequence();
    // Sounds halfway through the 0.4 second flight, which is why it has a sequence of its own.
    sound.AppendInterval(delay + 0.2f).AppendCallback([this] { OnFakeCardAppearing(); });
    sound.SetTarget(&card);
}

void MissionController::OnFakeCardAppearing() {
    AudioState::PlaySound(SoundType::CardDistribute);
}

engine::SceneObject* MissionController::FlaskOf(Modifiers parameter) const {
    switch (parameter) {
        case Modifiers::money:
            return moneyFlask.Get();
        case Modifiers::fear:
            return fearFlask.Get();
        case Modifiers::magic:
            return magicFlask.Get();
        case Modifiers::might:
            return mightFlask.Get();
        default:
            // Modifiers without a flask give null, as does an unset reference; callers have to
            // test for it.
            return nullptr;
    }
}

void MissionController::UpdateFlaskUI() {
    // Parameters whose flask or bar is missing are skipped, so a partly wired scene still works.
    for (const auto& [parameter, value] : _rules.Parameters) {
        engine::SceneObject* flask = FlaskOf(parameter);
        if (auto* bar = flask ? flask->GetComponent<FlaskProgressbar>() : nullptr) bar->SetValue(value);
    }
}

void MissionController::OnParameterChanged() {
    UpdateFlaskUI();
}

void MissionController::UpdateMissionProgressBarUI() {
    if (auto* bar = missionProgressBar.Get()) bar->SetProgress(static_cast<float>(_rules.CurrentMissionScore()));
}

void MissionController::UpdateBoosterUI() {
    if (auto* panel = statusPanel.Get()) panel->UpdateBoosterUI();
}

// Once the player grips the card, the pending hint is cancelled and the hand hidden. The timer
// goes first, or it could bring the hand back during the drag.
void MissionController::OnBeginCardDrag() {
    AudioState::PlaySound(SoundType::CardMove);
    if (!_rules.IsTutorialActive()) return;
    DontShowTutorial();
    if (auto* hand = tutorialWrapperTransform.Get()) hand->SetActive(false);
}

void MissionController::OnEndCardDrag() {
    AudioState::PlaySound(SoundType::CardMoveBack);
    if (!_rules.IsTutorialActive()) return;
    // Cancels a waiting hint before starting another, so that one timer at most is pending and its
    // handle is not lost.
    DontShowTutorial();
    _showTutorial = StartRoutine(ShowTutorial());
}

engine::Routine MissionController::ShowTutorial() {
    co_await engine::Wait{5.0f};
    // The handle is cleared as soon as the wait is over, so that DontShowTutorial does not try to
    // stop a routine that has already run.
    _showTutorial = {};
    if (auto* analytics = AnalyticsState::Instance()) analytics->LogTutorialReplay();
    if (auto* hand = tutorialWrapperTransform.Get()) hand->SetActive(true);
}

void MissionController::DontShowTutorial() {
    if (_showTutorial) {
        StopRoutine(_showTutorial);
        _showTutorial = {};
    }
}

void MissionController::HideTutorial() {
    DontShowTutorial();
    if (auto* hand = tutorialWrapperTransform.Get()) hand->SetActive(false);
}

void MissionController::SetAnimatorActive(engine::SceneObject* flask, bool value) {
    if (!flask) return;
    // The Animator is looked for upwards from the flask, so the reference may point to an object
    // inside the animated one.
    if (auto* animator = flask->GetComponentInParent<engine::Animator>()) animator->SetBool(IsActive, value);
}

// The four highlight handlers just switch a flask on; OnHideHighlight switches them off together.
void MissionController::OnShowFlaskFear() {
    SetAnimatorActive(fearFlask.Get(), true);
}
void MissionController::OnShowFlaskMoney() {
    SetAnimatorActive(moneyFlask.Get(), true);
}
void MissionController::OnShowFlaskMight() {
    SetAnimatorActive(mightFlask.Get(), true);
}
void MissionController::OnShowFlaskMagic() {
    SetAnimatorActive(magicFlask.Get(), true);
}

void MissionController::OnHideHelpers() {
    // Clears the flask of each parameter the rules know, so nobody has to remember which ones were
    // lit.
    for (const auto& [parameter, property] : _rules.ParamProperties()) SetAnimatorActive(FlaskOf(parameter), false);
}

// Returns null when the template or its RewardWindow is missing, so callers must test the result.
// The window gets no parent canvas, and the reference kept here is what IsWindowOpen reads.
RewardWindow* MissionController::InstantiateRewardWindow() {
    if (!rewardWindowTemplate) return nullptr;
    engine::SceneObject& object = engine::Instantiate(rewardWindowTemplate, nullptr);
    RewardWindow* window = object.GetComponent<RewardWindow>();
    if (!window) engine::Log::Error("The reward window template has no RewardWindow");
    _rewardWindow = engine::Ref<RewardWindow>(window);
    return window;
}

// Shows the reward and does not grant it. There is no callback to honour, so without a window
// nothing happens.
void MissionController::ShowRewardBooster(const std::vector<std::string>& items, int count) {
    if (auto* window = InstantiateRewardWindow()) window->SetRewardBooster(items, count);
}

void MissionController::ShowRewardTwoCard(Characters first, Characters second, std::function<void()> onClose) {
    RewardWindow* window = InstantiateRewardWindow();
    if (!window) {
        // No window to claim: nothing must keep the player in a won mission.
        if (onClose) onClose();
        return;
    }
    window->SetRewardTwoCard(first, second);
    // The callback is moved into the window, so onClose must not be used after this line.
    if (onClose) window->OnClose.Add(std::move(onClose));
}

void MissionController::ShowRewardDeck(int count, std::function<void()> onClose) {
    RewardWindow* window = InstantiateRewardWindow();
    if (!window) {
        // As with the two cards, onClose runs at once when there is no window, so the step waiting
        // for it is still taken.
        if (onClose) onClose();
        return;
    }
    window->SetRewardDeck(count);
    if (onClose) window->OnClose.Add(std::move(onClose));
}

}  // namespace velmora
