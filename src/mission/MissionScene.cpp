/*
 * Builds the mission scene once, from back to front: the background, the swipe card's stage with
 * the deck's card backs, the tutorial hand, the HUD and the empty windows canvas. The local
 * helpers make anchored rectangles, plain pictures and world canvases centred on the card's rest
 * point. Nothing here plays the mission. The created objects are handed as references and
 * templates to one MissionController, made last, and a MissionNarrator on the same object gets a
 * reference to that controller.
 */
#include "mission/MissionScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/UiBuilder.h"
#include "content/InterfaceArt.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Localization.h"
#include "engine/Navigation.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "mission/HudBars.h"
#include "mission/HudTemplates.h"
#include "mission/MissionController.h"
#include "mission/MissionNarrator.h"
#include "mission/StatusPanel.h"
#include "mission/SwipeCardStage.h"
#include "mission/SwipeCardTemplate.h"
#include "windows/RewardTemplates.h"
#include "windows/ShopTemplates.h"
#include "windows/WindowTemplates.h"

namespace velmora {
namespace {

using namespace engine;

// Where the card rests in the world: low enough for the title and the speech above it.
constexpr float kCardRestY = -250;
constexpr int kFakeCards = 3;

// A rectangle hanging from the top centre, y counted downwards.
RectTransform& Top(const std::string& name, SceneObject* parent, float y, float width, float height) {
    // Anchor and pivot are both the top centre, so the offset is the gap above the rectangle: y =
    // 476 with height 60 covers 476 to 536 below the parent's top edge.
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({width, height});
    rt.SetAnchoredPosition({0, -y});
    return rt;
}

// The picture is only drawn: with the raycast target off it does not take the pointer from what
// lies beneath it, such as the card under the tutorial hand.
Image& Picture(const std::string& name, SceneObject* parent, std::string_view sprite, Vec2 size) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetSizeDelta(size);
    Image& image = rt.Owner().AddComponent<Image>();
    image.SetSprite(Assets::Load<Sprite>(sprite));
    image.SetRaycastTarget(false);
    return image;
}

// A world-space canvas over the card's rest point, above the card canvas.
Canvas& WorldCanvasAtRest(const std::string& name, int sortingOrder) {
    RectTransform& rect = CreateUIObject(name, nullptr);
    Canvas& canvas = rect.Owner().AddComponent<Canvas>();
    canvas.SetRenderMode(CanvasRenderMode::WorldSpace);
    canvas.SetSortingOrder(sortingOrder);
    rect.SetSizeDelta({1440, 2560});
    // The canvas has no parent, so this is a world position, and children are placed relative to
    // the resting card: a child at y = -300 sits at -550 in the world.
    rect.Owner().transform().SetLocalPosition({0, kCardRestY, 0});
    return canvas;
}

// The hand shows the swipe: the card, glued to the wrapper, leans right, back,
// left and back, over and over.
SceneObject& BuildTutorialHand() {
    Canvas& canvas = WorldCanvasAtRest("TutorialCanvas", 1);
    // The sequence moves this wrapper and not the picture inside it, so the hand keeps its own
    // offset from the card while both sway.
    RectTransform& wrapper = CreateUIObject("TutorialHand", &canvas.Owner());
    wrapper.SetSizeDelta({10, 10});
    Image& hand = Picture("Hand", &wrapper.Owner(), InterfaceArt::TutorialHand, {220, 260});
    // The fingertip rests on the card's lower middle.
    RectTransform::Of(hand.Owner()).SetAnchoredPosition({20, -300});
    // One round takes 3.6 seconds: 0.9 out, 0.6 back and a 0.3 pause, for each side. It ends at x
    // = 0, where it began, so the loop repeats without a jump.
    Sequence swipe = Tweens::NewSequence();
    swipe.Append(DoLocalMoveX(wrapper.Owner(), 140, 0.9f).SetEase(Ease::InOutSine))
        .Append(DoLocalMoveX(wrapper.Owner(), 0, 0.6f).SetEase(Ease::InOutSine))
        .AppendInterval(0.3f)
        .Append(DoLocalMoveX(wrapper.Owner(), -140, 0.9f).SetEase(Ease::InOutSine))
        .Append(DoLocalMoveX(wrapper.Owner(), 0, 0.6f).SetEase(Ease::InOutSine))
        .AppendInterval(0.3f);
    // A sequence with -1 loops never completes by itself, so it is linked to the wrapper and does
    // not outlive it.
    swipe.SetLoops(-1).SetLink(wrapper.Owner());
    // Hidden from the start; the controller receives this object as tutorialWrapperTransform.
    wrapper.Owner().SetActive(false);
    return wrapper.Owner();
}

}  // namespace

