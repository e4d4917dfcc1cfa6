// Development start-up into a mission (--dev --mission) and the content reload
// while the game runs: the real program, headless, on a copy of the assets that
// the test edits as an editor would (a temporary file renamed over the table).

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

// Covers starting straight in a mission and reloading content while the game runs. The first two
// tests go through tables of flags and scripts, each run to its end under a time limit. The
// fixture's tests instead keep a game in the background and work in step with it: the script takes
// a screenshot when it is ready, the test sees the file, edits a table, and the script's
// wait-reload picks up the result. The script makes the checks on the screen, so the test mostly
// needs the exit code and the log.
TEST(MissionFlagProgramTest, OpensTheMissionOrSaysWhyNot) {
    TempDir dir{"velmora-mission-flag"};
    // Written beside the data directory, not inside it, so the clearing before each case leaves
    // the script in place.
    const fs::path script = dir.Write("script.txt", "wait 2\nexpect-scene MissionScene\nexpect-card k2m1p_01\n");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {"a new player goes straight into the mission",
         {"--dev", "--mission", "k2m1p", "--script", script.string()},
         0,
         ""},
        {"an unknown id lists the missions",
         {"--dev", "--mission", "k9m9p", "--frames", "600"},
         2,
         "no mission 'k9m9p'; the missions are: k1m0p, k1m1p, k1m2p"},
        {"without --dev", {"--mission", "k2m1p", "--frames", "10"}, 2, "--mission needs --dev"},
        {"with --scene", {"--dev", "--mission", "k2m1p", "--scene", "gallery"}, 2, "can't go with --scene"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "data");
        std::vector<std::string> arguments{"--headless", "--data-dir", (dir / "data").string(), "--assets", kAssets};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The last case has neither a script nor a frame count to end it. Should the flags be
        // accepted after all, the time limit turns an endless game into a failed check.
        auto run = RunVelmora(arguments, {"LANG=en_US.UTF-8"}, std::chrono::seconds(60));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << c.what << "\n" << run.output;
    }
}

TEST(ReloadScriptProgramTest, WaitReloadIsCheckedAndNeedsDev) {
    TempDir dir{"velmora-wait-reload"};
    struct Case {
        const char* script;
        bool dev;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {"wait-reload soon\n", true, 2, "script.txt:1: wait-reload: 'soon' is neither loaded, refused nor a time"},
        {"wait-reload 5 loaded\n", true, 2, "script.txt:1: wait-reload: the time comes last"},
        {"wait-reload loaded 1 2\n", true, 2, "script.txt:1: wait-reload: too many arguments"},
        // A development build without the flag watches nothing.
        {"wait 1\nwait-reload 1\n", false, 1, "script.txt:2: wait-reload: content changes are not being watched"},
        {"wait 1\nwait-reload 1\n", true, 1, "script.txt:2: wait-reload: no content reload happened"},
        {"wait 1\nexpect-reload-error x\n", true, 1, "script.txt:2: expect-reload-error: no content errors are shown"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "data");
        // Rewritten for each case under the same name, since the expected messages quote
        // "script.txt" and the line.
        const fs::path script = dir.Write("script.txt", c.script);
        std::vector<std::string> arguments{"--headless", "--data-dir", (dir / "data").string(), "--assets",
                                           kAssets,      "--script",   script.string()};
        if (c.dev) arguments.push_back("--dev");
        auto run = RunVelmora(arguments, {"LANG=en_US.UTF-8"}, std::chrono::seconds(60));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script << "\n" << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << c.script << "\n" << run.output;
    }
}

class ReloadProgramTest : public ::testing::Test {
protected:
    // Each test gets a fresh copy of the assets, so its edits reach neither the source tree nor
    // another test.
    void SetUp() override { fs::copy(kAssets, assets, fs::copy_options::recursive); }

