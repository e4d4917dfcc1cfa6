// The game loop played by the real program, headless: the castle, its map, a
// mission left through the exit dialog, the collection and a minion's reward.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

class CastleProgramTest : public ::testing::Test {
protected:
    ProgramRun Run(const std::string& script) {
        auto scriptFile = data.Write("script.txt", script);
        return RunVelmora({"--headless", "--seed", "5", "--window", "540x960", "--data-dir", (data / "data").string(),
                           "--assets", VELMORA_SOURCE_DIR "/assets", "--script", scriptFile.string()},
                          {"LANG=en_US.UTF-8"});
    }
    nlohmann::json State() { return nlohmann::json::parse(ReadText(data / "data/state.json")); }

    TempDir data{"velmora-castle"};
};

TEST_F(CastleProgramTest, FromTheFirstWinThroughTheMapToTheNextMissionAndBack) {
    std::string script = "wait 2\nexpect-scene MissionScene\n";
    for (int i = 0; i < 20; ++i) script += "key right\nframes 15\nkey enter\nwait 1.4\n";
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
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = State();
    EXPECT_TRUE(state["missions"]["k1m0p"]["isCompleted"]);
    EXPECT_FALSE(state["missions"].contains("k1m1p") && state["missions"]["k1m1p"]["isCompleted"].get<bool>());
    EXPECT_TRUE(state["characters"].contains("general")) << "met in the first mission";
}

TEST_F(CastleProgramTest, AMinionsRewardIsClaimedFromTheCollection) {
    data.Write("data/state.json",
               R"({"language":"English","missions":{"k1m0p":{"isCompleted":true,"winCount":1,"failCount":0}},)"
               R"("characters":{"goblin":{"nextBonusCount":12}}})");
    auto run = Run(
        "wait 2\nexpect-scene CastleScene\n"
        "click Building:Treas\nwait 1\n"  // the treasury is the goblin's: the collection opens at him
        "click Claim:goblin\nwait 0.5\n"
        "expect-text RewardCaption \"Your reward\"\n"
        "click ClaimButton\nwait 0.5\n"
        "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = State();
    EXPECT_EQ(state["characters"]["goblin"]["nextBonusCount"], 2);
    int stones = 0;
    for (auto& [type, count] : state["boosters"].items()) stones += count.get<int>();
    EXPECT_EQ(stones, 1) << state["boosters"].dump();
}

}  // namespace
}  // namespace velmora::testing
