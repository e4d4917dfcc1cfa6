// The game loop played by the real program, headless: the castle, its map, a
// mission left through the exit dialog, the collection and a minion's reward.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Each test gets its own temporary folder. The script lies at its top and the game's data in the
// subfolder "data", so a test can plant a progress file before Run and read the saved one after
// it.
class CastleProgramTest : public ::testing::Test {
protected:
    ProgramRun Run(const std::string& script) {
        auto scriptFile = data.Write("script.txt", script);
        // The fixed seed keeps the run repeatable, and the English locale matters because the
        // scripts compare English captions.
        return RunVelmora({"--headless", "--seed", "5", "--window", "540x960", "--data-dir", (data / "data").string(),
                           "--assets", VELMORA_SOURCE_DIR "/assets", "--script", scriptFile.string()},
                          {"LANG=en_US.UTF-8"});
    }
    // Call this after Run has returned, when the program has ended and saved. Text that is not
    // valid JSON throws, which fails the test.
    nlohmann::json State() { return nlohmann::json::parse(ReadText(data / "data/state.json")); }

    TempDir data{"velmora-castle"};
};

TEST_F(CastleProgramTest, FromTheFirstWinThroughTheMapToTheNextMissionAndBack) {
    std::string script = "wait 2\nexpect-scene MissionScene\n";
    // The number of rounds is fixed and does not follow the mission's state. Twenty must be enough
    // to finish the first mission and reach the castle, which the next expect-scene checks; a
    // longer mission would need more.
    for (int i = 0; i < 20; ++i) script += "key right\nframes 15\nkey enter\nwait 1.4\n";
    // The one swipe in the second mission leaves it begun but unfinished, so that leaving through
    // the dialog has something to abandon.
    script +=
        "wait 1\nexpect-scene CastleScene\n"
        "click MapButton\nwait 1\n"
        "click ShowCompleted:k1\nwait 0.5\n"  // the first mission is folded away as completed
        "click HideCompleted:k1\nwait 0.5\n"
        "click Start:k1m1p\nwait 2\n"  // the next one is playable
        "expect-scene MissionScene\n"
        "swipe right\n"
        "key escape\nwait 0.6\n"
        "expect-text ExitCaption \"Abandon the mission?\"\n"
        "click LeaveButton\nwait 2\n"
        "expect-scene CastleScene\n"
        "click CollectionButton\nwait 1\n"
        "click CloseButton\nwait 1\n"
        "quit\n";
    auto run = Run(script);
    // A failed expectation in the script ends in a nonzero exit code. Stopping here shows the
    // program's output instead of misleading errors about the state.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = State();
    EXPECT_TRUE(state["missions"]["k1m0p"]["isCompleted"]);
    // The abandoned mission may be absent from the file or present but not completed; both pass.
    // The contains check must come first, because an absent entry would read as null and get<bool>
    // would throw on it.
    EXPECT_FALSE(state["missions"].contains("k1m1p") && state["missions"]["k1m1p"]["isCompleted"].get<bool>());
    EXPECT_TRUE(state["characters"].contains("general")) << "met in the first mission";
}

TEST_F(CastleProgramTest, AMinionsRewardIsClaimedFromTheCollection) {
    // With the first mission already completed the game opens in the castle instead of the
    // mission. The goblin's count of 12 is enough for a reward, and claiming it leaves 2, so the
    // surplus is kept and not reset to zero.
    data.Write("data/state.json",
               R"({"language":"English","missions":{"k1m0p":{"isCompleted":true,"winCount":1,"failCount":0}},)"
               R"("characters":{"goblin":{"nextBonusCount":12}}})");
    auto run =
        Run("wait 2\nexpect-scene CastleScene\n"
            "click Building:Treas\nwait 1\n"  // the treasury is the goblin's: the collection opens at him
            "click Claim:goblin\nwait 0.5\n"
            "expect-text RewardCaption \"Your reward\"\n"
            "click ClaimButton\nwait 0.5\n"
            "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = State();
    EXPECT_EQ(state["characters"]["goblin"]["nextBonusCount"], 2);
    // The test does not fix which booster is given, so it adds up the counts of all types and
    // expects one in total.
    int stones = 0;
    for (auto& [type, count] : state["boosters"].items()) stones += count.get<int>();
    EXPECT_EQ(stones, 1) << state["boosters"].dump();
}

// list prints what click can reach: the buildings and the castle's buttons, and
// with the map open its entries and not the buildings behind it.
TEST_F(CastleProgramTest, ListPrintsWhatCanBeClicked) {
    data.Write("data/state.json",
               R"({"language":"English","missions":{"k1m0p":{"isCompleted":true,"winCount":1,"failCount":0}}})");
    auto run = Run("wait 2\nexpect-scene CastleScene\nlist\nclick MapButton\nwait 1\nlist\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Collects the complete lines from an offset on, leaving out empty ones and those that start
    // with '[', as log lines such as "[info]" do. What remains are the names that list printed.
    auto lines = [&](std::size_t from) {
        std::vector<std::string> names;
        for (std::size_t end; (end = run.output.find('\n', from)) != std::string::npos; from = end + 1) {
            std::string line = run.output.substr(from, end - from);
            if (!line.empty() && line[0] != '[') names.push_back(line);
        }
        return names;
    };
    const std::vector<std::string> names = lines(0);
    // Both lists end up in one output, so they have to be told apart by their content. This entry
    // belongs to the open map and therefore lies in the second list.
    const auto map = std::find(names.begin(), names.end(), "Start:k1m1p");
    ASSERT_NE(map, names.end()) << run.output;
    // The first SettingsButton is taken as the end of the castle's list. This relies on list
    // printing it last there: a castle name after it would fall into the second part and fail the
    // checks below.
    const auto castle = std::find(names.begin(), names.end(), "SettingsButton");
    // This also covers a missing SettingsButton: the search then gives the end, which is not
    // before the map's entry, so the test stops before castle + 1 could step past the end.
    ASSERT_LT(castle, map) << run.output;
    const std::vector<std::string> before(names.begin(), castle + 1);
    const std::vector<std::string> after(castle + 1, names.end());
    for (const char* name : {"Building:Barracks", "Building:Treas", "MapButton", "CollectionButton", "ShopButton"}) {
        EXPECT_NE(std::find(before.begin(), before.end(), name), before.end()) << name << "\n" << run.output;
        EXPECT_EQ(std::find(after.begin(), after.end(), name), after.end()) << name << "\n" << run.output;
    }
    EXPECT_NE(std::find(after.begin(), after.end(), "CloseButton"), after.end()) << run.output;
}

}  // namespace
}  // namespace velmora::testing
