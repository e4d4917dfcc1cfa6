/*
 * Checks where UI rectangles end up: anchor arithmetic on single rectangles, canvas scaling to the
 * screen, layout groups and fitters, and mirrored backdrop copies. A typical test builds a small
 * tree under the fixture's canvas, changes a size, a mode or the screen, runs
 * Canvas::ForceUpdateCanvases or a frame, then compares sizes, positions or world corners with
 * hand-worked numbers. Screen is shared static state, so several tests that resize it set 1080 ×
 * 1920 again at their end. The last test has no expected numbers: it compares a layout pass that
 * may skip unchanged trees with one that may not.
 */
#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Backdrop.h"
#include "engine/LayoutGroup.h"
#include "engine/RatioFitter.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Compares each axis on its own within 0.001, enough to absorb float rounding in scaled layouts;
// the label tells which of several calls in a test failed.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class LayoutTest : public ui_test::UiTest {
protected:
    // The 400 × 200 size is what the expected numbers in the tests below are worked from. Its
    // origin is its middle, so its edges lie at x ±200 and y ±100 in a child's local position.
    RectTransform& Parent() {
        auto& parent = CreateUIObject("Parent", &canvasRect->Owner());
        parent.SetSizeDelta({400, 200});
        return parent;
    }
};

// One row of the table: the values given to the setters, then the values expected back from the
// getters.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 size, localPosition, offsetMin, offsetMax;
};

// Size is the anchor span plus sizeDelta, and local position is the anchor point plus
// anchoredPosition. In the last row the anchors span 400 × 200, so the size is 400 - 40 by 200 -
// 60, or 360 × 140; pivot (0, 0) measures from the parent's corner (-200, -100), giving (-190,
// -80). The offsets are the rectangle's corners relative to their own anchors: (10, 20) at the
// bottom left, and (10 - 40, 20 - 60) = (-30, -40) at the top right.
TEST_F(LayoutTest, AnchorsPivotSizeAndOffsetsPlaceTheRectangle) {
    const AnchorCase cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {100, 50},
         {10, 20},
         {-40, -5},
         {60, 45}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 60}, {50, 60}, {-195, 95}, {5, -65}, {55, -5}},
        {"horizontal stretch",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {-20, 30},
         {380, 30},
         {0, 0},
         {10, -15},
         {-10, 15}},
        {"full stretch, bottom-left pivot",
         {0, 0},
         {1, 1},
         {0, 0},
         {10, 20},
         {-40, -60},
         {360, 140},
         {-190, -80},
         {10, 20},
         {-30, -40}},
    };
    RectTransform& parent = Parent();
    for (const auto& c : cases) {
        auto& rect = CreateUIObject(c.name, &parent.Owner());
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetAnchoredPosition(c.anchoredPosition);
        // Read straight after the setters, with no ForceUpdateCanvases in between, so the setters
        // and getters must agree without waiting for a pass.
        ExpectNear(rect.size(), c.size, c.name);
        ExpectNear(rect.transform().localPosition().xy(), c.localPosition, c.name);
        ExpectNear(rect.offsetMin(), c.offsetMin, c.name);
        ExpectNear(rect.offsetMax(), c.offsetMax, c.name);
    }
}

TEST_F(LayoutTest, SettingOffsetsAndSizeKeepsTheOtherEdges) {
    RectTransform& parent = Parent();
    auto& rect = CreateUIObject("Area", &parent.Owner());
    rect.SetAnchors({0, 0}, {1, 1});
    // With stretched anchors a zero sizeDelta makes the area as large as its parent, so both
    // offsets start at zero.
    rect.SetSizeDelta({0, 0});
    // Move the top edge down by 30, flush on the right.
    rect.SetOffsetMax({0, -30});
    ExpectNear(rect.size(), {400, 170}, "after offsetMax");
    ExpectNear(rect.offsetMin(), {0, 0}, "bottom edge kept");
    // SetSize takes the final size and works back to sizeDelta: against the 400 × 200 anchor span,
    // 100 × 50 needs (100 - 400, 50 - 200) = (-300, -150).
    rect.SetSize({100, 50});
    ExpectNear(rect.size(), {100, 50}, "size whatever the anchors");
    ExpectNear(rect.sizeDelta(), {-300, -150}, "sizeDelta follows");
}

