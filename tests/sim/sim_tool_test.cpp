// The velmora-sim program: its flags, its JSON, and the exit status CI relies on.

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

const std::string kFixture = VELMORA_SOURCE_DIR "/tests/sim/fixtures/coin";

// Puts the common flags in front of the test's own. The limit of 40 swipes lets runs of m2, whose
// card only leads to itself, come to an end.
ProgramRun Sim(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--assets", kFixture, "--swipe-limit", "40"});
    return RunProgram(VELMORA_SIM_TOOL, arguments, {}, std::chrono::seconds(60));
}

// Exit status 3 means that some mission was won in none of its runs. Careful play wins m1, so m1
// alone gives 0, while "all" brings in m2, which can't be won.
TEST(SimToolTest, FailsWhenAMissionCanNoLongerBeWon) {
    auto winnable = Sim({"--mission", "m1", "--runs", "200", "--policy", "careful", "--fail-if-unwinnable"});
    EXPECT_EQ(winnable.exitCode, 0) << winnable.output;
    auto loop = Sim({"--mission", "all", "--runs", "20", "--policy", "careful", "--fail-if-unwinnable"});
    EXPECT_EQ(loop.exitCode, 3);
    EXPECT_NE(loop.output.find("mission m2 was won in none of its 20 runs"), std::string::npos) << loop.output;
    // The message must name only the mission at fault, so m1, won in the same call, may not appear
    // in it.
    EXPECT_EQ(loop.output.find("mission m1 was won"), std::string::npos) << loop.output;
}

TEST(SimToolTest, PrintsTheReportAsJson) {
    auto run = Sim({"--mission", "m1", "--runs", "100", "--threads", "3", "--seed", "9", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto report = nlohmann::json::parse(run.output);
    // No policy is passed, so this is the default.
    EXPECT_EQ(report["policy"], "random");
    EXPECT_EQ(report["seed"], 9);
    ASSERT_EQ(report["missions"].size(), 1u);
    const auto& mission = report["missions"][0];
    EXPECT_EQ(mission["runs"], 100);
    // On m1 either answer leads to an end well before the swipe limit, so wins and failures add up
    // to all 100 runs.
    EXPECT_EQ(mission["win"]["count"].get<int>() + mission["fail"]["count"].get<int>(), 100);
}

TEST(SimToolTest, AReportOfManyMissionsListsTheFirstAndCountsTheRest) {
    testing_support::TempDir folder{"velmora-sim-many"};
    std::filesystem::copy(kFixture, folder.path(), std::filesystem::copy_options::recursive);
    // Missions without cards of their own: each run ends at once, on the empty deck.
    std::string missions = testing_support::ReadText(folder / "Content/Tables/missions.csv");
    // The rows are added straight to the text of the table, so the fixture's file has to end in a
    // line break, or x0 would run into its last row.
    for (int i = 0; i < 300; ++i)
        missions += "x" + std::to_string(i) + ",x" + std::to_string(i) + ",none,0,0,0,kk,general,battle,X,X\n";
    // Overwrites the copy in the temporary folder, and the shared fixture stays as it is for the
    // other tests.
    folder.Write("Content/Tables/missions.csv", missions);
    // Not through Sim, which would pass the fixture's own folder as the assets.
    auto run = RunProgram(VELMORA_SIM_TOOL,
                          {"--assets", folder.path().string(), "--swipe-limit", "40", "--mission", "all", "--runs", "2",
                           "--json", "--fail-if-unwinnable"},
                          {}, std::chrono::seconds(120));
    EXPECT_EQ(run.exitCode, 3);
    // The output holds the list of unwon missions besides the JSON. The cut keeps everything up to
    // the last closing brace that ends a line, and the next line drops what stands before the
    // first opening one.
    const auto json = run.output.substr(0, run.output.rfind("}\n") + 1);
    const auto report = nlohmann::json::parse(json.substr(json.find('{')));
    EXPECT_EQ(report["missions"].size(), 200u);
    // The 300 added missions and the fixture's three make 303. The report lists 200 and only
    // counts the other 103.
    EXPECT_EQ(report["missionsNotListed"], 103);
    EXPECT_NE(run.output.find("and 281 more missions won in none of their runs"), std::string::npos);
}

TEST(SimToolTest, AlwaysLeftIsAPolicyByName) {
    auto run = Sim({"--mission", "m1", "--runs", "50", "--policy", "left", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto report = nlohmann::json::parse(run.output);
    EXPECT_EQ(report["policy"], "left");
    // The left answer of m1 empties the treasury, so all 50 runs fail whatever the seed.
    EXPECT_EQ(report["missions"][0]["fail"]["count"], 50);
}

TEST(SimToolTest, ReplaysAGameScript) {
    testing_support::TempDir folder("velmora-sim-tool");
    // A card thrown to the left gives the right answer, which wins m1. The second swipe answers
    // the m1_win card and ends the run, hence two swipes. The expect-card line is for the game and
    // is skipped by the replay.
    auto script = folder.Write("play.txt", "swipe left\nexpect-card m1_win\nswipe right\n");
    auto run = Sim({"--mission", "m1", "--policy", "replay", script.string(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto report = nlohmann::json::parse(run.output);
    const auto& record = report["missions"][0]["records"][0];
    EXPECT_EQ(record["end"], "win");
    EXPECT_EQ(record["card"], "m1_win");
    EXPECT_EQ(record["swipes"], 2);
    EXPECT_EQ(record["score"], 1);
}

// Wrong arguments exit with 2, which a CI job can tell from the 3 of an unwinnable mission. Sim
// adds only valid flags, so the arguments of the case are the sole cause of the refusal.
TEST(SimToolTest, RefusesWrongArguments) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--policy", "lucky"}, "--policy: 'lucky' is not random, careful, greedy-score, left, right or replay"},
        {{"--policy", "replay"}, "--policy replay wants the file of sides"},
        {{"--policy", "careful", "x.txt"}, "--policy careful takes no file"},
        {{"--mission", "k9"}, "--mission: the content has no mission 'k9'"},
        {{"--ads", "sometimes"}, "--ads: 'sometimes' is not watched, failed, closed or unavailable"},
        {{"--boosters", "GoldStone=1"}, "--boosters: 'GoldStone' is no booster type"},
        {{"--boosters", "Oracle=-1"}, "--boosters: 'Oracle=-1' wants a count from 0"},
        {{"--language", "Klingon"}, "--language: 'Klingon' is no language name"},
        {{"--language", "English"}, "--language: the content has no data set for English"},
    };
    for (const auto& [arguments, message] : cases) {
        auto run = Sim(arguments);
        EXPECT_EQ(run.exitCode, 2) << message;
        // Searches for the message instead of comparing the whole output, so other text may stand
        // around it.
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace velmora::testing
