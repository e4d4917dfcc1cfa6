// Keyboard navigation: Tab order, arrows, Enter, which window has the keys,
// the focus frame and scrolling to the focus.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/InputField.h"
#include "engine/Navigation.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class NavigationTest : public ui_test::UiTest {
protected:
    Button& MakeButton(const char* name, float x, float y, float w = 200, float h = 100,
                       SceneObject* parent = nullptr) {
        Image& image = Box(name, x, y, w, h, parent);
        Button& button = image.Owner().AddComponent<Button>();
        button.onClick.Add([this, name] { clicks.push_back(name); });
        return button;
    }
    // A screen canvas of its own above the main one, holding a group.
    SceneObject& Popup(int sortingOrder) {
        auto& rect = CreateUIObject("Popup", nullptr);
        rect.Owner().AddComponent<Canvas>().SetSortingOrder(sortingOrder);
        rect.Owner().GetComponent<Canvas>()->SetReferenceResolution({1080, 1920});
        rect.Owner().AddComponent<GraphicRaycaster>();
        rect.Owner().AddComponent<NavigationGroup>();
        return rect.Owner();
    }
    void Press(Key key, KeyModifiers modifiers = KeyModifiers::None) {
        Frame([&] { Input::FeedKeyDown(key, modifiers); });
    }
    std::string Selected() const {
        SceneObject* s = EventSystem::current()->currentSelectedGameObject();
        return s ? s->Name() : "none";
    }
    void Focus(const char* name) { EventSystem::current()->SetFocusedGameObject(engine.FindObject(name)); }
    // A tap beside every button: nothing selected, no frame (as a window opened with the pointer).
    void SetFocusVisibleNowhere() { Tap({1050, 50}); }
    std::vector<std::string> clicks;
};

TEST_F(NavigationTest, TabFollowsReadingOrderSkipsWhatCannotBePressedAndWraps) {
    canvasRect->Owner().AddComponent<NavigationGroup>();
    // Made out of order: the tab order comes from the screen.
    MakeButton("D", 100, 400);
    MakeButton("C", 700, 100);
    MakeButton("A", 100, 100);
    // B lies 30 units lower than A and C. Sorting strictly by y would give A, C, B; treating
    // nearly level buttons as one row and then going left to right gives A, B, C.
    MakeButton("B", 400, 130);  // a little lower, still the first row
    MakeButton("Off", 400, 400).SetInteractable(false);
    MakeButton("Hidden", 700, 400).Owner().SetActive(false);
    // The panel covers y 700..1000, between D and E. InLocked is left interactable itself, so
    // going straight from D to E shows that the parent's CanvasGroup is respected too.
    Image& locked = Box("Locked", 0, 700, 1080, 300);
    locked.Owner().AddComponent<CanvasGroup>().SetInteractable(false);
    MakeButton("InLocked", 100, 750, 200, 100, &locked.Owner());
    MakeButton("E", 100, 1200);

    struct Step {
        KeyModifiers modifiers;
        const char* expected;
    };
    // The steps share one running selection, so their order matters. The first Tab starts from
    // nothing and takes A, the sixth wraps from E to A, and the first Shift+Tab wraps back from A
    // to E.
    const Step steps[] = {{KeyModifiers::None, "A"},  {KeyModifiers::None, "B"}, {KeyModifiers::None, "C"},
                          {KeyModifiers::None, "D"},  {KeyModifiers::None, "E"}, {KeyModifiers::None, "A"},
                          {KeyModifiers::Shift, "E"}, {KeyModifiers::Shift, "D"}};
    for (const auto& step : steps) {
        Press(Key::Tab, step.modifiers);
        EXPECT_EQ(Selected(), step.expected);
    }
}

