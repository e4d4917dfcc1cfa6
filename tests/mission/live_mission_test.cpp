// The mission rules over the game's own services: the rules service, the
// progress file, the bus.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "mission/LiveMissionServices.h"
#include "mission/mission_rules_fixture.h"
#include "rules/rules_fixture.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Runs real MissionRules over LiveMissionServices, with a recording screen in place of the visible
// one. RulesTest supplies the progress file and its folder, which the tests read back or spoil.
class LiveMissionTest : public RulesTest {
protected:
    LiveMissionTest() {
        // The screen calls back into the rules through this pointer, so it is set before the
        // mission begins.
        screen.rules = &rules;
        rules.BeginMission(MissionById("m1"));
    }
    LiveMissionServices services;
    RecordingScreen screen;
    // Declared last because it is built from services and screen. Members are destroyed in reverse
    // order, so both also outlive it.
    MissionRules rules{services, screen};
};

TEST_F(LiveMissionTest, OneSwipeEndsInOneSave) {
    ASSERT_NE(rules.CurrentCard(), nullptr);
    for (int swipe = 1; swipe <= 3; ++swipe) {
        // A swipe changes more than one stored counter, yet the difference must be exactly one
        // write: the changes of a swipe are saved together.
        std::uint64_t before = DataState::WriteCount();
        rules.OnLeftChoice();
        EXPECT_EQ(DataState::WriteCount() - before, 1u) << "swipe " << swipe;
    }
    // Parses the file's text rather than asking DataState, so the counts are known to have reached
    // the disk.
    DataProgress saved = ParseProgressJson(FileText());
    EXPECT_EQ(saved.advertisingRewardSwipesCount, 3);
    EXPECT_EQ(saved.advertisingSwipesSinceLastShow, 3);
}

TEST_F(LiveMissionTest, ASaveThatFailsMidSwipeLeavesTheSwipeWholeAndIsRetried) {
    // A folder where the progress file goes: no save can replace it.
    fs::remove(dir / "state.json");
    fs::create_directory(dir / "state.json");
    engine::Log::Capture log;
    Card* before = rules.CurrentCard();
    rules.OnLeftChoice();
    EXPECT_NE(rules.CurrentCard(), nullptr) << "the mission has its next card";
    EXPECT_NE(rules.CurrentCard(), before);
    EXPECT_EQ(rules.SwipesCount(), 1);
    rules.OnLeftChoice();
    EXPECT_TRUE(DataState::IsSavePending());
    EXPECT_NE(DataState::SaveProblem().find("Is a directory"), std::string::npos) << DataState::SaveProblem();
    // The counters in memory keep going up while nothing can be written, so no swipe is lost.
    EXPECT_EQ(DataState::AdvertisingRewardSwipesCount(), 2);

    fs::remove(dir / "state.json");
    rules.OnLeftChoice();
    // The count of 3 is the two swipes whose saves failed plus this one.
    EXPECT_EQ(ParseProgressJson(FileText()).advertisingRewardSwipesCount, 3) << "the next save carries it all";
    EXPECT_FALSE(DataState::IsSavePending());
    // One line when saving starts failing and one when it recovers, not one a swipe.
    std::vector<std::string> lines;
    // The whole list is compared, so a further warning for the second failed swipe would fail the
    // test.
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Progress could not be saved (Can't save " +
                                                   (dir / "state.json").string() + ": Is a directory); retrying",
                                               "Progress saved again"}));
}

}  // namespace
}  // namespace velmora::testing
