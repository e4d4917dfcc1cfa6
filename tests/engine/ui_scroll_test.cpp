/*
 * Exercises a ScrollRect by setting its position directly, by dragging and flinging, and with the
 * wheel. Tests call Build first, which creates the view, its content and the rows and fills the
 * fixture's pointers, then change the scroll and read the content's anchored position. That
 * position is 0 at the top and grows as the list moves up. Fifty rows are 5000 units tall in a
 * 1000-unit view, so it can run to 4000, the limit behind the expected values. The last test turns
 * the view sideways.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/LayoutGroup.h"
#include "engine/ScrollRect.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// A 400 × 1000 view over a list of rows of 100 units.
class ScrollTest : public ui_test::UiTest {
protected:
    // Call it once per test: items is added to, not cleared. The content starts with no height and
    // gets it from the layout group fitting itself to the rows.
    void Build(int rows) {
        Image& view = Box("View", 100, 100, 400, 1000);
        scroll = &view.Owner().AddComponent<ScrollRect>();
        content = &CreateUIObject("Content", &view.Owner());
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        auto& group = content->Owner().AddComponent<VerticalLayoutGroup>();
        group.SetFitToContent(true);
        for (int i = 0; i < rows; ++i) {
            auto& row = CreateUIObject("Row", &content->Owner());
            row.SetSizeDelta({400, 100});
            items.push_back(&row);
        }
        scroll->SetContent(content);
    }

    // Null until Build has run.
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<RectTransform*> items;
};

TEST_F(ScrollTest, NormalizedPositionRunsFromTopToBottomAndClamps) {
    Build(50);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    struct Case {
        float set, expectedPosition, expectedNormalized;
    };
    // The position is (1 − normalized) × 4000, so 0.5 gives 2000. Values outside 0..1 are clamped
    // first: 1.5 acts as 1 and −2 as 0.
    const Case cases[] = {{0, 4000, 0}, {0.5f, 2000, 0.5f}, {1, 0, 1}, {1.5f, 0, 1}, {-2, 4000, 0}};
    for (const auto& c : cases) {
        scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(content->anchoredPosition().y, c.expectedPosition, 1e-2f) << "set " << c.set;
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.expectedNormalized, 1e-5f) << "set " << c.set;
    }
}

TEST_F(ScrollTest, ScrollingToAnItemPutsItAtTheTopOfTheView) {
    Build(50);
    // The collection window's formula: 1 − index ÷ (n − view ÷ item).
    scroll->SetVerticalNormalizedPosition(1 - 4.0f / (50 - 1000.0f / 100));
    // The value set is 1 − 4 ÷ 40 = 0.9, which scrolls by 400 units, exactly four rows. The layout
    // has to be updated before world corners are read.
    Canvas::ForceUpdateCanvases();
    float viewTop = RectTransform::Of(scroll->Owner()).GetWorldCorners()[1].y;
    EXPECT_NEAR(items[4]->GetWorldCorners()[1].y, viewTop, 0.05f);
}

TEST_F(ScrollTest, ShortContentRestsAtTheTop) {
    // Three rows take 300 of the view's 1000 units, so there is nothing to scroll and even asking
    // for the bottom leaves the content at 0.
    Build(3);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    content->SetAnchoredPositionY(-250);  // pulled down past the top
    // The setter on the content bypasses the ScrollRect, which puts the content back during the
    // frame.
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(ScrollTest, AFlungListGlidesSlowsDownAndStopsAtItsEnd) {
    Build(50);
    int changes = 0;
    scroll->onValueChanged.Add([&](Vec2) { ++changes; });
    Down({300, 1000});
    // Eleven moves of 40 units take the finger from 1000 to 560, hence the 440 expected below.
    for (int y = 960; y >= 560; y -= 40) Move({300, static_cast<float>(y)});
    float released = content->anchoredPosition().y;
    EXPECT_NEAR(released, 440, 1e-3f) << "the content follows the finger";
    Up({300, 560});
    // The position was read before the release, so this difference is the first glide step and
    // serves as the measure for slowing down.
    float firstStep = content->anchoredPosition().y - released;
    EXPECT_GT(firstStep, 0) << "keeps moving after release";
    for (int i = 0; i < 10; ++i) Frame();
    float before = content->anchoredPosition().y;
    Frame();
    EXPECT_LT(content->anchoredPosition().y - before, firstStep) << "and slows down";

    for (int i = 0; i < 600; ++i) Frame();
    float rest = content->anchoredPosition().y;
    EXPECT_LE(rest, 4000);
    // Once the list rests, another frame must not raise the count.
    int settled = changes;
    Frame();
    EXPECT_EQ(changes, settled) << "no change, no notification";
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);

    // A hard fling towards the bottom stops exactly at the end.
    scroll->SetVerticalNormalizedPosition(0.05f);
    // From 0.05 the content is at 3800, just 200 units short of the end. A positive y velocity
    // drives it there, and it must neither overshoot nor bounce.
    scroll->SetVelocity({0, 20000});
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 4000);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollTest, ValueChangedFiresOnceInAFrameThatMoved) {
    Build(50);
    std::vector<float> seen;
    scroll->onValueChanged.Add([&](Vec2 p) { seen.push_back(p.y); });
    // A frame without movement must stay silent, even the first after listening.
    Frame();
    EXPECT_TRUE(seen.empty());
    scroll->SetVerticalNormalizedPosition(0.25f);
    Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 0.25f, 1e-5f);
}

}  // namespace

TEST_F(ScrollTest, TheWheelScrollsTheViewUnderThePointer) {
    Build(50);  // 4000 units can be hidden; a notch moves 15% of the 1000-unit view
    struct Case {
        float notches;
        Vec2 pointer;
        float expectedPosition;
    };
    const Vec2 inside{300, 600}, outside{800, 600};
    // The cases build on each other: 150, then 2 × 150 more is 450, then half a notch back is 375.
    // Ten notches up would be 1500 units, more than is left, so the list stops at 0.
    const Case cases[] = {
        {-1, inside, 150},                          // down: the content moves up
        {-2, inside, 450},    {0.5f, inside, 375},  // a touchpad's half notch
        {-1, outside, 375},                         // not over the view: nothing
        {10, inside, 0},                            // stops at the top
        {-100, inside, 4000},                       // and at the bottom
    };
    for (const auto& c : cases) {
        // The pointer is placed in the same frame as the wheel, since its position decides whether
        // the view scrolls. The view covers x 100..500, so x 800 misses it.
        Frame([&] {
            Input::FeedPointerMove(c.pointer);
            Input::FeedScroll({0, c.notches});
        });
        EXPECT_NEAR(content->anchoredPosition().y, c.expectedPosition, 0.05f) << c.notches << " notches";
    }
}

TEST_F(ScrollTest, ASidewaysViewTakesThePlainWheel) {
    Build(1);
    scroll->SetVertical(false);
    scroll->SetHorizontal(true);
    // Anchored to the left edge with the pivot there, the content's x falls from 0 as the view
    // goes right. Two notches of 15% of the 400-unit width make −120.
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({2000, 0});  // 1600 units hidden; a notch is 60
    Frame([&] {
        Input::FeedPointerMove({300, 600});
        Input::FeedScroll({0, -2});  // down goes right
    });
    EXPECT_NEAR(content->anchoredPosition().x, -120, 0.05f);
}