TEST_F(NavigationTest, ArrowsGoToTheNearestButtonThatWay) {
    canvasRect->Owner().AddComponent<NavigationGroup>();
    //  A   B   C
    //  D       E
    //  Wide........
    MakeButton("A", 100, 100);
    MakeButton("B", 400, 100);
    MakeButton("C", 700, 100);
    MakeButton("D", 100, 300);
    MakeButton("E", 700, 330);
    MakeButton("Wide", 350, 600, 700, 100);

    struct Case {
        const char* from;
        Key key;
        const char* expected;
    };
    // Centres explain the close calls. B (500, 150) is 300 units sideways from both D (200, 350)
    // and E (800, 380), so D's smaller drop of 200 against 230 decides. Wide's centre is x 700,
    // nearer to E than to D. D still reaches Wide going down, although their x ranges, 100..300
    // and 350..1050, do not overlap.
    const Case cases[] = {
        {"A", Key::Right, "B"},      {"B", Key::Right, "C"},   {"C", Key::Right, "C"},  // nothing further: it stays
        {"A", Key::Down, "D"},       {"C", Key::Down, "E"},    {"B", Key::Down, "D"},   // D sits a little higher than E
        {"D", Key::Right, "E"},  // the same row wins over B, nearer but above
        {"E", Key::Left, "D"},       {"D", Key::Down, "Wide"}, {"Wide", Key::Up, "E"},
        {"Wide", Key::Down, "Wide"}, {"E", Key::Up, "C"},
    };
    // Setting the focus anew makes the cases independent of each other, so a failure does not
    // carry over into the next one.
    for (const auto& c : cases) {
        Focus(c.from);
        Press(c.key);
        EXPECT_EQ(Selected(), c.expected) << "from " << c.from;
    }
}

TEST_F(NavigationTest, EnterOrSpacePressTheFocusAndTheTopmostWindowHasTheKeys) {
    canvasRect->Owner().AddComponent<NavigationGroup>();
    MakeButton("Play", 100, 100);
    MakeButton("Shop", 400, 100);
    Press(Key::Right);  // nothing selected: from the first one, to the next
    EXPECT_EQ(Selected(), "Shop");
    Press(Key::Right);
    EXPECT_EQ(Selected(), "Shop");
    Press(Key::Enter);
    Press(Key::Space);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Shop", "Shop"}));

    // A window opens over the hub: the focus moves into it.
    SceneObject& popup = Popup(10);
    MakeButton("Cancel", 600, 900, 200, 100, &popup);
    MakeButton("Ok", 300, 900, 200, 100, &popup);
    Frame();
    EXPECT_EQ(Selected(), "Ok");
    Press(Key::Right);
    Press(Key::Enter);
    EXPECT_EQ(clicks.back(), "Cancel");
    Press(Key::Left);
    EXPECT_EQ(Selected(), "Ok") << "the hub's buttons below are out of reach";

    // Closing (the window stops taking the pointer) hands the keys back, to where they were.
    popup.GetComponent<GraphicRaycaster>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(Selected(), "Shop");
    Press(Key::Left);
    EXPECT_EQ(Selected(), "Play");
}

TEST_F(NavigationTest, WithoutAnOpenGroupTheKeysAreLeftToTheGame) {
    MakeButton("Card", 100, 100);
    MakeButton("Hud", 400, 100);
    // The buttons exist and can be pressed, but with no NavigationGroup around them the keys must
    // neither select one nor report navigation as active, so a game may use them itself.
    for (Key key : {Key::Tab, Key::Left, Key::Right, Key::Down}) {
        Press(key);
        EXPECT_EQ(Selected(), "none");
        EXPECT_FALSE(EventSystem::KeyboardNavigationActive());
    }
    // A group that cannot take the pointer is not open either.
    auto& group = canvasRect->Owner().AddComponent<NavigationGroup>();
    // The group stays enabled while its canvas loses the raycaster, so the pointer condition is
    // tested apart from the group's own switch, which is tested last.
    canvasRect->Owner().GetComponent<GraphicRaycaster>()->SetEnabled(false);
    Press(Key::Tab);
    EXPECT_EQ(Selected(), "none");
    canvasRect->Owner().GetComponent<GraphicRaycaster>()->SetEnabled(true);
    Press(Key::Tab);
    EXPECT_EQ(Selected(), "Card");
    EXPECT_TRUE(EventSystem::KeyboardNavigationActive());
    // Switching the group off keeps the current selection but freezes it: Tab would otherwise go
    // on from Card to Hud.
    group.SetEnabled(false);
    Press(Key::Tab);
    EXPECT_EQ(Selected(), "Card") << "the keys no longer move it";
    EXPECT_FALSE(EventSystem::KeyboardNavigationActive());
}

