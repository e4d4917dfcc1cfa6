// The balance simulator on a fixture whose outcome is known: mission m1 has
// one card whose left answer empties the treasury and whose right answer wins;
// mission m2 leads to a card that only leads to itself; mission m3 asks "are
// you sure?" and one answer leads to a failure card, the other to the win.

#include "Simulation.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "SimCatalog.h"
#include "SimReport.h"
#include "engine/Log.h"
#include "mission/MissionRules.h"

namespace velmora::testing {
namespace {

class SimulationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetStderrLevel(engine::LogLevel::Exception);
        catalog = SimCatalog::Load(VELMORA_SOURCE_DIR "/tests/sim/fixtures/coin");
    }
    static void TearDownTestSuite() { catalog.reset(); }

    static MissionTally Run(const std::string& mission, PolicyKind policy, std::uint64_t runs = 400,
                            unsigned threads = 3) {
        SimOptions options;
        options.runs = runs;
        options.threads = threads;
        options.policy = policy;
        options.swipeLimit = 60;
        auto tallies = Simulate(*catalog, {catalog->FindMission(mission)}, options);
        return tallies.at(0);
    }

    static std::unique_ptr<SimCatalog> catalog;
};
std::unique_ptr<SimCatalog> SimulationTest::catalog;

TEST_F(SimulationTest, CarefulAlwaysWinsWhereRandomLosesAboutHalf) {
    MissionTally careful = Run("m1", PolicyKind::careful);
    EXPECT_EQ(careful.runs, 400u);
    EXPECT_EQ(careful.wins, 400u);
    EXPECT_EQ(careful.endings, (std::map<std::string, std::uint64_t>{{"m1_win", 400}}));
    EXPECT_TRUE(careful.limitCards.empty());

    MissionTally random = Run("m1", PolicyKind::random);
    EXPECT_EQ(random.wins + random.fails, 400u);
    EXPECT_GT(random.wins, 160u);
    EXPECT_LT(random.wins, 240u);
    // A lost run went through the treasury's limit card, which ends it.
    EXPECT_EQ(random.endings, (std::map<std::string, std::uint64_t>{{"m1_win", random.wins}, {"t1", random.fails}}));
    EXPECT_EQ(random.limitCards, (std::map<std::string, std::uint64_t>{{"t1", random.fails}}));
    // Every run: the mission card, then the win or the limit card.
    EXPECT_EQ(random.MeanSwipes(), 2.0);
    EXPECT_EQ(random.SwipeQuantile(0.9), 2);
}

// The flasks don't move on a warning card; the failure card its answer leads to
// is what a reader, and careful, sees.
TEST_F(SimulationTest, CarefulAvoidsTheAnswerThatLeadsToAFailureCard) {
    MissionTally careful = Run("m3", PolicyKind::careful);
    EXPECT_EQ(careful.wins, 400u);
    EXPECT_EQ(careful.endings, (std::map<std::string, std::uint64_t>{{"m3_win", 400}}));

    MissionTally random = Run("m3", PolicyKind::random);
    EXPECT_GT(random.wins, 160u);
    EXPECT_LT(random.wins, 240u);
    EXPECT_EQ(random.endings,
              (std::map<std::string, std::uint64_t>{{"m3_win", random.wins}, {"m3_fail", random.fails}}));
}

// A player who answers by habit: on m1 the left answer empties the treasury and
// on m3 it sends the failure card, so always-left loses both and always-right wins.
TEST_F(SimulationTest, LeftAndRightAlwaysTakeThatAnswer) {
    const std::vector<std::tuple<std::string, PolicyKind, std::uint64_t, std::map<std::string, std::uint64_t>>> cases{
        {"m1", PolicyKind::left, 0, {{"t1", 400}}},
        {"m1", PolicyKind::right, 400, {{"m1_win", 400}}},
        {"m3", PolicyKind::left, 0, {{"m3_fail", 400}}},
        {"m3", PolicyKind::right, 400, {{"m3_win", 400}}},
    };
    for (const auto& [mission, policy, wins, endings] : cases) {
        MissionTally tally = Run(mission, policy);
        EXPECT_EQ(tally.wins, wins) << mission << " " << PolicyName(policy);
        EXPECT_EQ(tally.fails, 400u - wins) << mission << " " << PolicyName(policy);
        EXPECT_EQ(tally.endings, endings) << mission << " " << PolicyName(policy);
    }
}