    // Waits for a file the script writes (a screenshot) to tell the game is ready.
    bool WaitFor(const fs::path& file) {
        // A steady clock keeps the 60 seconds right even if the system time is changed meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(file)) {
            // Gives up as soon as the game has exited, so a script that failed early is reported
            // at once and not after the full minute. The null check covers a test that hasn't
            // called Start.
            if (std::chrono::steady_clock::now() > end || !game || !game->Running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Replaces text in a table the way editors save: a new file renamed over it.
    void Edit(const std::string& table, const std::string& from, const std::string& to) {
        const fs::path file = assets / table;
        std::string text = ReadText(file);
        const auto at = text.find(from);
        // A failure here leaves Edit but not the calling test. It means that the shipped table no
        // longer holds the text the test wants to replace.
        ASSERT_NE(at, std::string::npos) << from << " in " << table;
        text.replace(at, from.size(), to);
        // The temporary file lies in the table's own directory, so the rename stays on one file
        // system and swaps the file in one step: the game sees the old table or the new one, never
        // half of it.
        const fs::path temporary = file.string() + ".tmp";
        dir.Write(fs::relative(temporary, dir.path()).string(), text);
        fs::rename(temporary, file);
    }

    void Start(const std::string& script) {
        const fs::path file = dir.Write("script.txt", script);
        // Built in place because BackgroundVelmora can't be copied. The vectors are spelled out
        // since emplace can't deduce a type from bare braces.
        game.emplace(
            std::vector<std::string>{"--headless", "--dev", "--mission", "k2m1p", "--data-dir", (dir / "data").string(),
                                     "--assets", assets.string(), "--script", file.string()},
            std::vector<std::string>{"LANG=en_US.UTF-8"});
    }

    // The background game's output is discarded, so its log file is the one account of what went
    // wrong; the checks print it when they fail.
    std::string Log() { return ReadText(dir / "data/velmora.log"); }

    TempDir dir{"velmora-reload"};
    fs::path assets = dir / "assets";
    // Declared last and so destroyed first: the game is killed before the directory object it
    // works in goes away, even when an assertion ends the test early.
    std::optional<BackgroundVelmora> game;
};

// The quotes belong to the CSV cell, which has commas in its text. The replacement has a comma too
// and brings its own quotes.
constexpr const char* kFirstText =
    "\"My lord, Goldspur has a graveyard of heroes. A thousand knights lying about doing nothing. Such a waste!\"";

TEST_F(ReloadProgramTest, AnEditedTextShowsOnTheNextCardAndABrokenTableKeepsTheOldContent) {
    const fs::path ready1 = dir / "ready1.png", ready2 = dir / "ready2.png", ready3 = dir / "ready3.png";
    Start("wait 2\nexpect-card k2m1p_01\nscreenshot " + ready1.string() +
          "\n"
          "wait-reload loaded 3600\nwait 2\nexpect-card k2m1p_01\n"
          "expect-text CardDescription \"The graveyard waits, my lord.\"\n"
          "screenshot " +
          ready2.string() +
          "\n"
          "wait-reload refused 3600\n"
          "expect-reload-error \"Content/Tables/cards_plot.csv:\"\n"
          "expect-reload-error \"'bogus' is no card type\"\n"
          "wait 1\nexpect-text CardDescription \"The graveyard waits, my lord.\"\n"
          "screenshot " +
          ready3.string() +
          "\n"
          // Without an outcome word either outcome will do.
          "wait-reload 3600\nwait 2\nexpect-card k2m1p_01\nswipe right\n");

    // Each edit waits for its screenshot. A table changed before the game had read it would simply
    // be its starting content, with no reload for the script to wait for.
    ASSERT_TRUE(WaitFor(ready1)) << Log();
    Edit("Content/Localization/English/cards_plot.csv", kFirstText, "\"The graveyard waits, my lord.\"");
    ASSERT_TRUE(WaitFor(ready2)) << Log();
    Edit("Content/Tables/cards_plot.csv", "k2m1p_01,mission,", "k2m1p_01,bogus,");
    ASSERT_TRUE(WaitFor(ready3)) << Log();
    // Undoes the previous edit exactly. The script's last wait-reload needs this third change, and
    // the swipe after it shows that the mission still plays once a table was refused.
    Edit("Content/Tables/cards_plot.csv", "k2m1p_01,bogus,", "k2m1p_01,mission,");

    EXPECT_EQ(game->Wait(std::chrono::seconds(60)), std::optional<int>(0)) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("Content not reloaded"), std::string::npos) << log;
    EXPECT_NE(log.find("Content/Tables/cards_plot.csv:"), std::string::npos) << log;
    EXPECT_NE(log.find("cardType: 'bogus' is no card type — expected one of"), std::string::npos) << log;
}

TEST_F(ReloadProgramTest, ALostColumnIsRefusedAndTheMissionGoesOn) {
    const fs::path ready = dir / "ready.png";
    // After the refusal the same card must still be there and take a swipe, which shows that the
    // old content stays in use.
    Start("wait 2\nscreenshot " + ready.string() +
          "\nwait-reload refused 3600\nexpect-reload-error \"Content/Tables/missions.csv:\"\n"
          "expect-reload-error \"Access\"\n"
          "expect-card k2m1p_01\nswipe right\nexpect-scene MissionScene\n");
    ASSERT_TRUE(WaitFor(ready)) << Log();
    // The missions table loses its Access column.
    Edit("Content/Tables/missions.csv", ",Access,", ",Acces,");
    EXPECT_EQ(game->Wait(std::chrono::seconds(60)), std::optional<int>(0)) << Log();
}

TEST_F(ReloadProgramTest, TheCastleIsShownAgainWithTheNewContent) {
    const fs::path ready = dir / "ready.png";
    // Leaves the mission first, so the reload finds the castle on screen. The mission is started
    // again afterwards to see that the new text reached it from there.
    Start("wait 2\nkey escape\nwait 1\nclick LeaveButton\nwait 2\nexpect-scene CastleScene\nscreenshot " +
          ready.string() +
          "\nwait-reload loaded 3600\nwait 2\nexpect-scene CastleScene\nclick MapButton\nwait 1\n"
          "start-mission k2m1p\nwait 2\nexpect-card k2m1p_01\n"
          "expect-text CardDescription \"The graveyard waits, my lord.\"\nswipe right\n");
    ASSERT_TRUE(WaitFor(ready)) << Log();
    Edit("Content/Localization/English/cards_plot.csv", kFirstText, "\"The graveyard waits, my lord.\"");
    EXPECT_EQ(game->Wait(std::chrono::seconds(60)), std::optional<int>(0)) << Log();
}

}  // namespace
}  // namespace velmora::testing