TEST_F(NavigationTest, AGroupWithoutArrowKeysMovesWithTabOnly) {
    MakeButton("Left", 100, 100);
    MakeButton("Right", 400, 100);
    canvasRect->Owner().AddComponent<NavigationGroup>().arrowKeys = false;
    Press(Key::Right);
    EXPECT_EQ(Selected(), "none") << "the arrows are the game's";
    Press(Key::Tab);
    EXPECT_EQ(Selected(), "Left");
    // Tried again with a selection, since the button Right does lie that way and would be taken if
    // arrows were on.
    Press(Key::Right);
    EXPECT_EQ(Selected(), "Left");
    Press(Key::Tab);
    EXPECT_EQ(Selected(), "Right");
}

// The focus frame's quads: a dark band and a gold ring around the rectangle.
std::vector<DrawItem> FrameItems(const FocusStyle& style) {
    // Quads are recognised by having no sprite and exactly one of the style's two colours, so any
    // other plain quad in those colours would be counted as part of the frame.
    std::vector<DrawItem> items, frame;
    Canvas::CollectDrawList(items);
    for (const DrawItem& item : items) {
        if (!item.sprite && (item.color == style.ring || item.color == style.edge)) frame.push_back(item);
    }
    return frame;
}

Rect BoundsOf(const std::vector<DrawItem>& items, Color color) {
    // The limits start inside out so that the first matching corner replaces them. With no match
    // the result is a meaningless rectangle of negative size, so check that there are items first.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const DrawItem& item : items) {
        if (item.color != color) continue;
        for (Vec2 p : item.corners) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST_F(NavigationTest, TheKeyboardFocusShowsAFrameAndAPointerPressHidesIt) {
    canvasRect->Owner().AddComponent<NavigationGroup>();
    Button& ok = MakeButton("Ok", 100, 100);
    MakeButton("Other", 500, 100);
    const FocusStyle& style = EventSystem::current()->focusStyle();
    EXPECT_TRUE(FrameItems(style).empty());

    Press(Key::Tab);
    ASSERT_TRUE(ok.HasVisibleFocus());
    EXPECT_EQ(ok.CurrentState(), Selectable::State::Highlighted);
    auto frame = FrameItems(style);
    ASSERT_EQ(frame.size(), 8u);
    // Screen y up: the button spans x 100..300, y 1720..1820; the 1920-pixel
    // screen draws the style at twice its size. The frame is the button's
    // size: its dark edge lies on the rectangle, the ring inside it.
    float ringIn = 2 * style.edgeWidth;
    Rect ring = BoundsOf(frame, style.ring), edge = BoundsOf(frame, style.edge);
    EXPECT_NEAR(edge.x, 100, 1e-3f);
    EXPECT_NEAR(edge.width, 200, 1e-3f);
    EXPECT_NEAR(edge.y, 1720, 1e-3f);
    EXPECT_NEAR(edge.height, 100, 1e-3f);
    EXPECT_NEAR(ring.x, 100 + ringIn, 1e-3f);
    EXPECT_NEAR(ring.width, 200 - 2 * ringIn, 1e-3f);
    EXPECT_NEAR(ring.y, 1720 + ringIn, 1e-3f);

    // The pointer's press selects too, but shows no frame.
    Tap({600, 150});
    EXPECT_EQ(Selected(), "Other");
    EXPECT_FALSE(ok.HasVisibleFocus());
    EXPECT_EQ(ok.CurrentState(), Selectable::State::Normal);
    EXPECT_TRUE(FrameItems(style).empty());
    Press(Key::Left);
    EXPECT_EQ(Selected(), "Ok");
    EXPECT_EQ(FrameItems(style).size(), 8u);

    // A rectangle narrower than the frame's bands gets a narrower frame, still inside it.
    Button& tiny = MakeButton("Tiny", 700, 100, 12, 12);
    Focus("Tiny");
    Rect small = BoundsOf(FrameItems(style), style.edge);
    EXPECT_NEAR(small.width, 12, 1e-3f);
    EXPECT_NEAR(small.height, 12, 1e-3f);
    for (const DrawItem& item : FrameItems(style)) {
        for (Vec2 p : item.corners) {
            EXPECT_GE(p.x, 700 - 1e-3f);
            EXPECT_LE(p.x, 712 + 1e-3f);
        }
    }
    EXPECT_TRUE(tiny.HasVisibleFocus());
}

TEST_F(NavigationTest, TheFirstArrowMovesFromWhereTheFocusStarts) {
    //  Settings
    //  Leave  Stay      (the focus starts on Stay)
    SceneObject& dialog = Popup(10);
    MakeButton("Settings", 300, 700, 300, 100, &dialog);
    MakeButton("Leave", 100, 900, 300, 100, &dialog);
    Button& stay = MakeButton("Stay", 600, 900, 300, 100, &dialog);
    dialog.GetComponent<NavigationGroup>()->SetFirstSelected(&stay);
    struct Case {
        Key key;
        const char* expected;
    };
    const Case cases[] = {
        {Key::Left, "Leave"}, {Key::Up, "Settings"},
        {Key::Right, "Stay"},                      // nothing lies that way: the frame shows where it starts
        {Key::Down, "Stay"},  {Key::Tab, "Stay"},  // Tab comes in at the start
    };
    for (const Case& c : cases) {
        SetFocusVisibleNowhere();
        Press(c.key);
        EXPECT_EQ(Selected(), c.expected) << "key " << static_cast<int>(c.key);
        EXPECT_TRUE(EventSystem::current()->focusVisible());
    }
}

TEST_F(NavigationTest, FocusScrollsAListToShowTheItem) {
    canvasRect->Owner().AddComponent<NavigationGroup>();
    Image& view = Box("View", 100, 100, 400, 500);
    ScrollRect& scroll = view.Owner().AddComponent<ScrollRect>();
    scroll.SetInertia(false);
    auto& content = CreateUIObject("Content", &view.Owner());
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 1000});
    scroll.SetContent(&content);
    for (int i = 0; i < 10; ++i) {
        auto& row = CreateUIObject("Row" + std::to_string(i), &content.Owner());
        row.SetAnchors({0, 1}, {1, 1});
        row.SetPivot({0.5f, 1});
        row.SetSizeDelta({0, 100});
        row.SetAnchoredPosition({0, -100.0f * static_cast<float>(i)});
        row.Owner().AddComponent<Image>();
        row.Owner().AddComponent<Button>();
    }
    auto visible = [&](const char* name) {
        Canvas::ForceUpdateCanvases();
        auto rect = ScreenRectOf(*engine.FindObject(name));
        return rect && rect->y >= 100 - 0.01f && rect->yMax() <= 600 + 0.01f;
    };
    for (int i = 0; i < 6; ++i) Press(Key::Down);  // the first from Row0, where the focus starts
    EXPECT_EQ(Selected(), "Row6");
    EXPECT_TRUE(visible("Row6"));
    Press(Key::Tab, KeyModifiers::Shift);
    EXPECT_EQ(Selected(), "Row5");
    Press(Key::Tab);
    Press(Key::Tab);
    Press(Key::Tab);
    Press(Key::Tab);
    EXPECT_EQ(Selected(), "Row9");
    EXPECT_TRUE(visible("Row9"));
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4f);
    Press(Key::Tab);
    EXPECT_EQ(Selected(), "Row0");
    EXPECT_TRUE(visible("Row0"));
}

