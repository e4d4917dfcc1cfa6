// The flask and the score bar: the size they animate to, with snapping, in
// simulated time.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "mission/HudBars.h"
#include "mission/HudTemplates.h"
#include "windows/hud_fixture.h"

using namespace engine;

namespace velmora::testing {
namespace {

class HudBarsTest : public HudTest {
protected:
    // A flask whose fill is 40 × 200 when it starts.
    FlaskProgressbar& Flask() {
        // The fill gets its 40 × 200 size and its Image before the flask component is linked to
        // it, so the size is already there when the flask measures itself on a later frame.
        SceneObject& root = Instantiate([this](SceneObject*) -> SceneObject& {
            RectTransform& rect = CreateUIObject("Flask", canvas);
            RectTransform& fill = CreateUIObject("Fill", &rect.Owner());
            fill.SetSizeDelta({40, 200});
            fill.Owner().AddComponent<Image>();
            rect.Owner().AddComponent<FlaskProgressbar>().progressbar = Ref<SceneObject>(&fill.Owner());
            return rect.Owner();
        });
        return *root.GetComponent<FlaskProgressbar>();
    }
    // Reads through the flask's own reference to its fill, so a check also fails when that link is
    // wrong.
    static Vec2 FillSize(const FlaskProgressbar& flask) { return RectTransform::Of(*flask.progressbar).size(); }

    MissionProgress& Bar() {
        RectTransform& bar = CreateUIObject("Bar", canvas);
        // With the pivot at x = 0 a change of width moves the right edge and leaves the left edge
        // in place.
        bar.SetPivot({0, 0.5f});
        bar.SetSizeDelta({800, 30});
        return bar.Owner().AddComponent<MissionProgress>();
    }
    static Vec2 BarSize(const MissionProgress& bar) { return RectTransform::Of(bar.Owner()).size(); }
};

TEST_F(HudBarsTest, FlaskFillsInTenthsOfItsMeasuredHeight) {
    struct Case {
        int value;
        float height;
    };
    // Ten is full, so each unit is worth 20 of the measured 200: 5 gives 100 and 9 gives 180.
    // Values outside the range are clamped, -2 to 0 and 12 to 10.
    const Case cases[] = {{-2, 0}, {0, 0}, {5, 100}, {9, 180}, {10, 200}, {12, 200}};
    FlaskProgressbar& flask = Flask();
    Frames(1);
    EXPECT_FLOAT_EQ(flask.heightFlask, 200);
    for (const Case& c : cases) {
        flask.SetValue(c.value);
        Frames(19);  // past 0.3 s
        EXPECT_FLOAT_EQ(FillSize(flask).y, c.height) << c.value;
        EXPECT_FLOAT_EQ(FillSize(flask).x, 40) << "the width stays";
    }
}

TEST_F(HudBarsTest, FlaskSizesAreWholeUnitsWhileAnimating) {
    FlaskProgressbar& flask = Flask();
    Frames(1);
    flask.SetValue(3);
    // A value of 3 heads for a height of 60. The check runs after each single frame, so it sees
    // the heights on the way as well as the one the flask settles at.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        float h = FillSize(flask).y;
        EXPECT_FLOAT_EQ(h, std::round(h)) << "frame " << i;
    }
}

// The mission screen may apply the first value before the flask has started:
// the flask still measures its full height, not the height it animates from.
TEST_F(HudBarsTest, FlaskGivenAValueBeforeItStartsMeasuresFirst) {
    // No frame runs between creating the flask and SetValue, so the value arrives before the flask
    // has measured anything.
    FlaskProgressbar& flask = Flask();
    flask.SetValue(5);
    Frames(30);
    EXPECT_FLOAT_EQ(flask.heightFlask, 200);
    EXPECT_FLOAT_EQ(FillSize(flask).y, 100);
}

TEST_F(HudBarsTest, ScoreBarStartsEmptyAndGrowsToTheClampedScore) {
    MissionProgress& bar = Bar();
    Frames(1);
    EXPECT_FLOAT_EQ(BarSize(bar).x, 0) << "empty once started";
    EXPECT_FLOAT_EQ(BarSize(bar).y, 30);
    // The bar is 800 wide at a score of 1000, so 250 gives 200. A score of 333 works out at 266.4
    // and snaps to 266, while 1500 and -10 are clamped to the two ends. The order makes the bar
    // shrink as well as grow.
    const std::pair<float, float> cases[] = {{1500, 800}, {250, 200}, {-10, 0}, {1000, 800}, {333, 266}};
    for (auto [score, width] : cases) {
        bar.SetProgress(score);
        Frames(31);  // past 0.5 s
        EXPECT_FLOAT_EQ(BarSize(bar).x, width) << score;
        EXPECT_FLOAT_EQ(BarSize(bar).y, 30) << score;
    }
    // The size comes from the argument alone: 500 gives 400 although the bar itself still stands
    // at 266.
    EXPECT_EQ(bar.GetSizeDelta(500).x, 400);
}

TEST_F(HudBarsTest, TemplatesWireTheirBars) {
    // Nothing here links a fill to its bar. Reaching full size below therefore depends on the
    // references the templates set up themselves.
    SceneObject& flaskObject = Instantiate(ui::FlaskTemplate(Modifiers::magic), canvas);
    SceneObject& scoreObject = Instantiate(ui::ScoreBarTemplate(), canvas);
    auto* flask = flaskObject.GetComponent<FlaskProgressbar>();
    auto* score = scoreObject.GetComponentInChildren<MissionProgress>();
    ASSERT_NE(flask, nullptr);
    ASSERT_NE(score, nullptr);
    Frames(1);
    EXPECT_GT(flask->heightFlask, 100);
    flask->SetValue(10);
    score->SetProgress(1000);
    Frames(31);
    // Compared with the height the flask measured, so the test holds for whatever size the
    // template gives its glass.
    EXPECT_FLOAT_EQ(FillSize(*flask).y, flask->heightFlask);
    EXPECT_GT(BarSize(*score).x, 700) << "the bar's full length inside its frame";
    EXPECT_NE(flaskObject.GetComponent<Animator>(), nullptr) << "the mission screen drives isActive";
}

}  // namespace
}  // namespace velmora::testing