TEST_F(LayoutTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    RectTransform& parent = Parent();
    auto& top = CreateUIObject("Top", &parent.Owner());
    top.SetAnchors({0.5f, 1}, {0.5f, 1});
    top.SetAnchoredPosition({0, -10});
    // The parent's top edge is at y 100, and 10 below it is 90. Doubling the parent's height moves
    // that edge to 200 and the child to 190, while its anchoredPosition stays -10.
    EXPECT_FLOAT_EQ(top.transform().localPosition().y, 90);
    parent.SetSizeDelta({400, 400});
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(top.transform().localPosition().y, 190);
    EXPECT_FLOAT_EQ(top.anchoredPosition().y, -10);
}

TEST_F(LayoutTest, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
    RectTransform& parent = Parent();
    auto& card = CreateUIObject("Card", &parent.Owner());
    card.SetAnchors({0, 0}, {0, 0});
    card.SetAnchoredPosition({50, 50});     // local (-150, -50)
    card.transform().SetLocalPositionX(0);  // as physics or a tween would
    // The anchor is the parent's bottom-left corner at x -200, so a local x of 0 reads back as an
    // anchored x of 200.
    EXPECT_FLOAT_EQ(card.anchoredPosition().x, 200);
    // The pass must take the moved transform as the new truth; laying the card out from its
    // earlier anchored x of 50 would throw it back to -150.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(card.transform().localPosition().x, 0);
}

TEST_F(LayoutTest, ScreenCanvasScalesUniformlyToTheScreen) {
    struct Case {
        int w, h;
        Vec2 reference;
        float match;
        Vec2 size;
    };
    // Match 0 scales by width and match 1 by height. For 1080 × 2400 at reference width 1440 the
    // scale is 0.75, so the canvas is 2400 / 0.75 = 3200 units high. For 1080 × 2160 at reference
    // height 2560 it is 0.84375, so the canvas is 1080 / 0.84375 = 1280 wide.
    const Case cases[] = {
        {1080, 1920, {1440, 2560}, 0, {1440, 2560}},
        {1080, 1920, {1215, 2160}, 1, {1215, 2160}},
        {1080, 2160, {1280, 2560}, 1, {1280, 2560}},
        {1080, 2400, {1440, 2560}, 0, {1440, 3200}},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->SetReferenceResolution(c.reference);
        canvas->SetMatchWidthOrHeight(c.match);
        Canvas::ForceUpdateCanvases();
        ExpectNear(canvasRect->size(), c.size, "canvas size");
        // Corners run from the bottom left through top left and top right to bottom right, so
        // indices 0 and 2 are enough to pin an unrotated rectangle. They are in screen pixels
        // here, unlike size(), which is in canvas units.
        auto corners = canvasRect->GetWorldCorners();
        ExpectNear(corners[0], {0, 0}, "canvas bottom-left on the screen's");
        ExpectNear(corners[2], {static_cast<float>(c.w), static_cast<float>(c.h)}, "top-right on the screen's");
    }
}

