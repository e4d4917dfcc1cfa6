// The reward window: its three contents, closing, and fitting to its width.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "hud_fixture.h"
#include "windows/RewardContents.h"
#include "windows/RewardTemplates.h"
#include "windows/RewardWindow.h"

using namespace engine;

namespace velmora::testing {
namespace {

// Exercises a reward window's set operations, its closing and its scaling by reading back the
// scene objects they leave behind. A window is built from the shipped template, filled through its
// set operations and then inspected through its reward container. Filling and closing take effect
// within the call, so those checks need no frame. The scale factor is worked out only when a frame
// runs, so tests that measure or click the window advance one first.
class RewardWindowTest : public HudTest {
protected:
    // A window under a parent of the given width (the canvas is 1080 wide).
    RewardWindow& Window(float width = 1080) {
        // A fresh parent per call lets one test build windows of several widths without the layout
        // of one reaching the next.
        RectTransform& parent = CreateUIObject("Windows", canvas);
        parent.SetSizeDelta({width, 1920});
        return *Instantiate(ui::RewardWindowTemplate(), &parent.Owner()).GetComponent<RewardWindow>();
    }
    // Keeps only children that carry one of the three content components, so anything else in the
    // container is ignored. The order is that of the children, and the card test relies on it
    // matching the order of the set calls. The pointers do not own anything and go stale once the
    // window closes.
    static std::vector<SceneObject*> Contents(const RewardWindow& window) {
        std::vector<SceneObject*> contents;
        for (SceneObject* child : window.rewardContainer->Children()) {
            if (child->GetComponent<SetDeckCount>() || child->GetComponent<SetTwoCardReward>() ||
                child->GetComponent<BoosterReward>()) {
                contents.push_back(child);
            }
        }
        return contents;
    }
    // An image without a sprite reads as "none", which lets the tables below state an empty icon
    // as plain text.
    static std::string SpriteName(const Image& image) { return image.sprite() ? image.sprite()->name : "none"; }
};

TEST_F(RewardWindowTest, BoosterContentShowsTheFirstTwoNamesAndTheQuantity) {
    struct Case {
        std::vector<std::string> items;
        int count;
        std::string first, second, quantity;
        bool secondShown;
    };
    // The quantity is the count passed in, not the number of names: an empty list with 5 still
    // shows "x5". Of three names only Oracle and FearStone get an icon, and MightStone is dropped
    // because there are two slots.
    const Case cases[] = {
        {{"MagicStone"}, 1, "UI/Direct Access/boost_MagicStone", "none", "x1", false},
        {{"Oracle", "FearStone", "MightStone"},
         3,
         "UI/Direct Access/boost_Oracle",
         "UI/Direct Access/boost_FearStone",
         "x3",
         true},
        {{}, 5, "none", "none", "x5", false},
        {{"MoneyStone"}, 0, "UI/Direct Access/boost_MoneyStone", "none", "x0", false},
        // A name without an icon gets the fallback icon.
        {{"NoSuchStone"}, 2, "UI/Direct Access/boost_PhilosophicalStone", "none", "x2", false},
    };
    for (const Case& c : cases) {
        RewardWindow& window = Window();
        window.SetRewardBooster(c.items, c.count);
        // Stops the test here if there is no content, since the next line indexes element 0.
        ASSERT_EQ(Contents(window).size(), 1u);
        auto& reward = *Contents(window)[0]->GetComponent<BoosterReward>();
        // The quantity differs in each case, so it doubles as the label that tells which case
        // failed.
        EXPECT_EQ(SpriteName(*reward.boosterIcons[0]), c.first) << c.quantity;
        EXPECT_EQ(SpriteName(*reward.boosterIcons[1]), c.second) << c.quantity;
        EXPECT_EQ(reward.boosterIcons[1]->Owner().ActiveSelf(), c.secondShown) << c.quantity;
        EXPECT_EQ(reward.boosterCount->text(), c.quantity);
        window.Close();
    }
}

TEST_F(RewardWindowTest, CardContentsShowTheCountOrThePortraits) {
    RewardWindow& window = Window();
    window.SetRewardDeck(12);
    // A count of zero is still a reward: it adds its own content reading "x0" instead of being
    // skipped.
    window.SetRewardDeck(0);
    window.SetRewardTwoCard(Characters::witch, Characters::ending);
    auto contents = Contents(window);
    ASSERT_EQ(contents.size(), 3u) << "each set operation adds a content; nothing is replaced";
    EXPECT_EQ(contents[0]->GetComponent<SetDeckCount>()->cardCount->text(), "x12");
    EXPECT_EQ(contents[1]->GetComponent<SetDeckCount>()->cardCount->text(), "x0");
    auto& heroes = *contents[2]->GetComponent<SetTwoCardReward>();
    EXPECT_EQ(SpriteName(*heroes.firstHero), "Content/Characters/witch");
    EXPECT_EQ(SpriteName(*heroes.secondHero), "Content/Characters/ending");
}

TEST_F(RewardWindowTest, CloseRunsTheHandlersInOrderThenTheWindowIsGone) {
    RewardWindow& window = Window();
    window.SetRewardDeck(3);
    // The reference turns false once the object is destroyed, so the handlers and the checks after
    // Close can ask about the window without touching freed memory.
    Ref<SceneObject> object(&window.Owner());
    std::vector<std::string> calls;
    window.OnClose.Add([&] { calls.push_back(object ? "first, window there" : "first, window gone"); });
    window.OnClose.Add([&] { calls.push_back(object ? "second, window there" : "second, window gone"); });
    window.Close();
    EXPECT_EQ(calls, (std::vector<std::string>{"first, window there", "second, window there"}));
    EXPECT_FALSE(object) << "gone when Close returns, not at the end of the frame";
    // Runs the engine once with the window gone, so that work still queued for it would show up
    // here.
    Frames(1);
}

TEST_F(RewardWindowTest, ClaimButtonClosesTheWindow) {
    RewardWindow& window = Window();
    window.SetRewardBooster({"Oracle"}, 1);
    Ref<SceneObject> object(&window.Owner());
    int closed = 0;
    window.OnClose.Add([&] { ++closed; });
    // The first frame scales the button, so its centre has to be measured after it.
    Frames(1);
    Vec2 button = ScreenCentre(*window.rewardButton);
    // Press and release each take a frame of their own. The position was copied beforehand because
    // the release destroys the window together with its button.
    Press(button);
    Release(button);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(object);
    Frames(1);
}

TEST_F(RewardWindowTest, FitsChainContentAndButtonToItsWidth) {
    for (float width : {1080.0f, 2160.0f, 540.0f}) {
        RewardWindow& window = Window(width);
        window.SetRewardBooster({"Oracle"}, 1);
        EXPECT_EQ(window.scaleFactor, 0) << "before it starts";
        SceneObject& button = *window.rewardButton;
        // World corners 0 and 2 are opposite, so their x difference is the width on the canvas
        // with scaling included. Measured before the first frame, it is the unscaled width that
        // the last check multiplies by the factor. A button scaled both by itself and by a parent
        // would come out at the factor squared.
        const float buttonWidth =
            RectTransform::Of(button).GetWorldCorners()[2].x - RectTransform::Of(button).GetWorldCorners()[0].x;
        Frames(1);
        const float factor = width / ui::kRewardWindowWidth;
        EXPECT_FLOAT_EQ(window.scaleFactor, factor);
        for (SceneObject* part : {window.chainDecoration.Get(), window.rewardContainer.Get(), &button}) {
            EXPECT_EQ(part->transform().localScale(), (Vec3{factor, factor, factor})) << part->Name();
        }
        auto chain = RectTransform::Of(*window.chainDecoration).GetWorldCorners();
        EXPECT_NEAR(chain[2].x - chain[0].x, width, 0.01f) << "the chain spans the window";
        auto corners = RectTransform::Of(button).GetWorldCorners();
        EXPECT_NEAR(corners[2].x - corners[0].x, buttonWidth * factor, 0.01f);
        window.Close();
    }
}

// Made at the top of a scene, the window brings its own canvas over everything.
TEST_F(RewardWindowTest, WithoutAParentTheWindowIsItsOwnCanvas) {
    // With no parent given, the window object itself has to carry the canvas, which is why the
    // component is looked up on it.
    SceneObject& object = Instantiate(ui::RewardWindowTemplate());
    auto* own = object.GetComponent<Canvas>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->sortingOrder(), ui::kRewardWindowSortingOrder);
    Frames(1);
    EXPECT_FLOAT_EQ(object.GetComponent<RewardWindow>()->scaleFactor, 1);
}

}  // namespace
}  // namespace velmora::testing
