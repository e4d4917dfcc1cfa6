// The development scene started directly picks its interface language as the
// preloader would, and writes nothing.

#include <gtest/gtest.h>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

// Every test gets its own temporary folder, because gtest builds a new fixture for each one. The
// script file sits at its root and the program's data in the "data" folder below it, so a test can
// fill or check that folder without meeting the script.
class MissionPartsProgramTest : public ::testing::Test {
protected:
    ProgramRun Run(const std::string& script, const std::vector<std::string>& environment) {
        fs::path scriptFile = data.Write("script.txt", script);
        return RunVelmora({"--headless", "--dev", "--scene", "MissionParts", "--data-dir", (data / "data").string(),
                           "--assets", VELMORA_SOURCE_DIR "/assets", "--script", scriptFile.string()},
                          environment);
    }
    TempDir data{"velmora-parts-program"};
};

// No state.json exists before this run, so the Russian captions can only come from LANG.
TEST_F(MissionPartsProgramTest, FreshStartUsesTheDeviceLanguage) {
    auto run = Run("frames 5\nexpect-text ClaimCaption Забрать\nexpect-text RewardCaption \"Ваша награда\"\nquit\n",
                   {"LANG=ru_RU.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(data / "data/state.json")) << "a development scene saves nothing";
}

TEST_F(MissionPartsProgramTest, StoredLanguageWinsAndTheProgressIsLeftAlone) {
    const std::string stored = R"({"language":"English","boosters":{"FearStone":2}})";
    data.Write("data/state.json", stored);
    // The locale is Russian on purpose: an English caption then proves that the stored language
    // was used and not the device's.
    auto run = Run("frames 5\nexpect-text ClaimCaption \"Take it\"\nkey up\nframes 5\nquit\n", {"LANG=ru_RU.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The text is compared byte for byte, so rewriting the file with equal values in another
    // layout would also fail.
    EXPECT_EQ(ReadText(data / "data/state.json"), stored);
}

TEST_F(MissionPartsProgramTest, AScriptBuysThroughTheShopAndOpensTheExitDialog) {
    const std::string stored = R"({"language":"English","boosters":{"MagicStone":2}})";
    data.Write("data/state.json", stored);
    // InStockCount shows x1, one less than the stored 2, after the first claim and Home. The two
    // Escapes must bring different questions: the first asks about the mission, the one after Stay
    // about the realm.
    auto run =
        Run("frames 5\nclick ClaimButton\nkey home\nframes 20\nexpect-text InStockCount x1\n"
            "click Buy:velmora.magic_stone\nframes 2\nexpect-text Price $0.99\nclick StoreConfirm\nframes 20\n"
            "expect-text BoosterReward x3\nclick ClaimButton\nframes 2\nclick CloseButton\nframes 30\n"
            "key escape\nframes 20\nexpect-text ExitCaption \"Abandon the mission?\"\nclick StayButton\nframes 20\n"
            "key escape\nframes 20\nexpect-text ExitCaption \"Leave the realm?\"\nquit\n",
            {"LANG=en_US.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadText(data / "data/state.json"), stored) << "the purchase stays in memory";
}

}  // namespace
}  // namespace velmora::testing