TEST_F(LayoutTest, ScaleModesMatchWidthOrHeight) {
    struct Case {
        int w, h;
        bool matchHeight;
        float reference;
        Vec2 size;
        float scale;
    };
    // The scale is the screen's matched side divided by the reference, and the other side follows
    // from it: 360 / 1080 is a third, so 640 pixels become 1920 units.
    const Case cases[] = {
        {1080, 2160, true, 2560, {1280, 2560}, 0.84375f},    // a mission's windows canvas
        {1080, 1920, true, 2160, {1215, 2160}, 0.8888889f},  // the castle's
        {1080, 1920, false, 1440, {1440, 2560}, 0.75f},      // lists laid out 1440 wide
        {360, 640, false, 1080, {1080, 1920}, 1.0f / 3},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        if (c.matchHeight)
            canvas->MatchHeight(c.reference);
        else
            canvas->MatchWidth(c.reference);
        Canvas::ForceUpdateCanvases();
        ExpectNear(canvas->size(), c.size, "canvas size");
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        ExpectNear(canvasRect->GetWorldCorners()[2], {static_cast<float>(c.w), static_cast<float>(c.h)}, "top-right");
    }
    auto& list = CreateUIObject("List", &canvasRect->Owner());
    auto& item = CreateUIObject("Item", &list.Owner());
    // Item sits two levels below the canvas, so the lookup has to climb past List; an object with
    // no canvas above it gives null.
    EXPECT_EQ(Canvas::RootCanvasOf(item.Owner()), canvas);
    EXPECT_EQ(Canvas::RootCanvasOf(CreateObject("Loose")), nullptr);
}

TEST_F(LayoutTest, AGameSizeSticksThroughPassesAndScreenChanges) {
    Screen::SetSize(1080, 2160);
    canvas->MatchWidth(1080);
    Canvas::ForceUpdateCanvases();
    ExpectNear(canvas->size(), {1080, 2160}, "the scale mode's size");

    // What a mission does at scene start: the rect gets (w / h × 2560, 2560).
    canvasRect->SetSizeDelta({1280, 2560});
    Canvas::ForceUpdateCanvases();
    // A second pass, because a size that survives one could still be replaced by the scale mode's
    // on the next.
    Canvas::ForceUpdateCanvases();
    ExpectNear(canvas->size(), {1280, 2560}, "kept over passes");
    ExpectNear(canvasRect->GetWorldCorners()[0], {0, 0}, "fills the screen");
    ExpectNear(canvasRect->GetWorldCorners()[2], {1080, 2160}, "fills the screen");

    // A wider screen: the size stays, fitted by height and centred.
    Screen::SetSize(1080, 1920);
    Canvas::ForceUpdateCanvases();
    ExpectNear(canvas->size(), {1280, 2560}, "kept on a new screen");
    // The smaller of the two ratios wins so that the whole canvas fits: 1080 / 1280 is 0.84375 and
    // 1920 / 2560 is 0.75. At 0.75 the 1280 units take 960 pixels, which leaves 60 on each side.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.75f);
    ExpectNear(canvasRect->GetWorldCorners()[0], {60, 0}, "centred");
    ExpectNear(canvasRect->GetWorldCorners()[2], {1020, 1920}, "centred");

    // The mode set by MatchWidth(1080) was kept underneath, so clearing the size brings back a
    // canvas 1080 units wide.
    canvas->ClearSize();
    Canvas::ForceUpdateCanvases();
    ExpectNear(canvas->size(), {1080, 1920}, "back to the scale mode");

    // Setting what the mode gives anyway keeps the canvas following the screen.
    canvas->MatchHeight(2560);
    Canvas::ForceUpdateCanvases();
    // On a 1080 × 1920 screen this comes to 1440 × 2560, exactly what MatchHeight(2560) already
    // gives. It must therefore not count as an explicit size, or the canvas would stay 1440 wide
    // on the next screen instead of becoming 1280.
    canvasRect->SetSizeDelta({1080.0f / 1920 * 2560, 2560});
    Canvas::ForceUpdateCanvases();
    Screen::SetSize(1080, 2160);
    Canvas::ForceUpdateCanvases();
    ExpectNear(canvas->size(), {1280, 2560}, "followed the screen");
    EXPECT_FALSE(canvas->explicitSize());

    // The screen is 1080 × 2160 here, so the ratios are 1.08 and 2.16 and the smaller one is the
    // scale.
    canvas->SetSize({1000, 1000});
    Canvas::ForceUpdateCanvases();
    ExpectNear(canvas->size(), {1000, 1000}, "SetSize");
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.08f);
}

