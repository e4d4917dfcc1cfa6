// The first mission played by the real program from a first launch, headless,
// through the pointer and the keyboard as a player would.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Plays the first mission by feeding scripts of pointer and key commands to the real program, then
// judges the run from outside: by its exit code, the saved state.json and the recorded analytics
// events. The fixture gives its runs one seed, one window size and a data directory that belongs
// to the test. State and Events read what the program wrote there, so they come after Run has
// returned. The last test stands apart: it renames the mission's cards in a copy of the assets and
// plays that copy.
class MissionProgramTest : public ::testing::Test {
protected:
    ProgramRun Run(const std::string& script) {
        auto scriptFile = data.Write("script.txt", script);
        return RunVelmora({"--headless", "--seed", "3", "--window", "540x960", "--data-dir", (data / "data").string(),
                           "--assets", VELMORA_SOURCE_DIR "/assets", "--script", scriptFile.string()},
                          {"LANG=en_US.UTF-8"});
    }
    nlohmann::json State() { return nlohmann::json::parse(ReadText(data / "data/state.json")); }
    // The events the app-metrics stand-in received, by name.
    std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> events;
        // One JSON object per line, kept in file order, which the checks on the first and second
        // swipe rely on. A line that is not JSON makes parse throw, which fails the test.
        std::istringstream lines(ReadText(data / "data/analytics/app_metrics.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            auto event = nlohmann::json::parse(line);
            if (event.value("name", "") == name) events.push_back(event);
        }
        return events;
    }

    TempDir data{"velmora-mission"};
};

// At 540 × 960 the card rests at (270, 574): 1 pixel is 8/3 world units.
TEST_F(MissionProgramTest, ADragBelowTheThrowDistanceSpringsBackAndAThrowAnswers) {
    auto run =
        Run("wait 2\n"
            "expect-text MissionTitle \"The First Day of Darkness\"\n"
            "drag 270 574 320 574 0.3\n"  // 133 units: back to the middle
            "wait 1.5\n"
            "drag 270 574 360 580 0.3\n"  // 240 units to the right: the left answer
            "wait 1.5\n"
            "drag 270 574 170 570 0.3\n"  // to the left: the right answer
            "wait 1.5\n"
            "quit\n");
    // Zero also vouches for the script's own expect lines: an expectation that does not hold ends
    // the program with 1. The output is printed on failure because it names the script line.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto swipes = Events("card_swipe");
    // Three drags but two swipes: 50 pixels fall short of a throw, while 90 pixels (240 units) and
    // 100 pixels (about 267) are enough. The size is asserted because the indexing below is
    // unchecked.
    ASSERT_EQ(swipes.size(), 2u) << run.output;
    EXPECT_EQ(swipes[0]["parameters"]["cardId"]["text"], "k1m0p_01");
    // The side is that of the answer, not of the movement: the pointer went right, from 270 to
    // 360, and the event says left.
    EXPECT_EQ(swipes[0]["parameters"]["swipeSide"]["text"], "left");
    EXPECT_EQ(swipes[1]["parameters"]["cardId"]["text"], "k1m0p_02") << "the mission's cards come in order";
    EXPECT_EQ(swipes[1]["parameters"]["swipeSide"]["text"], "right");
    ASSERT_EQ(Events("mission_start").size(), 1u);
    EXPECT_EQ(Events("mission_start")[0]["parameters"]["missionId"]["text"], "k1m0p");
    EXPECT_EQ(Events("tutorial_start").size(), 1u) << "the hand shows with the first card only";
    EXPECT_EQ(State()["advertisingRewardSwipesCount"], 2);
}

