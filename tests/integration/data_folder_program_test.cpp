/*
 * Starts the game as child processes on throw-away folders and checks who may use a data folder
 * and what a run leaves in it. A short run goes through RunScript or RunVelmora, which hand back
 * exit code and output; a copy that must stay alive while the test acts is a BackgroundVelmora.
 * Test and live game meet only through files: the test polls for the lock file, a screenshot or a
 * saved progress, and the script waits for files the test writes. Each poll also checks that the
 * child still runs and gives up after kTimeLimit.
 */
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "engine/DataFolderLock.h"
#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ReadText;
using testing_support::TempDir;

constexpr auto kTimeLimit = 60s;  // far above a run's few seconds: reached only by a hang

class DataFolderProgramTest : public ::testing::Test {
protected:
    // Only names the folder. A test that has to plant something in it first must create it.
    fs::path Data() const { return folder / "data"; }
    // `more` is appended as it stands, so it must not repeat a flag from the list above it.
    std::vector<std::string> Arguments(const std::vector<std::string>& more) const {
        std::vector<std::string> arguments{"--headless",    "--seed",   "1",    "--data-dir",
                                           Data().string(), "--assets", kAssets};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    ProgramRun RunScript(const fs::path& script) const {
        return RunVelmora(Arguments({"--script", script.string()}), {"LANG=en_US.UTF-8"}, kTimeLimit);
    }
    // An accepted run ends by itself, and exit code 0 then also means that the mission scene was
    // reached.
    fs::path QuitScript() const { return folder.Write("quit.txt", "wait 2.5\nexpect-scene MissionScene\nquit\n"); }

    TempDir folder{"velmora-program"};
};

TEST_F(DataFolderProgramTest, ASecondCopyOnTheSameDataFolderIsRefused) {
    // So many frames outlast the test: this copy goes on until it is killed.
    BackgroundVelmora first(Arguments({"--frames", "100000000"}));
    // It holds the folder once it has written its id in the lock file.
    const auto end = std::chrono::steady_clock::now() + kTimeLimit;
    // Comparing ids, not just looking for the file, keeps the wait going while the lock file has
    // no id yet.
    while (engine::DataFolderLock::Holder(Data() / "velmora.lock") != first.Pid()) {
        ASSERT_TRUE(first.Running()) << "the first copy ended";
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the first copy never took the folder";
        std::this_thread::sleep_for(10ms);
    }

    const std::string message = "The game is already running with the data folder " + Data().string() + " (process " +
                                std::to_string(first.Pid()) + ")";
    auto second = RunScript(QuitScript());
    ASSERT_FALSE(second.timedOut);
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_NE(second.output.find(message), std::string::npos) << second.output;
    // The refused copy adds its line to the log in the very folder it was denied.
    EXPECT_NE(ReadText(Data() / "velmora.log").find(message), std::string::npos);
    EXPECT_TRUE(first.Running()) << "the first copy plays on";

    // However the first copy ends, the folder is free again.
    first.Kill();
    auto third = RunScript(QuitScript());
    EXPECT_EQ(third.exitCode, 0) << third.output;
    // The parse throws on a cut-off file, so a progress left half written would fail here.
    EXPECT_NO_THROW(nlohmann::json::parse(ReadText(Data() / "state.json")));
}

TEST_F(DataFolderProgramTest, AWinThatCantBeSavedIsRetriedWithANoticeUntilItLands) {
    // The script waits for this test to break the progress file's place (a
    // folder there: even root can't replace it) and to mend it.
    const fs::path signals = folder.path();
    // The steps interlock: ready.png tells the test to break the place, `broken` lets the script
    // win, castle.png shows that the notice outlived the scene change, and `mended` lets it wait
    // for the notice to go.
    const fs::path script = folder.Write(
        "script.txt",
        "wait 2\nexpect-scene MissionScene\nexpect-save-notice hidden\nscreenshot " + (signals / "ready.png").string() +
            "\nwait-file " + (signals / "broken").string() +
            "\nclick debug/win\nwait 2\nexpect-save-notice shown\n"
            "expect-text SaveNotice \"Progress not saved yet — retrying\"\nscreenshot " +
            (signals / "reward.png").string() +
            "\nclick ClaimButton\nwait 3\nexpect-scene CastleScene\nexpect-save-notice shown\nscreenshot " +
            (signals / "castle.png").string() + "\nwait-file " + (signals / "mended").string() +
            "\nexpect-save-notice hidden 10\nquit\n");
    BackgroundVelmora game(Arguments({"--dev", "--script", script.string()}), {"LANG=en_US.UTF-8"});
    // Returns false instead of asserting, since a gtest ASSERT can't be used in a function that
    // returns a value; the callers assert and add the log.
    const auto waitFor = [&](const fs::path& file) {
        const auto end = std::chrono::steady_clock::now() + kTimeLimit;
        while (!fs::exists(file)) {
            if (!game.Running() || std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    };
    const fs::path progress = Data() / "state.json";
    ASSERT_TRUE(waitFor(signals / "ready.png")) << ReadText(Data() / "velmora.log");
    // The file has to go first: a directory can't be created over it.
    fs::remove(progress);
    fs::create_directory(progress);
    // Written only once the folder stands, because the script wins as soon as it sees this file;
    // earlier, the save could still succeed.
    folder.Write("broken", "");
    ASSERT_TRUE(waitFor(signals / "castle.png")) << ReadText(Data() / "velmora.log");
    // Removes only an empty folder and throws otherwise, so it also shows that the game put
    // nothing inside.
    fs::remove(progress);
    folder.Write("mended", "");
    EXPECT_EQ(game.Wait(kTimeLimit), 0) << ReadText(Data() / "velmora.log");

    // The win happened while the folder blocked the file, so it can only be here through a later
    // retry.
    const auto saved = nlohmann::json::parse(ReadText(progress));
    EXPECT_TRUE(saved["missions"]["k1m0p"]["isCompleted"].get<bool>()) << saved.dump();
    const std::string log = ReadText(Data() / "velmora.log");
    const auto count = [&](const std::string& text) {
        int found = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    // Both the win and the claim fall in the blocked time, yet the log reports the failure once,
    // not per attempt.
    EXPECT_EQ(count("Progress could not be saved"), 1) << log;
    EXPECT_EQ(count("Progress saved again"), 1) << log;
}

TEST_F(DataFolderProgramTest, ARefusedCopyWritesNothingButItsLogLine) {
    fs::create_directories(Data());
    // The test itself holds the lock, so no other game adds files and the listing below can be
    // exact. `held` has to live until the run is over.
    auto held = engine::DataFolderLock::TryAcquire(Data() / "velmora.lock");
    ASSERT_TRUE(held);
    auto run = RunScript(QuitScript());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Data())) names.push_back(entry.path().filename());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"velmora.lock", "velmora.log"}));
}