TEST_F(LayoutTest, AWideWindowGetsAPortraitScreenAndFillingCanvasesCoverIt) {
    struct Case {
        int w, h;
        int screenW, offsetX;
    };
    // The column is the window's height × 9 / 16, but no wider than the window: 720 gives 405,
    // while 1200 would give 675 and is held to 540. The offset is half of what remains, rounded
    // down: (1280 - 405) / 2 = 437.5 becomes 437.
    for (const Case& c : {Case{1280, 720, 405, 437}, Case{800, 800, 450, 175}, Case{360, 640, 360, 0},
                          Case{1440, 2560, 1440, 0}, Case{540, 1200, 540, 0}}) {
        Screen::SetWindowSize(c.w, c.h);
        EXPECT_EQ(Screen::width(), c.screenW) << c.w << "x" << c.h;
        EXPECT_EQ(Screen::height(), c.h);
        EXPECT_EQ(Screen::offsetX(), c.offsetX);
        EXPECT_EQ(Screen::windowWidth(), c.w);
    }

    Screen::SetWindowSize(1280, 720);
    canvas->MatchWidth(1080);
    auto& backRect = CreateUIObject("Back", nullptr);
    Canvas& back = backRect.Owner().AddComponent<Canvas>();
    back.MatchWidth(1080);
    back.SetFillWindow(true);
    // Puts the back canvas before the main one in the draw list, which the checks on items[0] and
    // items[1] rely on.
    back.SetSortingOrder(-1);
    Image& backImage = backRect.Owner().AddComponent<Image>();
    Box("Front", 0, 0, 100, 100);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(back.scaleFactor(), canvas->scaleFactor()) << "the same units as the screen's canvases";
    ExpectNear(canvasRect->GetWorldCorners()[2], {405, 720}, "the screen's canvas covers the column");
    // World x is measured from the column's left edge, so the window runs from -437 to 1280 - 437
    // = 843.
    ExpectNear(backRect.GetWorldCorners()[0], {-437, 0}, "the filling one the window");
    ExpectNear(backRect.GetWorldCorners()[2], {843, 720}, "the filling one the window");

    std::vector<DrawItem> items;
    Canvas::CollectDrawList(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].source, &backImage.Owner());
    EXPECT_TRUE(items[0].fillsWindow);
    EXPECT_FALSE(items[1].fillsWindow);
    Screen::SetSize(1080, 1920);
}

TEST_F(LayoutTest, TheColumnKeepsItsMinimumWidthAndANarrowerWindowShowsItsMiddle) {
    struct Case {
        int w, h;
        int screenW, offsetX;
    };
    // The minimum is applied last and may exceed the window. A 300 pixel window still gets a 360
    // column, centred at (300 - 360) / 2 = -30, so 30 pixels are cut off on each side. A window of
    // 1920 × 500 would give 281 and is raised to 360.
    Screen::SetMinWidth(360);
    for (const Case& c :
         {Case{300, 900, 360, -30}, Case{1920, 500, 360, 780}, Case{540, 960, 540, 0}, Case{360, 640, 360, 0}}) {
        Screen::SetWindowSize(c.w, c.h);
        EXPECT_EQ(Screen::width(), c.screenW) << c.w << "x" << c.h;
        EXPECT_EQ(Screen::height(), c.h);
        EXPECT_EQ(Screen::offsetX(), c.offsetX) << c.w << "x" << c.h;
    }
    // The minimum is static and outlasts SetWindowSize, so it has to be cleared explicitly before
    // the screen size is restored.
    Screen::SetMinWidth(0);
    Screen::SetWindowSize(300, 900);
    EXPECT_EQ(Screen::width(), 300) << "no minimum";
    Screen::SetSize(1080, 1920);
}