TEST_F(NavigationTest, AFieldBeingEditedKeepsLeftAndRight) {
    canvasRect->Owner().AddComponent<NavigationGroup>();
    Image& box = Box("Name", 100, 100, 600, 80);
    auto& field = box.Owner().AddComponent<InputField>();
    auto& textRect = CreateUIObject("Text", &box.Owner());
    field.SetTextComponent(&textRect.Owner().AddComponent<Text>());
    field.SetText("abc");
    MakeButton("Beside", 800, 100);
    MakeButton("Below", 100, 400);

    Press(Key::Tab);
    ASSERT_EQ(Selected(), "Name");
    // Tab alone has to start the editing; without it the caret checks below would mean nothing.
    ASSERT_TRUE(field.isFocused());
    // The caret goes behind the last letter of "abc", so one Left must bring it from 3 to 2 while
    // the selection stays.
    field.SetCaretPosition(3);
    Press(Key::Left);
    EXPECT_EQ(Selected(), "Name");
    EXPECT_EQ(field.caretPosition(), 2u);
    // Down is not kept by the field: it moves the selection on, and losing the selection ends the
    // editing.
    Press(Key::Down);
    EXPECT_EQ(Selected(), "Below");
    EXPECT_FALSE(field.isFocused());
}

}  // namespace