// A FIFO or a device in place of the progress file: the game says so, keeps it
// aside and starts fresh; in place of the script: a clear error. Never a hang.
TEST_F(DataFolderProgramTest, AFileThatIsNoFileIsReportedInsteadOfHanging) {
    // Two ways to hang a careless reader: opening a FIFO waits for a writer that never comes, and
    // /dev/zero never reaches an end.
    const struct {
        const char* what;
        bool (*plant)(const fs::path& file);
    } kinds[] = {
        {"a FIFO", [](const fs::path& file) { return mkfifo(file.c_str(), 0644) == 0; }},
        {"a link to /dev/zero",
         [](const fs::path& file) {
             // With an error code a failure becomes a false return, as with mkfifo, instead of an
             // exception.
             std::error_code ec;
             fs::create_symlink("/dev/zero", file, ec);
             return !ec;
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // Clears what the kind before left, such as its fresh progress and the copy kept aside; a
        // link is removed itself, not its target.
        fs::remove_all(Data());
        fs::create_directories(Data());
        ASSERT_TRUE(kind.plant(Data() / "state.json"));
        auto run = RunScript(QuitScript());
        ASSERT_FALSE(run.timedOut) << "hung on the progress file";
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("The progress file is damaged (it is not a regular file); kept it as " +
                                  (Data() / "state.json").string() + ".corrupt-"),
                  std::string::npos)
            << run.output;
        // symlink_status doesn't follow links, so the name itself must be a regular file, not a
        // link to one.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Data() / "state.json"))) << "a fresh progress is saved";

        const fs::path script = folder / "script";
        // Both plant functions fail on a name already taken, as it is from the second kind on.
        fs::remove(script);
        ASSERT_TRUE(kind.plant(script));
        run = RunScript(script);
        ASSERT_FALSE(run.timedOut) << "hung on the script";
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("Can't read " + script.string() + ": it is not a regular file"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("Can't read script " + script.string()), std::string::npos) << run.output;
    }
}

// A development run into a mission without --data-dir keeps nothing: it plays
// from the progress of a player about to play it (the missions before it won,
// their buildings finished) in a folder of its own, which goes at the end; the
// player's folder is never made, and a second such run at the same time gets
// another folder.
TEST_F(DataFolderProgramTest, ADevelopmentRunIntoAMissionKeepsNothing) {
    const fs::path tmp = folder / "tmp", home = folder / "home";
    fs::create_directories(tmp);
    fs::create_directories(home);
    // Temporary, home and data locations all point into the test's folder, so whatever the run
    // makes shows up there. home/xdg is left unmade on purpose: its existence would be the
    // evidence.
    const std::vector<std::string> environment{"TMPDIR=" + tmp.string(), "HOME=" + home.string(),
                                               "XDG_DATA_HOME=" + (home / "xdg").string(), "LANG=en_US.UTF-8"};
    const std::vector<std::string> flags{"--headless", "--dev",    "--mission", "k1m3p",    "--seed",
                                         "1",          "--assets", kAssets,     "--window", "1080x1920"};
    auto scratchFolders = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(tmp)) found.push_back(entry.path());
        return found;
    };

    std::vector<std::string> background = flags;
    background.insert(background.end(), {"--frames", "100000000"});
    BackgroundVelmora other(background, environment);
    const auto end = std::chrono::steady_clock::now() + kTimeLimit;
    // The emptiness check must come first, as front() needs an element. Waiting for state.json too
    // means the folder is in use before the second run starts, and the file can be read below.
    while (scratchFolders().empty() || !fs::exists(scratchFolders().front() / "state.json")) {
        ASSERT_TRUE(other.Running()) << "the other run ended";
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the other run made no folder";
        std::this_thread::sleep_for(10ms);
    }
    const fs::path others = scratchFolders().front();

    const fs::path script = folder.Write("win.txt", R"(wait 2
expect-scene MissionScene
click debug/win
wait 1
click ClaimButton
wait 3
expect-scene CastleScene
expect-building Barracks finished
expect-building MagicTower finished
expect-building Crypt unfinished
)");
    std::vector<std::string> arguments = flags;
    arguments.insert(arguments.end(), {"--script", script.string()});
    auto run = RunVelmora(arguments, environment, kTimeLimit);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(scratchFolders(), std::vector<fs::path>{others}) << "the run's own folder went, the other's stays";
    EXPECT_FALSE(fs::exists(home / "xdg")) << "the player's data folder was made";
    EXPECT_FALSE(fs::exists(home / ".local"));
    // This is the background run's progress, still before its win in k1m3p. An entry for that
    // mission would mean that the scripted run had written into the wrong folder.
    const auto state = nlohmann::json::parse(ReadText(others / "state.json"));
    EXPECT_EQ(state["missions"]["k1m2p"]["isCompleted"], true) << state.dump();
    EXPECT_FALSE(state["missions"].contains("k1m3p")) << state.dump();

    // With --data-dir given the run keeps its progress there, as any run does.
    arguments.insert(arguments.end(), {"--data-dir", Data().string()});
    // The same script now has to fail: the given folder starts without progress, so k1m3p can't be
    // entered, but a state.json is still written there.
    auto kept = RunVelmora(arguments, environment, kTimeLimit);
    EXPECT_NE(kept.exitCode, 0) << "a fresh progress has not won the missions before k1m3p";
    EXPECT_TRUE(fs::exists(Data() / "state.json"));
}

}  // namespace
}  // namespace velmora::testing