TEST_F(LayoutTest, ABackdropCoversTheColumnAndMirroredCopiesTheWindowBesideIt) {
    Screen::SetWindowSize(1280, 720);  // a 405 × 720 column at x 437
    auto& backRect = CreateUIObject("Back", nullptr);
    Canvas& back = backRect.Owner().AddComponent<Canvas>();
    back.MatchHeight(1920);
    back.SetFillWindow(true);
    back.SetSortingOrder(-1);
    auto& pictureRect = CreateUIObject("Picture", &backRect.Owner());
    Image& picture = pictureRect.Owner().AddComponent<Image>();
    auto& backdrop = pictureRect.Owner().AddComponent<Backdrop>();
    // The same shape as the 405 × 720 column, so the picture covers it exactly and the strips
    // beside it are left to the copies.
    backdrop.aspectRatio = 9.0f / 16;
    picture.SetColor({0.5f, 0.25f, 1, 1});
    Frame();
    Frame();

    // In window pixels: the picture exactly over the column, two copies a side
    // reach the window's edges, each the picture's size, mirrored in turn.
    ExpectNear(pictureRect.GetWorldCorners()[0], {0, 0}, "the picture's corner");
    ExpectNear(pictureRect.GetWorldCorners()[2], {405, 720}, "the picture's corner");
    // One copy a side is not enough: the first on the right runs from 403 to 808, short of the
    // window's edge at 843.
    ASSERT_EQ(backdrop.CopyCount(), 4u);
    std::vector<DrawItem> items;
    Canvas::CollectDrawList(items);
    std::vector<const DrawItem*> copies;
    for (const DrawItem& item : items) {
        // The copies carry a different source object from the picture, and that is how they are
        // told apart in the draw list.
        if (item.source != &picture.Owner()) copies.push_back(&item);
    }
    ASSERT_EQ(copies.size(), 4u);
    // Starts from the picture's own edges; the loop widens the span to the outermost copies.
    float left = 0, right = 405;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const DrawItem& item = *copies[i];
        const float width = item.corners[2].x - item.corners[1].x;
        EXPECT_NEAR(width, 405, 1e-2f) << "the picture's own size, copy " << i;
        EXPECT_NEAR(item.corners[1].y - item.corners[0].y, 720, 1e-2f);
        // A reversed u range draws the image flipped. Copies 0 and 1 are the nearest on either
        // side, so i / 2 == 0 picks them; 2 and 3 are the unflipped outer pair.
        EXPECT_EQ(item.uvMin.x > item.uvMax.x, i / 2 == 0) << "the nearest copies are mirrored, copy " << i;
        EXPECT_EQ(item.color, picture.color());
        EXPECT_TRUE(item.fillsWindow);
        left = std::min(left, item.corners[1].x);
        right = std::max(right, item.corners[2].x);
    }
    EXPECT_NEAR(copies[0]->corners[1].x, 403, 1e-2f) << "overlapping the picture by two pixels";
    EXPECT_LE(left, -437);
    EXPECT_GE(right, 843);

    // A tall window: the picture alone.
    Screen::SetWindowSize(540, 960);
    // 540 × 960 is already 9:16, so the column fills the window and there is no strip to cover.
    Frame();
    EXPECT_EQ(backdrop.CopyCount(), 0u);
    Screen::SetSize(1080, 1920);
}

