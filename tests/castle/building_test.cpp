// The buildings: their states by the won missions, the reveal once per run,
// and taps on them against drags, buttons and open windows.

#include <gtest/gtest.h>

#include "castle/BuildingClick.h"
#include "castle_fixture.h"

namespace velmora::testing {
namespace {

using engine::Vec2;

// Walks through three visits: one with nothing won, one after a win that finishes two buildings,
// and one after their reveal. The list in services carries what was unfinished from one visit to
// the next, and the reveal depends on it.
TEST_F(CastleTest, BuildingsShowTheirStateAndOneFinishedSinceTheLastVisitIsRevealedOnce) {
    Enter();
    for (BuildingType type : {BuildingType::Barracks, BuildingType::MagicTower, BuildingType::Tavern}) {
        EXPECT_TRUE(Shown(Building(type).unfinished)) << ToString(type);
        EXPECT_FALSE(Building(type).finished->Owner().ActiveInHierarchy()) << ToString(type);
    }
    EXPECT_EQ(services.UnfinishedBuildings(),
              (std::vector<BuildingType>{BuildingType::Barracks, BuildingType::MagicTower, BuildingType::Tavern}));
    // A building no rule names stands as the scene built it.
    EXPECT_TRUE(Building(BuildingType::Crypt).finished->Owner().ActiveInHierarchy());

    // This win finishes both the barracks and the tavern; the magic tower stays unfinished as a
    // control.
    DataState::WinMission("m1");
    Enter();
    auto& barracks = Building(BuildingType::Barracks);
    EXPECT_TRUE(Shown(barracks.unfinished)) << "the site stands until the reveal";
    EXPECT_FALSE(barracks.finished->Owner().ActiveInHierarchy());
    // 58 frames and then 2 more pin the reveal to the 59th or 60th frame after entering.
    Frames(58);
    EXPECT_EQ(Sounds("Construction"), 0) << "a second before the reveal";
    Frames(2);
    EXPECT_EQ(Sounds("Construction"), 2) << "the barracks and the tavern, each with its sound";
    EXPECT_TRUE(barracks.finished->Owner().ActiveInHierarchy());
    EXPECT_EQ(barracks.finished->color.a, 0);

    // The site's alpha goes 1.0 … 0.0 in eleven steps, then the building's 0.0 … 1.0.
    std::vector<float> site, building;
    // Records a value only when it differs from the last one, so the lists hold the steps of the
    // fade whatever number of frames each lasts. Sampling before advancing catches the starting
    // values, 1 for the site and 0 for the building.
    for (int i = 0; i < 60; ++i) {
        if (site.empty() || site.back() != barracks.unfinished->color.a) site.push_back(barracks.unfinished->color.a);
        if (building.empty() || building.back() != barracks.finished->color.a) {
            building.push_back(barracks.finished->color.a);
        }
        Frames(1);
    }
    ASSERT_EQ(site.size(), 11u);
    ASSERT_EQ(building.size(), 11u);
    for (int step = 0; step < 11; ++step) {
        // At step 3, for example, the site is expected at 0.7 and the building at 0.3. The two
        // lists are compared by step, not by time, as the building starts only after the site has
        // faded.
        EXPECT_NEAR(site[step], 1 - step / 10.0f, 1e-5) << step;
        EXPECT_NEAR(building[step], step / 10.0f, 1e-5) << step;
    }
    EXPECT_TRUE(Shown(barracks.finished));
    EXPECT_TRUE(Shown(Building(BuildingType::MagicTower).unfinished)) << "its mission is not won";
    EXPECT_EQ(services.UnfinishedBuildings(), (std::vector<BuildingType>{BuildingType::MagicTower}));

    Enter();
    Frames(120);
    // The building is looked up again because Enter loads the scene anew, and the barracks
    // reference above belongs to the earlier one.
    EXPECT_TRUE(Shown(Building(BuildingType::Barracks).finished));
    EXPECT_FALSE(Building(BuildingType::Barracks).unfinished->Owner().ActiveInHierarchy());
    EXPECT_EQ(Sounds("Construction"), 0) << "shown finished, without a reveal";
}

TEST_F(CastleTest, ABuildingFinishedOutOfSightIsBroughtIntoViewBeforeItsReveal) {
    Enter();
    DataState::WinMission("m1");
    Enter();
    // The camera starts in the middle; the barracks stand at the far left (and the
    // tavern, finished by the same win, at the far right: the view takes the first).
    engine::Camera* view = engine::Camera::main();
    // A building is in view only when all corners of its finished sprite are inside the camera's
    // bounds. The lambda captures view by reference, so it follows the variable if that is
    // reassigned.
    auto inView = [&](BuildingType type) {
        const engine::Rect seen = view->WorldBounds();
        const auto& sprite = *Building(type).finished;
        for (Vec2 corner : sprite.WorldCorners(sprite.size)) {
            if (!seen.Contains(corner)) return false;
        }
        return true;
    };
    const float middle = view->Owner().WorldPosition().x;
    EXPECT_FALSE(inView(BuildingType::Barracks));
    Frames(20);
    const float x = view->Owner().WorldPosition().x;
    EXPECT_LT(x, middle) << "on its way";
    EXPECT_FALSE(inView(BuildingType::Barracks)) << "a glide, not a jump";
    // 20 + 38 = 58 frames, the same point just short of the reveal as in the test above; the glide
    // has to be over by then.
    Frames(38);
    EXPECT_TRUE(inView(BuildingType::Barracks)) << "there before the reveal";
    EXPECT_EQ(Sounds("Construction"), 0);
    Frames(2);
    EXPECT_EQ(Sounds("Construction"), 2);

    // A touch takes the camera over from the glide.
    services.UnfinishedBuildings() = {BuildingType::Tavern};
    // With only the tavern listed as unfinished, it is the one building left to reveal, so the
    // camera sets off towards it.
    Enter();
    view = engine::Camera::main();  // the scene was loaded again
    // Ten frames put the press in the middle of the glide, which was still under way after 20
    // frames above. The position must then stay put for as long as the touch is held.
    Frames(10);
    Press({540, 1000});
    const float held = view->Owner().WorldPosition().x;
    Frames(20);
    EXPECT_FLOAT_EQ(view->Owner().WorldPosition().x, held);
    Release({540, 1000});
}

// The mission is won before the first Enter, so no earlier visit has listed the barracks as
// unfinished and there is nothing to reveal. The 120 frames go well past the point where a reveal
// would have sounded.
TEST_F(CastleTest, AfterARestartFinishedBuildingsAreSimplyShownFinished) {
    DataState::WinMission("m1");
    Enter();
    Frames(120);
    EXPECT_TRUE(Shown(Building(BuildingType::Barracks).finished));
    EXPECT_FALSE(Building(BuildingType::Barracks).unfinished->Owner().ActiveInHierarchy());
    EXPECT_EQ(Sounds("Construction"), 0);
}

TEST_F(CastleTest, APressOnABuildingIsATapOnlyWhileItTravelsNoMoreThanTenPixels) {
    struct Case {
        Vec2 travel;
        bool opens;
    };
    // The limit itself still counts as a tap. Travel of 6, 8 is exactly 10 long (36 + 64 = 100)
    // and must open, which rules out adding the axes up to 14; 0, -11 checks that direction does
    // not matter.
    for (Case test :
         {Case{{0, 0}, true}, Case{{10, 0}, true}, Case{{6, 8}, true}, Case{{11, 0}, false}, Case{{0, -11}, false}}) {
        Enter();
        LookAt(BuildingType::MagicTower);
        Vec2 at = OnScreen(BuildingType::MagicTower);
        Press(at);
        MoveTo(at + test.travel);
        Release(at + test.travel);
        Frames(2);
        EXPECT_EQ(Active("Collection") != nullptr, test.opens) << test.travel.x << "," << test.travel.y;
        if (test.opens) {
            // Exactly one entry is expected in each case that opens, so this also catches a tap
            // handled twice and relies on Enter clearing the record.
            EXPECT_EQ(shownCharacters, (std::vector<std::optional<Characters>>{Characters::witch}));
        }
    }

    // Travelling away and back still counts as a drag.
    Enter();
    LookAt(BuildingType::MagicTower);
    Vec2 at = OnScreen(BuildingType::MagicTower);
    Press(at);
    // Press and release end up at the same point, so comparing only those two would take this for
    // a tap; the 40 pixels in between have to be remembered.
    MoveTo(at + Vec2{40, 0});
    MoveTo(at);
    Release(at);
    Frames(2);
    EXPECT_EQ(Active("Collection"), nullptr);
}

TEST_F(CastleTest, ATapTakesTheFirstRuleOfItsBuildingAndABuildingWithoutOneOpensTheCollectionAtItsTop) {
    struct Case {
        BuildingType type;
        std::optional<Characters> shown;
    };
    for (Case test : {Case{BuildingType::Tavern, Characters::cat}, Case{BuildingType::Crypt, std::nullopt}}) {
        Enter();
        LookAt(test.type);
        Press(OnScreen(test.type));
        Release(OnScreen(test.type));
        Frames(2);
        EXPECT_NE(Active("Collection"), nullptr) << ToString(test.type);
        // A list holding one empty optional is not an empty list: the crypt must open the
        // collection once, without naming a character.
        EXPECT_EQ(shownCharacters, (std::vector<std::optional<Characters>>{test.shown})) << ToString(test.type);
    }
}

TEST_F(CastleTest, APressUnderAButtonOrUnderAWindowOpensNothingAlsoAtItsRelease) {
    // An interface element over a building (a balloon, say) takes the press.
    Enter();
    LookAt(BuildingType::MagicTower);
    Vec2 at = OnScreen(BuildingType::MagicTower);
    auto& cover = ui::Box("Cover", engine.FindObject("CastleCanvas"), 0, 0, 2000, 2400);
    // The panel is fully transparent yet still takes the pointer, so what counts is the element
    // being there, not what the player sees.
    ui::Panel(cover.Owner(), engine::Color::Clear());
    Frames(1);
    Press(at);
    Release(at);
    Frames(2);
    EXPECT_EQ(Active("Collection"), nullptr);
    engine::DestroyNow(&cover.Owner());
    Frames(1);
    // Repeats the press at the same coordinates, which shows that the cover alone stopped the
    // first one and not a badly aimed point.
    Press(at);
    Release(at);
    Frames(2);
    ASSERT_NE(Active("Collection"), nullptr) << "the same tap without the cover";
    engine::DestroyNow(Active("Collection"));

    // With the mission map open nothing under it is tapped, not even once it
    // has closed before the release.
    Enter();
    LookAt(BuildingType::MagicTower);
    engine.FindObjectOfType<CastleController>()->OpenMissions();
    Frames(2);
    // The map is listed only once its Close has started, hence the frames before this check.
    // Without this assertion the rest could pass with no window open at all.
    ASSERT_TRUE(Close::IsModalWindowPresent());
    Press(OnScreen(BuildingType::MagicTower));
    engine.FindObject("MissionMap")->GetComponent<Close>()->OnCloseClick();
    // Has to outlast the fade-out and the extra update that destroys the window; at the default
    // speed of 4 a full fade takes a quarter of a second.
    Frames(30);
    ASSERT_FALSE(Close::IsModalWindowPresent());
    // No window is open any more at this moment, so checking only at the release would let the tap
    // through; the press must already have been refused.
    Release(OnScreen(BuildingType::MagicTower));
    Frames(2);
    EXPECT_EQ(Active("Collection"), nullptr);
    EXPECT_TRUE(shownCharacters.empty());
}

}  // namespace
}  // namespace velmora::testing
