/*
 * Builds small canvases, collects their draw list and checks what a renderer would receive: order,
 * corners, colour, texture share, clip and text. Boxes are placed with y down from the top of a
 * 1080 x 1920 screen, but corners come back with y up, so a top edge at 100 is expected at 1820.
 * Text is measured by the fallback shaper, except where a test sets its own; its fixed widths let
 * line breaks and font sizes be worked out by hand.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CanvasGroup.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "support/TempDir.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class DrawTest : public ui_test::UiTest {
protected:
    // The call is not bound to one canvas: what the test's other canvases show lands in the same
    // list, after sorting.
    std::vector<DrawItem> Draw() {
        std::vector<DrawItem> items;
        Canvas::CollectDrawList(items);
        return items;
    }
    std::vector<std::string> Names(const std::vector<DrawItem>& items) {
        std::vector<std::string> names;
        for (auto& i : items) names.push_back(i.source->Name());
        return names;
    }
};

// Fade is created first but belongs to the canvas with order 5, so it comes last. Within a canvas
// a parent precedes its children, and these precede the parent's next sibling: Panel, Icon, Later.
TEST_F(DrawTest, DrawOrderIsCanvasOrderThenHierarchy) {
    auto& overlay = CreateUIObject("Overlay", nullptr);
    overlay.Owner().AddComponent<Canvas>().SetSortingOrder(5);
    Box("Fade", 0, 0, 10, 10, &overlay.Owner());
    Image& panel = Box("Panel", 0, 0, 10, 10);
    Box("Icon", 0, 0, 10, 10, &panel.Owner());
    Box("Later", 0, 0, 10, 10);
    auto items = Draw();
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Panel", "Icon", "Later", "Fade"}));
    EXPECT_EQ(items.back().sortingOrder, 5);
    EXPECT_EQ(items.front().space, DrawSpace::Screen);
}

TEST_F(DrawTest, GroupsMultiplyAlphaAndFilledImagesShowTheirShare) {
    auto& outer = CreateUIObject("Outer", &canvasRect->Owner());
    // Stretched anchors with no extra size make each group exactly as large as its parent. Bar's
    // box can then still be read as pixels from the screen's top left corner.
    outer.SetAnchors({0, 0}, {1, 1});
    outer.SetSizeDelta({0, 0});
    outer.Owner().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& inner = CreateUIObject("Inner", &outer.Owner());
    inner.SetAnchors({0, 0}, {1, 1});
    inner.SetSizeDelta({0, 0});
    inner.Owner().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Image& bar = Box("Bar", 100, 100, 200, 20, &inner.Owner());
    bar.SetColor({1, 0, 0, 0.8f});
    bar.SetType(ImageType::Filled);
    bar.SetFillAmount(0.25f);
    bar.SetMaterial(ImageMaterial::Silhouette);

    auto items = Draw();
    ASSERT_EQ(items.size(), 1u);
    // The image's own alpha times both groups: 0.8 x 0.5 x 0.5 = 0.2. The other colour channels
    // stay as they were.
    EXPECT_FLOAT_EQ(items[0].color.a, 0.2f);
    EXPECT_FLOAT_EQ(items[0].color.r, 1);
    // corners[0] is the bottom left and corners[2] the top right. A quarter of the 200 wide bar is
    // 50, so its right edge moves to 150. The texture ends at the same quarter, which cuts the
    // picture off instead of squeezing it.
    EXPECT_FLOAT_EQ(items[0].corners[0].x, 100);
    EXPECT_FLOAT_EQ(items[0].corners[2].x, 150);
    EXPECT_FLOAT_EQ(items[0].corners[2].y, 1920 - 100) << "screen pixels, y up";
    EXPECT_FLOAT_EQ(items[0].uvMax.x, 0.25f);
    EXPECT_TRUE(items[0].silhouette);

    // One group at zero is enough to make the whole product zero.
    outer.Owner().GetComponent<CanvasGroup>()->SetAlpha(0);
    EXPECT_TRUE(Draw().empty()) << "invisible items are left out";
}

TEST_F(DrawTest, ScrollViewportsClipTheirContent) {
    Image& view = Box("View", 100, 100, 400, 300);
    auto& scroll = view.Owner().AddComponent<ScrollRect>();
    auto& content = CreateUIObject("Content", &view.Owner());
    content.SetSizeDelta({400, 1000});
    scroll.SetContent(&content);
    Box("Row", 0, 0, 400, 100, &content.Owner());
    auto items = Draw();
    // View and Row; Content has no graphic of its own and adds no item. The second item is the
    // Row, and its clip is the View's box.
    ASSERT_EQ(items.size(), 2u);
    ASSERT_TRUE(items[1].clip.has_value());
    Rect clip = *items[1].clip;
    EXPECT_FLOAT_EQ(clip.x, 100);
    // The clip's y is its lower edge: the box starts 100 below the top and is 300 high, so it ends
    // at 400 from the top.
    EXPECT_FLOAT_EQ(clip.y, 1920 - 400);
    EXPECT_FLOAT_EQ(clip.width, 400);
    EXPECT_FLOAT_EQ(clip.height, 300);
}

TEST_F(DrawTest, NativeSizeAndPreserveAspectUseTheSpritesOwnSize) {
    testing_support::TempDir dir;
    auto svg = dir.Write(
        "crown.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60" viewBox="0 0 12 6"></svg>)");
    // The length is given because the text contains null bytes, at which a plain string would end.
    // So short a file holds no picture data; the size expected below has to come from its head
    // alone.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x40", 24);
    auto pngFile = dir.Write("icon.png", png);

    Image& icon = Box("Icon", 0, 0, 10, 10);
    icon.SetSprite(std::make_shared<Sprite>(Sprite{"Content/Icons/icon", pngFile, false}));
    icon.SetNativeSize();
    EXPECT_EQ(icon.rectTransform().size(), (Vec2{32, 64}));

    Image& crown = Box("Crown", 0, 0, 200, 200);
    crown.SetSprite(std::make_shared<Sprite>(Sprite{"Images/crown", svg, true}));
    crown.SetPreserveAspect(true);
    auto items = Draw();
    ASSERT_EQ(items.size(), 2u);
    // 2:1 art in a square: full width, half height, kept at the pivot's edge (the top here).
    EXPECT_FLOAT_EQ(items[1].corners[2].x - items[1].corners[0].x, 200);
    EXPECT_FLOAT_EQ(items[1].corners[2].y - items[1].corners[0].y, 100);
    EXPECT_FLOAT_EQ(items[1].corners[1].y, 1920);
}

class TextTest : public DrawTest {
protected:
    // Adds a text to the fixture's canvas in a box 100 high. No position is set, so the box stays
    // centred on the canvas, around (540, 960), which the tests of alignment and clipping count
    // on.
    Text& Label(const char* text, float width, float size = 10) {
        auto& rect = CreateUIObject("Label", &canvasRect->Owner());
        rect.SetSizeDelta({width, 100});
        Text& t = rect.Owner().AddComponent<Text>();
        t.SetFontSize(size);
        t.SetText(text);
        return t;
    }
    static std::vector<std::string> LineTexts(const Text& t) {
        std::vector<std::string> out;
        for (auto& l : t.Lines()) out.push_back(l.text);
        return out;
    }
};

TEST_F(TextTest, WrapsUtf8AtWordsAndBreaksOverlongWords) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Fallback shaper at size 10: 5 units a code point, 3 a space.
    const std::vector<Case> cases = {
        {"Привет мир", 48, {"Привет мир"}},
        {"Привет мир", 40, {"Привет", "мир"}},
        {"Hello dark lord", 40, {"Hello", "dark", "lord"}},
        {"Overlord", 20, {"Over", "lord"}},
        {"one\ntwo", 200, {"one", "two"}},
    };
    for (const auto& c : cases) {
        Text& t = Label(c.text, c.width);
        EXPECT_EQ(LineTexts(t), c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(TextTest, LayoutIsCachedUntilSomethingChanges) {
    Text& t = Label("Тёмный властелин", 60);
    t.Lines();
    // The version tells whether a new layout was made. Text, box and shaper are then changed one
    // at a time, with Lines() called after each to bring the layout up to date.
    auto version = t.layoutVersion();
    t.Lines();
    t.SetText("Тёмный властелин");
    EXPECT_EQ(t.layoutVersion(), version) << "same text, same layout";
    t.SetText("Другой текст");
    t.Lines();
    EXPECT_GT(t.layoutVersion(), version);
    version = t.layoutVersion();
    t.rectTransform().SetSizeDelta({500, 100});
    t.Lines();
    EXPECT_GT(t.layoutVersion(), version);

    // One full em a code point, unlike the fallback's half, so a layout kept from before the
    // switch would show a wrong width.
    struct Wide final : TextShaper {
        float MeasureWidth(std::string_view s, float size) const override { return float(Utf8Length(s)) * size; }
        float LineHeight(float size) const override { return size; }
    };
    version = t.layoutVersion();
    TextShaper::SetCurrent(std::make_shared<Wide>());
    // "Другой текст" is 12 code points with its space, at size 10. Nothing on the text itself was
    // changed; the new shaper alone must outdate the layout.
    EXPECT_EQ(t.Lines()[0].width, 120);
    EXPECT_GT(t.layoutVersion(), version);
    // The shaper is shared by all texts, so it is taken back before other tests measure with it.
    TextShaper::SetCurrent(nullptr);
}

TEST_F(TextTest, AlignedLinesBecomeDrawItemsWithTheirText) {
    // On one line this would be 10 + 3 + 10 = 23, too wide for 20.
    Text& t = Label("ab cd", 20, 10);  // two lines of width 10
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetColor({1, 1, 1, 0.5f});
    auto items = Draw();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, DrawItem::Kind::Text);
    EXPECT_EQ(items[0].text, "ab");
    EXPECT_EQ(items[1].text, "cd");
    EXPECT_FLOAT_EQ(items[0].fontSize, 10);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    // Centred: 10 wide in a 20-wide box around x = 540; two lines of 12 around y = 960.
    EXPECT_FLOAT_EQ(items[0].corners[0].x, 535);
    // The top of the first line is 960 + 12, and the bottom of the second is 960 - 12.
    EXPECT_FLOAT_EQ(items[0].corners[1].y, 972);
    EXPECT_FLOAT_EQ(items[1].corners[0].y, 948);
}

// Sizes go down in whole steps from the full size to the minimum, and the first that fits wins.
// "Goldspur" is 4 em wide, so 100 allows 25, whose line height of 30 just fills the box. "Show
// completed" on one line is 6.8 em: 102 at size 15, but 95.2 at 14.
TEST_F(TextTest, BestFitStepsDownUntilTheTextKeepsToItsBox) {
    struct Case {
        const char* text;
        Vec2 box;
        // A minimum of 0 turns best fit off.
        float size, minimum;
        float fitted;
        std::vector<std::string> lines;
        // False when the text breaks a word or overflows even at its final size: at 10, "Overlord"
        // needs 40 and the box has 30.
        bool fits;
    };
    // Fallback shaper: 0.5 em a code point, 0.3 em a space, lines 1.2 em apart.
    const std::vector<Case> cases = {
        {"Goldspur", {100, 30}, 30, 20, 25, {"Goldspur"}, true},
        // A box with room for two lines takes them before the text shrinks.
        {"Show completed", {100, 60}, 20, 10, 20, {"Show", "completed"}, true},
        // Too short for two lines: one line, smaller.
        {"Show completed", {100, 30}, 20, 10, 14, {"Show completed"}, true},
        // A word is never broken between letters while a smaller size can hold it.
        {"Overlord", {60, 100}, 20, 10, 15, {"Overlord"}, true},
        // Still too wide at the minimum: drawn at the minimum, and reported.
        {"Overlord", {30, 100}, 20, 10, 10, {"Overlo", "rd"}, false},
        // Without best fit the size stays, and the overflow is reported all the same.
        {"Overlord", {60, 100}, 20, 0, 20, {"Overlo", "rd"}, false},
        {"", {10, 10}, 20, 10, 20, {""}, true},
    };
    for (const auto& c : cases) {
        Text& t = Label(c.text, c.box.x, c.size);
        t.rectTransform().SetSizeDelta(c.box);
        t.SetBestFit(c.minimum);
        EXPECT_FLOAT_EQ(t.fittedFontSize(), c.fitted) << c.text << " in " << c.box.x << "x" << c.box.y;
        EXPECT_EQ(LineTexts(t), c.lines) << c.text << " in " << c.box.x << "x" << c.box.y;
        EXPECT_EQ(t.Fits(), c.fits) << c.text << " in " << c.box.x << "x" << c.box.y;
        // The line height follows the fitted size, not the one that was set.
        EXPECT_FLOAT_EQ(t.LineHeight(), c.fitted * 1.2f);
        t.Owner().SetActive(false);
    }
}

TEST_F(TextTest, AFittedTextIsDrawnAtItsSizeAndClippedWhenItCannotFit) {
    Text& t = Label("Goldspur", 100, 30);
    t.rectTransform().SetSizeDelta({100, 30});
    t.SetBestFit(20);
    auto items = Draw();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].fontSize, 25);
    EXPECT_FALSE(items[0].clip) << "a fitting text needs no clip";

    // A taller box: back to the full size.
    t.rectTransform().SetSizeDelta({200, 40});
    items = Draw();
    EXPECT_FLOAT_EQ(items[0].fontSize, 30);

    // Even at the minimum of 20 the text would need 80 x 24, so it stays at 20 and is cut by a
    // clip.
    t.rectTransform().SetSizeDelta({30, 12});
    items = Draw();
    ASSERT_FALSE(items.empty());
    EXPECT_FLOAT_EQ(items[0].fontSize, 20);
    ASSERT_TRUE(items[0].clip);
    // The box, centred on the canvas, is the clip.
    EXPECT_FLOAT_EQ(items[0].clip->width, 30);
    EXPECT_FLOAT_EQ(items[0].clip->height, 12);
}

}  // namespace