TEST_F(LayoutTest, WorldCornersAndHitsFollowScaleAndRotation) {
    auto& world = CreateUIObject("CardCanvas", nullptr);
    world.Owner().AddComponent<Canvas>().SetRenderMode(CanvasRenderMode::WorldSpace);
    world.SetSizeDelta({40, 20});
    world.transform().SetLocalPosition({100, 50, 0});
    world.transform().SetLocalRotation(90);
    world.transform().SetLocalScale({2, 2, 1});
    auto corners = world.GetWorldCorners();
    // The local corner (-20, -10) doubles to (-40, -20), turns by 90 degrees to (20, -40), and
    // with the position (100, 50) added lands on (120, 10). The whole rectangle covers x 80 to 120
    // and y 10 to 90, which the hits below are chosen against.
    ExpectNear(corners[0], {120, 10}, "bottom-left");
    ExpectNear(corners[1], {80, 10}, "top-left");
    ExpectNear(corners[2], {80, 90}, "top-right");
    ExpectNear(corners[3], {120, 90}, "bottom-right");
    EXPECT_TRUE(world.ContainsWorldPoint({100, 85}));
    EXPECT_FALSE(world.ContainsWorldPoint({130, 50}));  // inside if it were not rotated
    EXPECT_FALSE(world.ContainsWorldPoint({100, 95}));

    // Zero scale cannot be inverted to bring a point into local space, so even the element's own
    // position must count as a miss.
    world.transform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(world.ContainsWorldPoint({100, 50})) << "a collapsed element takes no hits";
}

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenInSiblingOrder) {
    auto& content = CreateUIObject("Content", &canvasRect->Owner());
    content.SetSizeDelta({300, 0});
    // With the pivot on the top edge, the content grows downwards from a fixed top as the group
    // fits its height.
    content.SetPivot({0.5f, 1});
    auto& group = content.Owner().AddComponent<VerticalLayoutGroup>();
    // The third padding value is the top one: the 10 shows up above the first row.
    group.SetPadding({0, 0, 10, 0});
    group.SetSpacing(5);
    group.SetFitToContent(true);
    auto row = [&](const char* name, float height) -> RectTransform& {
        auto& r = CreateUIObject(name, &content.Owner());
        r.SetSizeDelta({300, height});
        return r;
    };
    RectTransform& first = row("First", 50);
    RectTransform& hidden = row("Hidden", 60);
    RectTransform& scaled = row("Scaled", 70);
    hidden.Owner().SetActive(false);
    scaled.SetLocalScale({2, 2, 1});

    Canvas::ForceUpdateCanvases();
    // The hidden row adds neither its height nor a gap, and the scaled row counts at its drawn
    // height, 70 × 2 = 140.
    EXPECT_FLOAT_EQ(content.size().y, 10 + 50 + 5 + 140);
    EXPECT_FLOAT_EQ(first.anchoredPosition().y, -(10 + 25));
    // Positions are those of the rows' centres, measured down from the top: 10 + 50 + 5 = 65 to
    // the row's upper edge, then half of its scaled height.
    EXPECT_FLOAT_EQ(scaled.anchoredPosition().y, -(65 + 70));

    hidden.Owner().SetActive(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(content.size().y, 10 + 50 + 5 + 60 + 5 + 140);
    EXPECT_FLOAT_EQ(hidden.anchoredPosition().y, -(65 + 30));
    // The row shown again pushes this one down by its 60 plus a gap of 5, so its upper edge moves
    // from 65 to 130.
    EXPECT_FLOAT_EQ(scaled.anchoredPosition().y, -(130 + 70));

    // Sibling order, not creation order.
    scaled.Owner().SetAsFirstSibling();
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(scaled.anchoredPosition().y, -(10 + 70));
}

}  // namespace

namespace {

TEST_F(LayoutTest, HorizontalGroupCentresItsRowAcross) {
    auto& panel = CreateUIObject("Panel", &canvasRect->Owner());
    panel.SetSizeDelta({600, 100});
    auto& group = panel.Owner().AddComponent<HorizontalLayoutGroup>();
    group.SetPadding({20, 0, 0, 0});
    group.SetSpacing(10);
    // Center shows here across the row only. Along it the slots stay packed from the left padding:
    // the first centre is at 20 + 40 = 60 although the panel is 600 wide.
    group.SetChildAlignment(ChildAlignment::Center);
    std::vector<RectTransform*> slots;
    for (int i = 0; i < 3; ++i) {
        auto& slot = CreateUIObject("Slot", &panel.Owner());
        slot.SetSizeDelta({80, 60});
        slots.push_back(&slot);
    }
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(slots[0]->anchoredPosition().x, 20 + 40);
    // Each slot advances by its width plus the spacing, 80 + 10 = 90.
    EXPECT_FLOAT_EQ(slots[2]->anchoredPosition().x, 20 + 2 * 90 + 40);
    EXPECT_FLOAT_EQ(slots[1]->anchoredPosition().y, -50) << "centred in the 100 high row";
}

}  // namespace

