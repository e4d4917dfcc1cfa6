// The mission's script commands on a real first launch: swipes wait for the
// card by themselves, and the expectations read the live mission.

#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

// Checks the script commands themselves by running the real program and comparing its exit code
// and output with what each script should give. The scripts have no quit: a run whose commands all
// succeed ends with 0 by itself. An expectation or command that fails during play ends it with 1,
// and a wrong argument with 2. Tests that run several scripts clear the data directory between
// them, so one case's progress doesn't reach the next.
class MissionScriptProgramTest : public ::testing::Test {
protected:
    ProgramRun Run(const std::string& script, const std::string& window = "540x960") {
        fs::path scriptFile = data.Write("script.txt", script);
        return RunVelmora({"--headless", "--seed", "1", "--data-dir", (data / "data").string(), "--assets",
                           VELMORA_SOURCE_DIR "/assets", "--window", window, "--script", scriptFile.string()},
                          {"LANG=en_US.UTF-8"});
    }
    TempDir data{"velmora-mission-script"};
};

TEST_F(MissionScriptProgramTest, SwipesNeedNoWaitsOnAFirstLaunch) {
    auto run =
        Run("swipe right\nexpect-card k1m0p_02\nswipe right\nswipe right\nexpect-scene MissionScene\n"
            "expect-card k1m0p_t01\nexpect-param money 5\nexpect-param might 5\nexpect-booster MagicStone 0\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The saved counter confirms that three separate cards were answered, although the script has
    // no wait between the swipes.
    EXPECT_EQ(nlohmann::json::parse(ReadText(data / "data/state.json"))["advertisingRewardSwipesCount"], 3)
        << "three swipes resolved";
}

// A script may begin with a command that needs the start-up: it waits for it,
// as a swipe waits for its card, and its own failure still ends the run at once.
TEST_F(MissionScriptProgramTest, CommandsThatNeedTheStartUpWaitForIt) {
    struct Case {
        const char* stored;  // state.json, or none for a first launch
        const char* script;
        int exitCode;
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, "start-mission k1m1p\nwait 1\nexpect-card k1m1p_01\n", 0, ""},
        {R"({"language":"English","boosters":{"MagicStone":2}})", "expect-booster MagicStone 2\n", 0, ""},
        {nullptr, "start-mission k9m9p\n", 1, "script.txt:1: start-mission: no mission 'k9m9p'"},
    };
    for (const Case& c : cases) {
        // The old data goes before the stored state is written; the other way round the state
        // would be deleted too, and without clearing, the next case would be no first launch.
        fs::remove_all(data / "data");
        if (c.stored) data.Write("data/state.json", c.stored);
        auto run = Run(c.script);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
}

// The PNG's size from its header (big-endian width and height after the signature).
std::pair<int, int> PngSize(const fs::path& file) {
    std::string bytes = ReadText(file);
    // The signature (8 bytes), the chunk's length (4) and its type (4) put the width at byte 16
    // and the height at byte 20, so 24 bytes are needed. A shorter file gives 0 × 0, which matches
    // no window tested.
    if (bytes.size() < 24) return {0, 0};
    // The casts matter for bytes from 0x80 up: 720 is 00 00 02 D0, and 2 × 256 + 208 gives 720,
    // while a signed D0 would be -48 and spoil the upper bits.
    auto at = [&](std::size_t i) {
        return (static_cast<unsigned char>(bytes[i]) << 24) | (static_cast<unsigned char>(bytes[i + 1]) << 16) |
               (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
    };
    return {at(16), at(20)};
}

TEST_F(MissionScriptProgramTest, TheMissionPlaysInWindowsOfEveryShape) {
    for (auto [window, w, h] :
         {std::tuple{"360x640", 360, 640}, std::tuple{"1280x720", 1280, 720}, std::tuple{"800x800", 800, 800}}) {
        fs::remove_all(data / "data");
        const fs::path shot = data / (std::string(window) + ".png");
        auto run = Run("swipe right\nswipe left\nexpect-card k1m0p_03\nscreenshot " + shot.string() + "\n", window);
        EXPECT_EQ(run.exitCode, 0) << window << ": " << run.output;
        EXPECT_EQ(PngSize(shot), std::make_pair(w, h)) << "the screenshot shows the whole window";
    }
}

TEST_F(MissionScriptProgramTest, AFailedExpectationNamesTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"swipe left\nexpect-card k1m0p_01\n", "script.txt:2: expect-card: expected card 'k1m0p_01', got 'k1m0p_02'"},
        {"swipe left\n\nexpect-param money 7\n", "script.txt:3: expect-param: money: expected 7, got 5"},
        {"expect-booster FearStone 2\n", "script.txt:1: expect-booster: FearStone: expected 2, got 0"},
        {"expect-card k1m0p_01\n", "script.txt:1: expect-card: no mission is running ('Prepreloader' is loaded)"},
    };
    for (auto [script, reason] : cases) {
        fs::remove_all(data / "data");
        auto run = Run(script);
        EXPECT_EQ(run.exitCode, 1) << script;
        EXPECT_NE(run.output.find(reason), std::string::npos) << run.output;
    }
    auto refused = Run("expect-param gold 5\n");
    // The code is 2 and not 1 because the script itself is wrong: no state of the game could make
    // this parameter name valid.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.output.find("script.txt:1: expect-param: 'gold' is not money, fear, magic or might"),
              std::string::npos)
        << refused.output;
}

}  // namespace
}  // namespace velmora::testing
