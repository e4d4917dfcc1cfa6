/*
 * Feeds pointer input one frame at a time and checks which widget the event system picks and what
 * follows: a click, a drag, a hover or a changed sprite. Pointer positions and boxes both count y
 * down from the top of the screen, so their numbers compare directly. Buttons append their names
 * to one list in the fixture, which keeps growing through a test unless the test clears it. Down,
 * Move and Up each run a whole engine frame, so the press, the drag and the hover carry over from
 * one call to the next and the order of calls matters.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/ScrollRect.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class EventsTest : public ui_test::UiTest {
protected:
    // The listener keeps the name pointer itself, not a copy of the characters, so pass a string
    // literal or something else that outlives the button.
    Button& MakeButton(const char* name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
        Image& image = Box(name, x, y, w, h, parent);
        // The image is already on the object when the button is added. The sprite swap test relies
        // on this pairing: it reads the image back through targetGraphic without having set it.
        Button& button = image.Owner().AddComponent<Button>();
        button.onClick.Add([this, name] { clicks.push_back(name); });
        return button;
    }
    std::vector<std::string> clicks;
};

TEST_F(EventsTest, TheTopmostTargetTakesTheClick) {
    MakeButton("Back", 100, 100, 200, 200);
    Button& front = MakeButton("Front", 200, 200, 200, 200);  // later sibling: drawn over Back

    // This point lies in both boxes, Back covering 100 to 300 and Front 200 to 400. The next one,
    // at 150, is inside Back alone.
    Tap({250, 250});
    Tap({150, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));

    // A group that lets the pointer through hands the overlap to what is below.
    clicks.clear();
    front.Owner().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    Tap({250, 250});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Back"}));
}

TEST_F(EventsTest, AHigherCanvasSortsOverALaterOne) {
    auto& top = CreateUIObject("Popup", nullptr);
    Canvas& popup = top.Owner().AddComponent<Canvas>();
    // One canvas unit stays one pixel here too, so Dialog and Under cover exactly the same 500
    // pixel square.
    popup.SetReferenceResolution({1080, 1920});
    popup.SetSortingOrder(10);
    // The popup gets a raycaster of its own. Switching it off below takes the whole canvas out of
    // the pointer's way without hiding it.
    top.Owner().AddComponent<GraphicRaycaster>();
    MakeButton("Dialog", 0, 0, 500, 500, &top.Owner());
    // Creation order alone would favour Under, so the first tap shows that the sorting order
    // decides between canvases.
    MakeButton("Under", 0, 0, 500, 500);  // made later, on the canvas of order 0

    Tap({100, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Dialog"}));

    // Switching the popup's raycaster off lets the pointer reach the canvas below.
    top.Owner().GetComponent<GraphicRaycaster>()->SetEnabled(false);
    Tap({100, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Dialog", "Under"}));
}

TEST_F(EventsTest, ClickNeedsPressAndReleaseOnTheSameTargetWithoutADrag) {
    MakeButton("Ok", 100, 100, 200, 100);
    MakeButton("Cancel", 400, 100, 200, 100);

    Down({150, 150});
    Move({155, 152});  // small travel is still a click
    Up({155, 152});
    Down({150, 150});
    // Neither button clicks: the press was on Ok and the release is on Cancel.
    Up({450, 150});  // released over another button
    EXPECT_EQ(clicks, (std::vector<std::string>{"Ok"}));
}

TEST_F(EventsTest, ADragPastTheThresholdScrollsInsteadOfClicking) {
    Image& view = Box("View", 0, 0, 1080, 1000);
    ScrollRect& scroll = view.Owner().AddComponent<ScrollRect>();
    auto& content = CreateUIObject("Content", &view.Owner());
    // Hung from the top edge of the view with its pivot at the top, the content has anchored y 0
    // when scrolled to the start, and y grows as it moves up. 3000 high in a view of 1000 leaves
    // 2000 to scroll.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 3000});
    scroll.SetContent(&content);
    // Without inertia the content rests where the drag leaves it, so the final position can be
    // compared exactly.
    scroll.SetInertia(false);
    MakeButton("Row", 0, 0, 1080, 200, &content.Owner());

    // A press on Row that travels 5 pixels is still a click, although Row sits inside something
    // that can be dragged.
    Down({500, 100});
    Move({500, 95});
    Up({500, 95});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Row"}));

    Down({500, 500});
    Move({500, 491});  // under the 10 px threshold: nothing moves yet
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 0);
    Move({500, 400});
    Move({500, 300});
    Up({500, 300});
    EXPECT_EQ(clicks.size(), 1u) << "the drag cancelled the click";
    // The distance counts from the press, not from where the threshold was passed: 500 - 300 =
    // 200, with no 10 pixels lost.
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 200);
}

// Writes the drag callbacks down in the order they arrive, with x cut to a whole number, so a test
// can compare the sequence as plain strings.
class DragProbe : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<std::string> log;
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& e) override { log.push_back("drag " + std::to_string(int(e.position.x))); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

TEST_F(EventsTest, DragEventsGoToTheDragTargetAboveTheHit) {
    Image& card = Box("Card", 100, 100, 300, 400);
    auto& probe = card.Owner().AddComponent<DragProbe>();
    // The press lands on Face, so the event system has to climb to Card to find a component that
    // takes drags.
    Box("Face", 120, 120, 100, 100, &card.Owner());  // hit first, has no handler

    Down({150, 150});
    // 9 pixels of travel log nothing. At exactly 10 the drag begins, and its first drag event
    // comes in that same frame: "begin", then "drag 160".
    Move({159, 150});
    Move({160, 150});
    Move({200, 150});
    // The release adds "end" but no further drag event, since the pointer is still at 200.
    Up({200, 150});
    EXPECT_EQ(probe.log, (std::vector<std::string>{"begin", "drag 160", "drag 200", "end"}));
}

TEST_F(EventsTest, PointerOverUiFollowsRaycastTargets) {
    Image& panel = Box("Panel", 0, 0, 500, 500);
    Image& label = Box("Label", 600, 0, 200, 200);
    label.SetRaycastTarget(false);

    Move({100, 100});
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Move({700, 100});
    EXPECT_FALSE(EventSystem::IsPointerOverUI()) << "a label that takes no pointer";
    Move({100, 1500});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    Move({100, 100});
    // The pointer goes back to the same point as before, so just the hidden panel can change the
    // answer.
    panel.Owner().SetActive(false);
    Move({100, 100});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(EventsTest, NonInteractableButtonsIgnoreClicks) {
    Button& button = MakeButton("Start", 0, 0, 300, 300);
    button.SetInteractable(false);
    Tap({100, 100});
    button.SetInteractable(true);
    // The button's own switch is on again by now, so the second tap tests the group alone.
    auto& group = button.Owner().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    Tap({100, 100});
    EXPECT_TRUE(clicks.empty());
    group.SetInteractable(true);
    Tap({100, 100});
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace

namespace {

TEST_F(EventsTest, ARotatedCardIsHitWhereItIsDrawn) {
    Button& card = MakeButton("Card", 400, 800, 400, 100);  // a wide bar around (600, 850)
    auto& rect = RectTransform::Of(card.Owner());
    // Box leaves the pivot in the top-left corner, and a rotation would swing the bar around it.
    // With the pivot moved to the middle, the position has to be given as the bar's centre: 400 +
    // 200 = 600 across and 800 + 50 = 850 down.
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({600, -850});
    rect.SetLocalRotation(90);  // now tall: x 550..650, y 650..1050 on screen
    Tap({780, 850});            // on the bar as it was, off the card as it is
    Tap({600, 1000});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Card"}));

    // A raycaster on the card itself switches its input off.
    card.Owner().AddComponent<GraphicRaycaster>().SetEnabled(false);
    Tap({600, 1000});
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace

namespace {

TEST_F(EventsTest, PointerOverUiIsFreshForThisFrameWhoeverAsksFirst) {
    Box("Panel", 0, 0, 500, 500);
    Move({100, 100});
    ASSERT_TRUE(EventSystem::IsPointerOverUI());
    // A touch lands elsewhere; a world handler asks before the event system has run.
    Input::BeginFrame();
    // Input is fed directly, with no engine frame after it. The answer therefore has to come from
    // a new look at (800, 1500), not from the hit on Panel remembered from the frame before.
    Input::FeedPointerDown({800, 1500});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

}  // namespace

namespace {

// Begin and end are accepted but not recorded, so the size of the list is the number of drag
// events delivered.
class DragLog : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<Vec2> positions;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override { positions.push_back(e.position); }
    void OnEndDrag(PointerEventData&) override {}
};

TEST_F(EventsTest, WorldCanvasesMeetThePointerThroughTheProjection) {
    // A camera centred on the origin, one world unit per pixel.
    Canvas::SetWorldProjection(
        [](Vec2 s) -> std::optional<Vec2> {
            // Moves the origin to the middle of the screen and turns y around, because the pointer
            // counts down and the world counts up. Screen (600, 960) becomes world (60, 0). The
            // second function is the exact inverse.
            return Vec2{s.x - 540, 960 - s.y};
        },
        [](Vec2 w) -> std::optional<Vec2> {
            return Vec2{w.x + 540, 960 - w.y};
        });
    auto& world = CreateUIObject("MainCanvas", nullptr);
    world.Owner().AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    world.Owner().AddComponent<GraphicRaycaster>();
    world.SetSizeDelta({1440, 2560});
    auto& card = CreateUIObject("SwipeCard", &world.Owner());
    // Centred on the origin, the card covers world x from -300 to 300. The canvas around it is
    // wider but has no graphic, so a press beside the card finds nothing to drag.
    card.SetSizeDelta({600, 800});
    card.Owner().AddComponent<Image>();
    auto& log = card.Owner().AddComponent<DragLog>();

    Down({540, 960});  // world (0, 0): the card's centre
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    // 60 pixels pass the threshold in one step, which gives one drag event. The second gesture
    // travels just as far and must add none.
    Move({600, 960});
    Up({600, 960});
    EXPECT_EQ(log.positions.size(), 1u);
    Down({900, 960});  // world x 360: beside the card
    Move({960, 960});
    Up({960, 960});
    EXPECT_EQ(log.positions.size(), 1u);
    // The projection is static state, and these functions would otherwise stay in place for later
    // tests.
    Canvas::SetWorldProjection(nullptr, nullptr);
}

}  // namespace

namespace {

TEST_F(EventsTest, SpriteSwapShowsPressedAndDisabledLooksAndKeepsTheGamesSprite) {
    // Every call makes a new shared object, and the checks below compare the pointers, so two
    // sprites of the same name would still count as different.
    auto sprite = [](const char* name) { return std::make_shared<Sprite>(Sprite{name, {}, false}); };
    Button& button = MakeButton("Start", 0, 0, 300, 100);
    Image& image = *button.targetGraphic();
    auto normal = sprite("UI/start"), pressed = sprite("UI/start_pressed"), disabled = sprite("UI/start_off");
    image.SetSprite(normal);
    button.SetTransition(SelectableTransition::SpriteSwap);
    // The first look is left null. After the release the pointer still rests on the button, and
    // the image has to fall back to its normal sprite and not to an empty one.
    button.SetSpriteState({nullptr, pressed, disabled});
    Frame();

    Down({50, 50});
    EXPECT_EQ(image.sprite(), pressed);
    Up({50, 50});
    EXPECT_EQ(image.sprite(), normal);

    auto again = sprite("UI/restart");  // a completed mission's button
    // Set while no look is swapped in, this becomes the sprite to return to. Restoring the one
    // remembered from the press would bring the old picture back.
    image.SetSprite(again);
    // The look changes inside the setter call: the sprite is checked with no frame in between,
    // both here and when the button is switched on again.
    button.SetInteractable(false);
    EXPECT_EQ(image.sprite(), disabled);
    button.SetInteractable(true);
    EXPECT_EQ(image.sprite(), again);
}

}  // namespace

// The pointer's hits are kept while nothing changes; whatever changes under a
// still pointer (a button moved, shown or hidden, a target or a group's switch
// turned, a canvas sorted over) still moves the hover.
TEST_F(EventsTest, HoverFollowsWhatChangesUnderAStillPointer) {
    Button& back = MakeButton("Back", 100, 100, 200, 200);
    Button& front = MakeButton("Front", 400, 100, 200, 200);
    // Left at the default sorting order, the same as the fixture's canvas. The later step to -1 is
    // what puts it underneath.
    auto& otherObject = CreateUIObject("Other", nullptr).Owner();
    auto& other = otherObject.AddComponent<Canvas>();
    other.SetReferenceResolution({1080, 1920});
    otherObject.AddComponent<GraphicRaycaster>();
    Button& over = MakeButton("Over", 150, 150, 50, 50, &otherObject);
    over.Owner().SetActive(false);
    // Joins the names of all highlighted buttons, so two at once would give "BackFront" and fail,
    // and none would give an empty string.
    auto hovered = [&] {
        std::string out;
        for (Button* b : {&back, &front, &over}) {
            if (b->CurrentState() == Selectable::State::Highlighted) out += b->Owner().Name();
        }
        return out;
    };
    Move({160, 160});
    // The steps build on each other and must stay in this order. The pointer rests at (160, 160),
    // inside Back. Front is then moved onto the same spot and wins as the later sibling, until it
    // stops taking the pointer.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"Back", [] {}},
        {"Front",
         [&] {
             front.GetComponent<RectTransform>()->SetAnchoredPosition({100, -100});
         }},
        {"Back", [&] { front.GetComponent<Image>()->SetRaycastTarget(false); }},
        {"Front", [&] { front.GetComponent<Image>()->SetRaycastTarget(true); }},
        {"Back", [&] { front.Owner().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }},
        {"Over", [&] { over.Owner().SetActive(true); }},
        {"Back", [&] { other.SetSortingOrder(-1); }},
        {"Over",
         [&] {
             // Front still covers the spot but its group lets the pointer through. With Back gone,
             // Over is reached although its canvas now sorts lowest.
             back.GetComponent<RectTransform>()->SetAnchoredPosition({600, -600});
         }},
        {"Back",
         [&] {
             back.GetComponent<RectTransform>()->SetAnchoredPosition({100, -100});
         }},
        {"Back", [] {}},
    };
    for (const auto& [expected, change] : steps) {
        change();
        // A frame without any pointer input: a hover that was updated on movement alone would stay
        // on the old button.
        Frame();
        EXPECT_EQ(hovered(), expected);
    }
}