TEST_F(SimulationTest, TheReportNamesTheDecksCardsNoRunShowed) {
    auto report = ReportJson({Run("m1", PolicyKind::random)}, SimOptions{});
    const auto& mission = report["missions"][0];
    EXPECT_EQ(mission["mission"], "m1");
    EXPECT_EQ(mission["neverSeen"], nlohmann::ordered_json::array({"m1_spare"}));
    double low = mission["win"]["low95"], rate = mission["win"]["rate"], high = mission["win"]["high95"];
    EXPECT_LT(low, rate);
    EXPECT_LT(rate, high);
}

TEST_F(SimulationTest, AMissionThatNeverEndsStopsAtTheSafetyLimit) {
    MissionTally loop = Run("m2", PolicyKind::random, 50);
    EXPECT_EQ(loop.limits, 50u);
    EXPECT_EQ(loop.wins + loop.fails, 0u);
    EXPECT_EQ(loop.swipes, 50u * 60u);
    EXPECT_EQ(loop.SwipeQuantile(0.9), 0) << "no run ended";
}

TEST_F(SimulationTest, BoostersAndStartingFailuresComeFromTheOptions) {
    // A money stone saves the treasury once: its save card comes, and then the
    // mission card's draw is gone, so the general deck goes on.
    SimOptions options;
    options.runs = 1;
    options.threads = 1;
    options.policy = PolicyKind::replay;
    options.replay = ParseReplay("right\nright\n");  // the left answer: money 5 - 5
    options.boosters = {{BoosterType::MoneyStone, 1}};
    MissionTally tally = Simulate(*catalog, {catalog->FindMission("m1")}, options).at(0);
    EXPECT_EQ(tally.stonesUsed, (std::map<std::string, std::uint64_t>{{"MoneyStone", 1}}));
    ASSERT_EQ(tally.records.size(), 1u);
    EXPECT_EQ(tally.records.at(0).end, RunEnd::stopped);
    EXPECT_EQ(tally.records.at(0).parameters.at("money"), MissionRules::DefaultValue);
}

TEST_F(SimulationTest, TotalsDoNotDependOnTheThreadCount) {
    auto report = [](unsigned threads) {
        SimOptions options;
        options.runs = 300;
        options.threads = threads;
        auto tallies = Simulate(*catalog, catalog->Missions(), options);
        return ReportJson(tallies, options).dump();
    };
    const std::string one = report(1);
    EXPECT_EQ(report(2), one);
    EXPECT_EQ(report(7), one);
}

TEST_F(SimulationTest, AMissionStartsWithTheEarlierOnesWonButHoldsNoRecordOfThem) {
    // Their records, which no run reads, would make the starts of many missions
    // grow as the square of their number.
    const Mission* last = catalog->Missions().back();
    EXPECT_EQ(catalog->StartProgress(*last).missions.size(), 0u);
}

TEST(ReplayTest, ReadsThrowsAsTheGameScriptWritesThem) {
    const std::vector<std::pair<std::string, std::vector<Side>>> cases{
        {"left\nright\n", {Side::right, Side::left}},
        {"l r R L", {Side::right, Side::left, Side::left, Side::right}},
        {"swipe left\nexpect-card k1\n# a comment right\n\nswipe right # thrown right\n", {Side::right, Side::left}},
        {"wait 2\r\nswipe left\r\n", {Side::right}},
        {"", {}},
    };
    for (const auto& [text, sides] : cases) EXPECT_EQ(ParseReplay(text), sides) << text;
    try {
        ParseReplay("left\nleft up\n");
        FAIL() << "a word that is no direction";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "line 2: 'up' is not left or right");
    }
}

TEST(WilsonIntervalTest, MatchesKnownIntervals) {
    const std::vector<std::tuple<std::uint64_t, std::uint64_t, double, double>> cases{
        {0, 10, 0.0, 0.2775}, {5, 10, 0.2366, 0.7634}, {10, 10, 0.7225, 1.0}, {50, 100, 0.4038, 0.5962}};
    for (auto [k, n, low, high] : cases) {
        auto [l, h] = WilsonInterval(k, n);
        EXPECT_NEAR(l, low, 1e-4) << k << "/" << n;
        EXPECT_NEAR(h, high, 1e-4) << k << "/" << n;
    }
    EXPECT_EQ(WilsonInterval(0, 0), (std::pair<double, double>{0.0, 0.0}));
}

}  // namespace
}  // namespace velmora::testing
