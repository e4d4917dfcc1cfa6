/*
 * Checks an element that is pushed sideways to stay within the canvas while one pinned child keeps
 * its place. Each case builds a holder, an inactive balloon below it and a tail on the balloon,
 * then activates the balloon and reads world positions, where one unit is one pixel. The margin is
 * 10, so on the 1080 wide screen the balloon may cover x from 10 to 1070.
 */
#include <gtest/gtest.h>

#include "engine/KeepInsideCanvas.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class KeepInsideTest : public ui_test::UiTest {
protected:
    // A 300 × 100 element hanging from a holder's bottom centre, with a 40-wide pinned child.
    struct Balloon {
        RectTransform* holder;
        RectTransform* balloon;
        RectTransform* tail;
    };
    Balloon Make(float holderX) {
        Image& holderImage = Box("Holder", holderX, 100, 100, 100);
        RectTransform& holder = holderImage.rectTransform();
        RectTransform& balloon = CreateUIObject("Balloon", &holder.Owner());
        balloon.SetAnchors({0.5f, 0}, {0.5f, 0});
        balloon.SetPivot({0.5f, 1});
        balloon.SetSizeDelta({300, 100});
        RectTransform& tail = CreateUIObject("Tail", &balloon.Owner());
        tail.SetAnchors({0.5f, 1}, {0.5f, 1});
        tail.SetSizeDelta({40, 20});
        // Kept inactive until the margin and the pinned child are set, so that the component does
        // not start working with its defaults.
        balloon.Owner().SetActive(false);
        auto& keep = balloon.Owner().AddComponent<KeepInsideCanvas>();
        keep.margin = 10;
        keep.pinned = Ref<RectTransform>(&tail);
        return {&holder, &balloon, &tail};
    }
    static float Left(const RectTransform& r) { return r.GetWorldCorners()[0].x; }
    static float Right(const RectTransform& r) { return r.GetWorldCorners()[2].x; }
    static float Centre(const RectTransform& r) { return (Left(r) + Right(r)) / 2; }
};

TEST_F(KeepInsideTest, MovesSidewaysOnlyAsFarAsNeededAndThePinnedChildStays) {
    struct Case {
        const char* name;
        float holderX;  // the holder's left edge; it is 100 wide
        float balloonLeft, tailCentre;
    };
    // A holder at 0 has its centre at 50, which would put the 300 wide balloon at -100 to 200. It
    // moves right by 110 to start at 10, and the tail stays at 50. At 980 the balloon would end at
    // 1180, so it moves left by 110 and starts at 770.
    const Case cases[] = {
        {"room on both sides", 490, 390, 540},
        {"at the left edge", 0, 10, 50},
        {"at the right edge", 980, 770, 1030},
    };
    for (const Case& c : cases) {
        Balloon b = Make(c.holderX);
        Frame();
        // Positions are read with no frame after this, so the balloon has to be in place as soon
        // as it is shown.
        b.balloon->Owner().SetActive(true);
        EXPECT_NEAR(Left(*b.balloon), c.balloonLeft, 1e-3f) << c.name;
        EXPECT_NEAR(Centre(*b.tail), c.tailCentre, 1e-3f) << c.name;
        // Moving the holder back to the middle brings the element home.
        b.holder->SetAnchoredPosition({490, -100});
        Frame();
        EXPECT_NEAR(Centre(*b.balloon), 540, 1e-3f) << c.name;
        EXPECT_NEAR(Centre(*b.tail), 540, 1e-3f) << c.name;
        DestroyNow(&b.holder->Owner());
    }
}

TEST_F(KeepInsideTest, ThePinnedChildNeverLeavesTheElement) {
    // The 40 wide tail belongs at -60 to -20, outside the balloon, which starts at 10. It follows
    // its holder as far as it can and stops at 10 to 50.
    Balloon b = Make(-90);  // the holder mostly off screen: its centre is at x -40
    Frame();
    b.balloon->Owner().SetActive(true);
    EXPECT_NEAR(Left(*b.balloon), 10, 1e-3f);
    EXPECT_NEAR(Left(*b.tail), 10, 1e-3f) << "stopped at the element's edge";
}

}  // namespace