TEST_F(MissionProgramTest, EscapeAsksBeforeLeavingAndTheShopSellsStones) {
    auto run =
        Run("wait 2.5\n"
            "key escape\n"
            "wait 0.5\n"
            "expect-text ExitCaption \"Leave the realm?\"\n"  // the first mission before its first win: the game
            "key escape\n"                                    // the back key closes it again
            "wait 1\n"
            "expect-scene MissionScene\n"
            "click ShopButton\n"
            "wait 1\n"
            "click Buy:velmora.magic_stone\n"
            "wait 0.5\n"
            "click StoreConfirm\n"
            "wait 1\n"
            "click ClaimButton\n"
            "wait 0.5\n"
            "key escape\n"  // closes the shop
            "wait 1\n"
            "key right\nframes 15\nkey enter\nwait 1.4\n"
            "expect-scene MissionScene\n"
            "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = State();
    EXPECT_EQ(state["boosters"]["MagicStone"], 3);
    EXPECT_EQ(state["advertisingRewardSwipesCount"], 1) << "the card still plays after the windows";
    // Enter throws the card once, at the end; the clicks and Escapes spent on the dialog and the
    // shop must not count as answers.
    EXPECT_EQ(Events("card_swipe").size(), 1u);
}

TEST_F(MissionProgramTest, TheExitDialogPlaysWithTheKeyboardAndTheCardKeepsItsKeys) {
    auto run =
        Run("wait 2.5\n"
            "key escape\n"
            "wait 0.5\n"
            "key tab\n"    // the focus comes in on Stay
            "key left\n"   // Leave
            "key right\n"  // Stay again
            "key enter\n"
            "wait 1\n"
            "expect-scene MissionScene\n"
            "key right\nframes 15\nkey enter\nwait 1.4\n"
            "expect-scene MissionScene\n"
            "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Enter is pressed twice but only the second press may throw: the first one chooses Stay in
    // the dialog. If the dialog kept the arrows after closing, the count would be 0.
    EXPECT_EQ(Events("card_swipe").size(), 1u) << "the arrows went back to the card";
}

TEST_F(MissionProgramTest, ASwipeTakesOverACardLeanedByAKey) {
    auto run =
        Run("wait 2.5\n"
            "key right\nframes 15\n"  // leaned, not thrown
            "swipe left\nwait 1.4\n"
            "expect-scene MissionScene\n"
            "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The lean and the swipe go opposite ways on the same card, and together they must make one
    // answer, neither lost nor counted twice.
    EXPECT_EQ(Events("card_swipe").size(), 1u);
}

TEST_F(MissionProgramTest, TheKeyboardReachesTheShopAndGivesTheCardItsKeysBack) {
    auto run =
        Run("wait 2.5\n"
            "key tab\nframes 2\n"  // the focus frame on the Boosters button
            "key enter\nwait 1\n"
            "click Buy:velmora.fear_stone\nwait 0.5\nclick StoreConfirm\nwait 1\n"
            "key enter\nwait 0.5\n"  // claims the reward
            "key escape\nwait 1\n"   // closes the shop
            "key tab\nframes 2\n"
            "key right\nframes 15\nkey enter\nwait 1.4\n"  // a card key takes the keys back to the card
            "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(State()["boosters"]["FearStone"], 3);
    // The last Tab puts the focus on a button again, so Enter alone would press that button. The
    // right arrow has to move the keys to the card first for this swipe to happen.
    EXPECT_EQ(Events("card_swipe").size(), 1u);
}

TEST_F(MissionProgramTest, TheWrongAnswersLoseTheFirstMissionAndGoStraightToTheCastle) {
    std::string script = "wait 2\n";
    // Each round leans the card, gives it 15 frames to get there, throws it with Enter and leaves
    // 1.4 seconds for the next card.
    for (int i = 0; i < 16; ++i) script += "key left\nframes 15\nkey enter\nwait 1.4\n";
    script += "expect-scene CastleScene\nquit\n";
    auto run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = State();
    EXPECT_EQ(state["missions"]["k1m0p"]["failCount"], 1);
    // The flag has to be present as a boolean: a missing key would read as null, and its
    // conversion to bool throws instead of passing for false.
    EXPECT_FALSE(state["missions"]["k1m0p"]["isCompleted"]);
    auto fails = Events("mission_fail");
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0]["parameters"]["missionId"]["text"], "k1m0p");
    EXPECT_EQ(Events("mission_win").size(), 0u);
    // The number of cards played before the loss is left open, so this holds no fixed 16; it only
    // requires the events and the saved counter to agree.
    EXPECT_EQ(Events("card_swipe").size(), static_cast<std::size_t>(state["advertisingRewardSwipesCount"]));
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// The screen knows only the special card ids: the first mission plays the same
// with every one of its own cards renamed.
TEST(MissionOnOtherContent, TheFirstMissionPlaysWithItsCardsRenamed) {
    TempDir data{"velmora-other-content"};
    fs::path assets = data / "assets";
    // The tables are rewritten below, so the test works on a copy and leaves the source tree's
    // assets as they are.
    fs::copy(VELMORA_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    int renamed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".csv") continue;
        std::string text = ReadText(entry.path());
        // "k1m0p_01" becomes "dawn_of_night_01". The underscore in the pattern spares the bare
        // mission id "k1m0p", which the checks at the end still use. Searching again from the same
        // place can't loop for ever, since the new text doesn't contain the old prefix.
        for (std::size_t at = text.find("k1m0p_"); at != std::string::npos; at = text.find("k1m0p_", at)) {
            text.replace(at, 6, "dawn_of_night_");
            ++renamed;
        }
        std::ofstream(entry.path(), std::ios::binary) << text;
    }
    // Guards against an empty test: if the tables stopped using this prefix, nothing would be
    // renamed and the run would prove nothing.
    ASSERT_GT(renamed, 20);
    // The content tool checks the renamed tables first, so a broken reference shows up here and
    // not as a puzzling failure in the middle of the mission.
    auto check = RunProgram(VELMORA_CONTENT_TOOL, {"check", "--assets", assets.string()});
    ASSERT_EQ(check.exitCode, 0) << check.output;

    std::string script = "wait 2\nexpect-scene MissionScene\n";
    // Enter also claims the reward windows on the way.
    for (int i = 0; i < 20; ++i) script += "key right\nframes 15\nkey enter\nwait 1.4\n";
    script += "wait 1\nexpect-scene CastleScene\nquit\n";
    auto scriptFile = data.Write("script.txt", script);
    auto run = RunVelmora({"--headless", "--seed", "3", "--data-dir", (data / "data").string(), "--assets",
                           assets.string(), "--script", scriptFile.string()},
                          {"LANG=en_US.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = nlohmann::json::parse(ReadText(data / "data/state.json"));
    EXPECT_TRUE(state["missions"]["k1m0p"]["isCompleted"]);
    EXPECT_EQ(run.output.find("Content error"), std::string::npos) << run.output;
    std::string events = ReadText(data / "data/analytics/app_metrics.jsonl");
    // This is a plain text search, so it depends on the record's exact spelling: no spaces, the
    // name followed directly by the parameters, and missionId first among them.
    EXPECT_NE(events.find("\"name\":\"mission_win\",\"parameters\":{\"missionId\":{\"text\":\"k1m0p\"}"),
              std::string::npos);
    EXPECT_NE(events.find("\"cardId\":{\"text\":\"dawn_of_night_01\"}"), std::string::npos)
        << "the swipes name the renamed cards";
}

}  // namespace
}  // namespace velmora::testing