TEST_F(LayoutTest, AspectFitterCoversOrFitsItsParentAtEveryShape) {
    auto& picture = CreateUIObject("Picture", &canvasRect->Owner());
    auto& fitter = picture.Owner().AddComponent<RatioFitter>();
    fitter.aspectRatio = 0.5f;  // a 1 × 2 picture
    struct Case {
        int w, h;
        AspectMode mode;
        Vec2 size;  // in canvas units (the canvas keeps 1080 across)
    };
    // EnvelopeParent takes the smallest size that covers the parent, FitInParent the largest that
    // stays inside. At 1080 × 2400, full width gives a height of 2160: too short to cover, so the
    // first mode goes to 1200 × 2400, while the second keeps 1080 × 2160.
    const Case cases[] = {
        {1080, 1920, AspectMode::EnvelopeParent, {1080, 2160}},
        {1080, 2400, AspectMode::EnvelopeParent, {1200, 2400}},
        {1080, 1920, AspectMode::FitInParent, {960, 1920}},
        {1080, 2400, AspectMode::FitInParent, {1080, 2160}},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        // The mode is a plain field with no setter to announce the change, so the pass itself has
        // to notice it.
        fitter.aspectMode = c.mode;
        Canvas::ForceUpdateCanvases();
        ExpectNear(picture.size(), c.size, "fitted size");
        auto corners = picture.GetWorldCorners();
        ExpectNear((corners[0] + corners[2]) / 2, {c.w / 2.0f, c.h / 2.0f}, "centred");
    }
}

namespace {

// Every element's corners, in creation order.
std::vector<std::array<Vec2, 4>> CornersOf(const std::vector<RectTransform*>& rects) {
    std::vector<std::array<Vec2, 4>> out;
    // Stores the corner values rather than references, so a result stays comparable after a later
    // pass has moved the rectangles.
    for (RectTransform* r : rects) out.push_back(r->GetWorldCorners());
    return out;
}

}  // namespace

