// The simulator and the game agree: the same seed and throws, played by a
// headless game script and by the simulator's replay, end on the same card
// with the same parameters (the game runs into the mission with no data folder
// given, so it starts from the simulator's progress). Also: a simulation leaves
// the shared catalog as it found it.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "SimCatalog.h"
#include "Simulation.h"
#include "engine/Log.h"
#include "integration/program.h"
#include "progress/DataProgress.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

using testing_support::TempDir;

class GameAgreementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetStderrLevel(engine::LogLevel::Exception);
        catalog = SimCatalog::Load(VELMORA_SOURCE_DIR "/assets");
    }
    static void TearDownTestSuite() { catalog.reset(); }
    static std::unique_ptr<SimCatalog> catalog;
};
std::unique_ptr<SimCatalog> GameAgreementTest::catalog;

TEST_F(GameAgreementTest, AReplayEndsOnTheGamesCardAndParameters) {
    // Missions of each kingdom, each from the progress of a player who won the ones before.
    const std::vector<std::tuple<std::string, std::uint64_t, std::string>> cases{
        {"k1m0p", 7, "left right right left left right left right left left right right left right"},
        {"k1m2p", 11, "right right left right left left right left right right left left right left"},
        {"k2m3p", 3, "left left right right left right left right right left right left left right"},
        {"k3m4p", 42, "right left left right right left right right left right left left right left"},
    };
    for (const auto& [missionId, seed, throws] : cases) {
        Mission* mission = catalog->FindMission(missionId);
        ASSERT_NE(mission, nullptr) << missionId;
        // The longest prefix of the throws that leaves the mission running, so the game can be asked.
        std::vector<std::string> words;
        for (std::size_t at = 0; at < throws.size();) {
            std::size_t end = throws.find(' ', at);
            if (end == std::string::npos) end = throws.size();
            words.push_back(throws.substr(at, end - at));
            at = end + 1;
        }
        RunRecord record;
        std::string script;
        bool advertised = false;
        for (std::size_t n = words.size(); n > 0; --n) {
            script.clear();
            for (std::size_t i = 0; i < n; ++i) script += "swipe " + words[i] + "\n";
            SimOptions options;
            options.runs = 1;
            options.seed = seed;
            options.policy = PolicyKind::replay;
            options.replay = ParseReplay(script);
            MissionTally tally = Simulate(*catalog, {mission}, options).at(0);
            record = tally.records.at(0);
            advertised = tally.rewardAdCards + tally.rescueAdCards > 0;
            if (record.end == RunEnd::stopped) break;
        }
        ASSERT_EQ(record.end, RunEnd::stopped) << missionId << ": every prefix ends the mission";
        ASSERT_GE(record.swipes, 5) << missionId;

        // Without --data-dir the game plays the mission from the simulator's start progress.
        TempDir data("velmora-sim-agreement");
        // A video the last answer started plays out before the next card (a swipe waits for it, a check does not).
        if (advertised) script += "wait 6\n";
        script += "expect-card " + record.card + "\n";
        for (const auto& [parameter, value] : record.parameters) {
            script += "expect-param " + parameter + " " + std::to_string(value) + "\n";
        }
        auto scriptFile = data.Write("script.txt", script);
        auto run = RunVelmora({"--headless", "--dev", "--seed", std::to_string(seed), "--mission", missionId,
                               "--assets", VELMORA_SOURCE_DIR "/assets", "--script", scriptFile.string()},
                              {"LANG=en_US.UTF-8"}, std::chrono::seconds(120));
        EXPECT_EQ(run.exitCode, 0) << missionId << " after " << record.swipes << " swipes on " << record.card << ":\n"
                                   << script << run.output;
    }
}

TEST_F(GameAgreementTest, ASimulationOnManyThreadsLeavesTheCatalogUnchanged) {
    auto snapshot = [] {
        std::vector<std::tuple<std::string, std::int32_t, std::size_t, std::size_t>> cards;
        for (Mission* mission : catalog->Missions()) {
            for (const std::string& deck : {mission->name, mission->bonusDeckId, std::string("start")}) {
                for (const Card* card : catalog->Deck(deck)) {
                    cards.emplace_back(card->name, card->percentAppearing, card->leftChoices.size(),
                                       card->rightChoices.size());
                }
            }
        }
        return cards;
    };
    auto before = snapshot();
    SimOptions options;
    options.runs = 200;
    options.threads = 6;
    options.policy = PolicyKind::careful;
    options.boosters = {{BoosterType::PhilosophicalStone, 1}, {BoosterType::MagicStone, 2}};
    options.failsBefore = 4;  // rescue cards come too
    auto tallies = Simulate(*catalog, catalog->Missions(), options);
    EXPECT_EQ(snapshot(), before);
    std::uint64_t rescues = 0;
    for (const auto& tally : tallies) rescues += tally.rescueAdCards;
    EXPECT_GT(rescues, 0u) << "the rescue path ran";
}

}  // namespace
}  // namespace velmora::testing
