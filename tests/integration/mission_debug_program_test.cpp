// The mission debug panel in the real program, clicked through by name from a
// script as a tester would: what it changes reaches the mission and the
// progress file. (The debug build runs as a development build with or without
// --dev; the mission tests show that other builds have no panel.)

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

class MissionDebugProgramTest : public ::testing::Test {
protected:
    ProgramRun Run(const std::string& script) {
        fs::path scriptFile = data.Write("script.txt", script);
        return RunVelmora({"--headless", "--dev", "--seed", "1", "--data-dir", (data / "data").string(), "--assets",
                           VELMORA_SOURCE_DIR "/assets", "--window", "1080x1920", "--script", scriptFile.string()},
                          {"LANG=en_US.UTF-8"});
    }
    TempDir data{"velmora-mission-debug"};
};

TEST_F(MissionDebugProgramTest, ATesterClicksThroughThePanelByName) {
    auto run = Run(R"(swipe right
click debug/toggle
expect-text debug/swipes-text Реклама каждые 5
expect-text debug/param/money/amount 5
click debug/param/money/minus
expect-param money 4
expect-text debug/param/money/amount 4
click debug/booster/Oracle/plus
expect-booster Oracle 1
expect-text debug/booster/Oracle/amount 1
click debug/swipes-field
key backspace
type 12
click debug/swipes-apply
expect-text debug/swipes-field 12
scroll -20 540 900
click debug/language
expect-text debug/language Сменить язык на английский
click debug/card-id
type k1m0p_05
click debug/card-add
expect-card debug_card
click debug/toggle
swipe left
expect-card k1m0p_05
expect-param money 4
click debug/win
wait 1
click ClaimButton
wait 3
expect-scene CastleScene
)");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto saved = nlohmann::json::parse(ReadText(data / "data/state.json"));
    EXPECT_EQ(saved["advertisingRewardSwipesCount"], 13) << "12 applied, then one more swipe";
    EXPECT_EQ(saved["language"], "Russian");
    EXPECT_EQ(saved["missions"]["k1m0p"]["isCompleted"], true) << saved.dump();
}

// A content writer opens a later mission at once and drives it from the panel.
TEST_F(MissionDebugProgramTest, AMissionOpenedDirectlyTakesTheForcedCardAndParameters) {
    fs::path scriptFile = data.Write("script.txt", R"(wait 2
expect-scene MissionScene
expect-card k1m1p_01
click debug/toggle
click debug/param/fear/plus
click debug/param/fear/plus
expect-param fear 7
click debug/card-id
type k1m1p_02
click debug/card-add
click debug/toggle
swipe right
expect-card k1m1p_02
expect-param fear 7
)");
    auto run =
        RunVelmora({"--headless", "--dev", "--mission", "k1m1p", "--seed", "1", "--data-dir", (data / "data").string(),
                    "--assets", VELMORA_SOURCE_DIR "/assets", "--window", "1080x1920", "--script", scriptFile.string()},
                   {"LANG=en_US.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace velmora::testing