void BuildMissionScene(WindowServices& windowServices) {
    // Behind everything: the kingdom's background, covering the screen whatever its shape.
    Image& backgroundImage = ui::BackgroundPicture("BackgroundCanvas");

    // The same rest height goes to the stage and to the tutorial canvas. Changing it in only one
    // place would part the hand from the card.
    SwipeCardStageSettings settings;
    settings.restY = kCardRestY;
    SwipeCardStage stage = BuildSwipeCardStage(settings);

    // The deck under the card: the card backs fly in from the upper left and land on it.
    SceneObject* cards = &stage.mainCanvas->Owner();
    // The deck lies on the stage's own canvas and has the card's size, so the backs match the
    // card's outline.
    RectTransform& deck = CreateUIObject("Deck", cards);
    deck.SetSizeDelta(SwipeCardSize);
    Image& stub = Picture("StubCard", &deck.Owner(), InterfaceArt::CardBack, SwipeCardSize);
    // Only the image is disabled; its object stays active, so enabling the image is enough to show
    // the back.
    stub.SetEnabled(false);
    std::vector<Ref<Image>> fakeCards;
    for (int i = 0; i < kFakeCards; ++i) {
        // The backs are created on top of one another at the deck's centre; their flight is not
        // set up here.
        Image& card = Picture("FakeCard" + std::to_string(i), &deck.Owner(), InterfaceArt::CardBack, SwipeCardSize);
        fakeCards.emplace_back(&card);
    }
    SceneObject& hand = BuildTutorialHand();

    // In front: the HUD, the title and the speech.
    Canvas& hud = ui::ScreenCanvas("HudCanvas", 2);
    SceneObject* root = &hud.Owner();
    // Tab reaches the HUD's buttons; the arrows stay the card's.
    hud.Owner().AddComponent<NavigationGroup>().arrowKeys = false;
    // The order is a contract with the controller's fields below: index 0 is money, 1 fear, 2
    // magic, 3 might. Reordering this array alone would wire the flasks to the wrong parameters.
    constexpr std::array<Modifiers, 4> kFlasks{Modifiers::money, Modifiers::fear, Modifiers::magic, Modifiers::might};
    std::array<Ref<SceneObject>, 4> flasks;
    for (std::size_t i = 0; i < kFlasks.size(); ++i) {
        SceneObject& flask = Instantiate(ui::FlaskTemplate(kFlasks[i]), root);
        // The offsets come to -405, -135, 135 and 405, a row centred on the screen with 270
        // between neighbours. Another flask count needs a new start value.
        ui::PlaceTop(flask, -405 + 270 * static_cast<float>(i), 24);
        flasks[i] = Ref<SceneObject>(&flask);
    }
    SceneObject& scoreBar = Instantiate(ui::ScoreBarTemplate(), root);
    ui::PlaceTop(scoreBar, 0, 350);

    RectTransform& titles = Top("Titles", root, 476, 1000, 60);
    // Both titles fill the same rectangle and share size and colour, so one can replace the other
    // in place. The old one starts transparent, or the two texts would overlap.
    Text& oldTitle =
        ui::Label(ui::Stretch("OldMissionTitle", &titles.Owner()).Owner(), "", 46, TextAnchor::MiddleCenter, ui::kGold);
    Text& title =
        ui::Label(ui::Stretch("MissionTitle", &titles.Owner()).Owner(), "", 46, TextAnchor::MiddleCenter, ui::kGold);
    oldTitle.SetAlpha(0);
    Text& speech = ui::Label(Top("CardDescription", root, 542, 1000, 192).Owner(), "", 38, TextAnchor::MiddleCenter);
    speech.SetAlpha(0);

    SceneObject& statusPanel = Instantiate(ui::StatusPanelTemplate(), root);
    ui::PlaceBottom(statusPanel, 110);
    // The shop button under the booster panel.
    RectTransform& shopRect = CreateUIObject("ShopButton", root);
    // Anchored to the bottom centre, the button covers 8 to 108 units from the edge, just below
    // the booster panel placed at 110. A taller button would run into the panel.
    shopRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    shopRect.SetPivot({0.5f, 0});
    shopRect.SetSizeDelta({420, 100});
    shopRect.SetAnchoredPosition({0, 8});
    // Not made with Picture, which turns raycasts off: this image is the face of a button and has
    // to take the pointer.
    Image& shopFace = shopRect.Owner().AddComponent<Image>();
    shopFace.SetSprite(Assets::Load<Sprite>(InterfaceArt::ClaimButton));
    Button& shopButton = shopRect.Owner().AddComponent<Button>();
    shopButton.SetTargetGraphic(&shopFace);
    // The caption's inset is computed from the button's size, so the size must be set before this
    // line.
    ui::Label(ui::Stretch("ShopCaption", &shopRect.Owner(), ui::CaptionInset(ui::PlaqueArt::Gold, shopRect.sizeDelta()))
                  .Owner(),
              Localization::Translate("mission_shop"), 40, TextAnchor::MiddleCenter, ui::kButtonInk);

    // Windows opened from the mission go here, above the HUD.
    Canvas& windows = ui::ScreenCanvas("WindowsCanvas", 10);
    // The canvas starts inactive. Its sorting order of 10 puts it over the HUD's 2 and the
    // tutorial's 1.
    windows.Owner().SetActive(false);

    // Last, so that it starts after everything it drives.
    auto& controller = CreateObject("MissionController").AddComponent<MissionController>();
    controller.cardTemplate = SwipeCardTemplate();
    controller.exitWindowTemplate = ui::ExitWindowTemplate(windowServices);
    controller.shopTemplate = ui::ShopWindowTemplate(windowServices);
    controller.rewardWindowTemplate = ui::RewardWindowTemplate();
    controller.moneyFlask = flasks[0];
    controller.fearFlask = flasks[1];
    controller.magicFlask = flasks[2];
    controller.mightFlask = flasks[3];
    // The progress component is looked up among the score bar's children, while the status panel's
    // is expected on the template's root object itself.
    controller.missionProgressBar = Ref<MissionProgress>(scoreBar.GetComponentInChildren<MissionProgress>());
    controller.statusPanel = Ref<StatusPanel>(statusPanel.GetComponent<StatusPanel>());
    controller.mainCanvas = stage.mainCanvas;
    controller.windowsCanvas = Ref<Canvas>(&windows);
    controller.leftSpring = stage.leftSpring;
    controller.rightSpring = stage.rightSpring;
    controller.topSpring = stage.topSpring;
    controller.bottomSpring = stage.bottomSpring;
    controller.leftSwipeSpring = stage.leftSwipeSpring;
    controller.rightSwipeSpring = stage.rightSwipeSpring;
    controller.cardDescription = Ref<Text>(&speech);
    controller.missionTitle = Ref<Text>(&title);
    controller.oldMissionTitle = Ref<Text>(&oldTitle);
    controller.tutorialWrapperTransform = Ref<SceneObject>(&hand);
    controller.backgroundImage = Ref<Image>(&backgroundImage);
    // Taken from the settings the stage was built with, so that the controller and the stage work
    // from the same width.
    controller.targetSceneWidth = settings.targetSceneWidth;
    controller.fakeCards = std::move(fakeCards);
    controller.stubCard = Ref<Image>(&stub);
    // The click handler keeps a Ref and looks the controller up at each click, so a click after
    // the controller is gone does nothing.
    Ref<MissionController> opener(&controller);
    controller.Owner().AddComponent<MissionNarrator>().controller = opener;
    shopButton.onClick.Add([opener] {
        if (MissionController* c = opener.Get()) c->OpenShop();
    });
}

}  // namespace velmora