// A pass that leaves unchanged trees alone must leave nothing for a full pass
// to do: after each kind of change, laying every tree out moves nothing.
TEST_F(LayoutTest, SkippingUnchangedTreesMissesNoChange) {
    // A second canvas that never changes, beside the one being edited.
    auto& otherRect = CreateUIObject("Other", nullptr);
    otherRect.Owner().AddComponent<Canvas>().SetReferenceResolution({540, 960});
    auto& otherGroup = CreateUIObject("OtherGroup", &otherRect.Owner());
    otherGroup.Owner().AddComponent<VerticalLayoutGroup>().SetSpacing(4);
    for (int i = 0; i < 3; ++i) CreateUIObject("OtherItem", &otherGroup.Owner()).SetSizeDelta({50, 20});

    RectTransform& list = Parent();
    auto& group = list.Owner().AddComponent<VerticalLayoutGroup>();
    group.SetFitToContent(true);
    std::vector<RectTransform*> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(&CreateUIObject("Item", &list.Owner()));
        items.back()->SetSizeDelta({100, 30.0f + 10.0f * static_cast<float>(i)});
    }
    // A group inside another group's item, so that a change deep in the tree is covered as well.
    auto& nested = CreateUIObject("Nested", &items[1]->Owner());
    nested.Owner().AddComponent<HorizontalLayoutGroup>().SetSpacing(3);
    auto& chip = CreateUIObject("Chip", &nested.Owner());
    chip.SetSizeDelta({20, 10});
    CreateUIObject("Chip2", &nested.Owner()).SetSizeDelta({25, 10});
    auto& fitted = CreateUIObject("Fitted", &canvasRect->Owner());
    auto& fitter = fitted.Owner().AddComponent<RatioFitter>();
    auto& stretched = CreateUIObject("Stretched", &items[2]->Owner());
    stretched.SetAnchors({0, 0}, {1, 1});
    stretched.SetSizeDelta({-10, -10});

    std::vector<RectTransform*> all{&list,   items[0], items[1], items[2],   items[3],
                                    &nested, &chip,    &fitted,  &stretched, &otherGroup};
    // The edits run in this order on one tree and build on each other: the hidden child is shown
    // again, and the group switched off is switched back on. An edit added after the destroyed
    // child must not use items[0].
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"nothing", [] {}},
        {"a size",
         [&] {
             items[0]->SetSizeDelta({100, 55});
         }},
        {"a scale",
         [&] {
             items[3]->SetLocalScale({1, 2, 1});
         }},
        {"a direct move",
         [&] {
             // Goes through the transform and not the RectTransform setters, on an item that both
             // sits in a group and carries a stretched child.
             items[2]->transform().SetLocalPosition({7, 9, 0});
         }},
        {"a child hidden", [&] { items[1]->Owner().SetActive(false); }},
        {"a child shown", [&] { items[1]->Owner().SetActive(true); }},
        {"the order", [&] { items[3]->Owner().SetAsFirstSibling(); }},
        {"a group's spacing", [&] { group.SetSpacing(12); }},
        {"a group's padding",
         [&] {
             group.SetPadding({5, 5, 8, 2});
         }},
        {"a group switched off", [&] { group.SetEnabled(false); }},
        {"a group switched on", [&] { group.SetEnabled(true); }},
        {"a nested size",
         [&] {
             chip.SetSizeDelta({40, 10});
         }},
        {"a fitter's ratio", [&] { fitter.aspectRatio = 2; }},
        {"a fitter's mode", [&] { fitter.aspectMode = AspectMode::FitInParent; }},
        {"a new child",
         [&] {
             // The new row is not in the compared list; it is seen through the siblings and the
             // fitted list it affects.
             CreateUIObject("Late", &list.Owner()).SetSizeDelta({100, 15});
         }},
        {"a child destroyed", [&] { Destroy(&items[0]->Owner()); }},
        {"a child moved away", [&] { chip.Owner().SetParent(&items[2]->Owner()); }},
        {"the screen", [&] { Screen::SetSize(720, 1280); }},
        {"the canvas size",
         [&] {
             canvas->SetSize({900, 1600});
         }},
    };
    // Settles the freshly built tree, so that the first edit, which does nothing, really tests an
    // unchanged one.
    engine.Frame();
    for (const auto& [what, edit] : edits) {
        edit();
        engine.Frame();  // destroys what was given to Destroy
        // The object is gone after the frame, so its pointer must leave the list before the
        // corners are read. The string_view compares the text; comparing the const char pointers
        // would compare addresses.
        if (std::string_view(what) == "a child destroyed") std::erase(all, items[0]);
        Canvas::ForceUpdateCanvases();
        auto skipped = CornersOf(all);
        // With skipping off, the next pass lays out every tree. The switch is static, so it goes
        // back on before the next edit, which would otherwise compare two full passes.
        Canvas::SetSkipUnchangedTrees(false);
        Canvas::ForceUpdateCanvases();
        Canvas::SetSkipUnchangedTrees(true);
        // Compared exactly, without a tolerance: recomputing a settled layout has to give the same
        // floats, and even a tiny shift means the skipping pass left something undone.
        EXPECT_EQ(CornersOf(all), skipped) << what;
    }
    Screen::SetSize(1080, 1920);
}
