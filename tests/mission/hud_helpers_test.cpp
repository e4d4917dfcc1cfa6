// The oracle arrows of a flask and the press-and-hold balloons.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "mission/BoosterItem.h"
#include "mission/HelperBalloon.h"
#include "mission/HudTemplates.h"
#include "mission/OracleArrow.h"
#include "windows/hud_fixture.h"

using namespace engine;

namespace velmora::testing {
namespace {

class HudHelpersTest : public HudTest {
protected:
    // Which arrows of the flask show, by change size.
    std::map<std::string, bool> Shown(SceneObject& flask) const {
        // Looks at direct children and reads each arrow's own active flag, so a hidden arrow is
        // still listed, as false, and a parent's state plays no part.
        std::map<std::string, bool> shown;
        for (SceneObject* child : flask.Children()) {
            if (child->GetComponent<OracleArrow>()) shown[child->Name()] = child->ActiveSelf();
        }
        return shown;
    }
    static std::map<std::string, bool> Only(const std::string& name) {
        // All four names are listed even when none is on. Comparing whole maps then also catches
        // an arrow that is missing, renamed or extra. An empty name leaves the four off.
        std::map<std::string, bool> shown{
            {"Arrow_bitMore", false}, {"Arrow_More", false}, {"Arrow_bitLess", false}, {"Arrow_Less", false}};
        if (!name.empty()) shown[name] = true;
        return shown;
    }
    static void Highlight(Events event, const char* change) {
        EventManager::TriggerEvent(event, EventPayload{{"changes", change}});
    }
};

TEST_F(HudHelpersTest, ArrowsShowOnlyWhileAnOracleIsInStock) {
    SceneObject& flask = Instantiate(ui::FlaskTemplate(Modifiers::fear), canvas);
    // The arrows switch themselves off when they start, so one frame has to pass before their
    // first state can be checked.
    Frames(1);
    EXPECT_EQ(Shown(flask), Only("")) << "deactivated when they start";
    Highlight(Events::OnHighlightFear, "More");
    EXPECT_EQ(Shown(flask), Only("")) << "no Oracle, no arrow";

    GameManager::AddBooster(BoosterType::Oracle, 1);
    const std::pair<const char*, const char*> cases[] = {
        {"More", "Arrow_More"}, {"bitLess", "Arrow_bitLess"}, {"Less", "Arrow_Less"}, {"bitMore", "Arrow_bitMore"}};
    // The arrow of the previous case is still on when the next highlight comes. Expecting exactly
    // one arrow each time shows that a highlight also turns off the arrows it doesn't match.
    for (auto [change, arrow] : cases) {
        Highlight(Events::OnHighlightFear, change);
        EXPECT_EQ(Shown(flask), Only(arrow)) << change;
    }
    // The last case left bitMore showing. A fear flask doesn't listen to the money highlight, so
    // that arrow neither goes out nor gives way to Less.
    Highlight(Events::OnHighlightMoney, "Less");
    EXPECT_EQ(Shown(flask), Only("Arrow_bitMore")) << "another flask's highlight leaves these alone";
    EventManager::TriggerEvent(Events::OnHighlightFear);
    EXPECT_EQ(Shown(flask), Only("")) << "a highlight without a payload matches nothing";
    // An arrow has to be showing first, or the hide event would have nothing to prove.
    Highlight(Events::OnHighlightFear, "More");
    EventManager::TriggerEvent(Events::OnHideHighlight);
    EXPECT_EQ(Shown(flask), Only(""));

    // The Oracle is spent: highlights show nothing again.
    GameManager::ReduceBooster(BoosterType::Oracle);
    // One Oracle was added and one spent, so the stock is back at 0 and the same highlight that
    // worked above is ignored.
    Highlight(Events::OnHighlightFear, "More");
    EXPECT_EQ(Shown(flask), Only(""));
}

TEST_F(HudHelpersTest, ArrowsStopListeningWhenDestroyed) {
    const Events events[] = {Events::OnHighlightMight, Events::OnHideHighlight, Events::OnBoosterCountChanged};
    // Reads the bus's table directly. An event that nobody has subscribed to may have no entry
    // yet, which counts as 0 listeners.
    auto listeners = [](Events event) -> std::size_t {
        auto& table = *EventManager::Instance()->eventDictionary;
        auto found = table.find(std::string(EventName(event)));
        return found == table.end() ? 0 : found->second.ListenerCount();
    };
    std::map<Events, std::size_t> before;
    // Counts are compared with this baseline rather than with fixed numbers, so listeners that
    // other objects hold on the same bus don't matter.
    for (Events event : events) before[event] = listeners(event);
    SceneObject& flask = Instantiate(ui::FlaskTemplate(Modifiers::might), canvas);
    Frames(1);
    // Each of the flask's four arrows adds one listener per event: its own highlight, the common
    // hide event and the change of booster stock.
    for (Events event : events) EXPECT_EQ(listeners(event), before[event] + 4) << EventName(event);
    DestroyNow(&flask);
    // Back at the baseline right after the destruction. A listener left behind would be called
    // later for an arrow that no longer exists.
    for (Events event : events) EXPECT_EQ(listeners(event), before[event]) << EventName(event);
}

TEST_F(HudHelpersTest, BalloonShowsWhileItsHolderIsPressed) {
    SceneObject& flask = Instantiate(ui::FlaskTemplate(Modifiers::money), canvas);
    RectTransform::Of(flask).SetAnchoredPosition({0, 300});
    Frames(1);
    SceneObject* balloon = flask.GetComponent<HelperBalloon>()->balloon.Get();
    ASSERT_NE(balloon, nullptr);
    EXPECT_FALSE(balloon->ActiveSelf()) << "hidden once created";
    // The point is worked out once, in screen coordinates, so the press and the release land on
    // the same spot of the glass.
    Vec2 glass = ScreenCentre(*flask.Find("Body/Glass"));
    Press(glass);
    // Checked before another frame runs: the balloon appears with the press itself.
    EXPECT_TRUE(balloon->ActiveSelf());
    Frames(10);
    EXPECT_TRUE(balloon->ActiveSelf()) << "held";
    Release(glass);
    EXPECT_FALSE(balloon->ActiveSelf());

    // The balloon is hidden again by now, and its caption can still be changed.
    flask.GetComponent<HelperBalloon>()->SetHelperCaption("Treasury: count it");
    EXPECT_EQ(balloon->GetComponent<BalloonText>()->caption->text(), "Treasury: count it");
}

TEST_F(HudHelpersTest, BalloonNearTheScreenEdgeStaysOnScreenAndPointsAtItsHolder) {
    SceneObject& flask = Instantiate(ui::FlaskTemplate(Modifiers::money), canvas);
    RectTransform& rect = RectTransform::Of(flask);
    // With anchors and pivot all at the top left, position (0, 0) puts the flask's own corner
    // exactly in the corner of the screen.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({0, 0});  // the top-left corner of the screen
    Frames(1);
    SceneObject& balloon = *flask.GetComponent<HelperBalloon>()->balloon;
    Vec2 glass = ScreenCentre(*flask.Find("Body/Glass"));
    Press(glass);
    auto corners = RectTransform::Of(balloon).GetWorldCorners();
    // A balloon centred on its holder would stick out on the left here, so it is pushed in until
    // 12 units remain.
    EXPECT_NEAR(corners[0].x, 12, 0.5f) << "the margin from the left edge";
    // The tail is placed apart from the balloon's body: the body has moved right to stay on
    // screen, yet the tail still lines up with the centre of the glass.
    Vec2 tail = ScreenCentre(*balloon.Find("Tail"));
    EXPECT_NEAR(tail.x, glass.x, 0.5f);
    Release(glass);
}

TEST_F(HudHelpersTest, BoosterItemBalloonNamesItsBooster) {
    GameManager::AddBooster(BoosterType::MagicStone, 1);
    SceneObject& item = Instantiate(ui::BoosterItemTemplate(), canvas);
    auto& booster = *item.GetComponent<BoosterItem>();
    booster.SetType(BoosterType::MagicStone);
    booster.SetCount(1);
    // The appearance is animated, so the icon's position is read after 40 frames.
    booster.AnimateAppearance();
    Frames(40);
    SceneObject& balloon = *item.GetComponent<HelperBalloon>()->balloon;
    // The test sets no caption. The text follows from the booster type given to the item.
    EXPECT_EQ(balloon.GetComponent<BalloonText>()->caption->text(), "Magic stone");
    Vec2 icon = ScreenCentre(*item.Find("Icon"));
    Press(icon);
    EXPECT_TRUE(balloon.ActiveSelf());
    Release(icon);
    EXPECT_FALSE(balloon.ActiveSelf());
}

}  // namespace
}  // namespace velmora::testing
