// A signal ends a headless game as closing the window ends a windowed one.

#include <chrono>
#include <csignal>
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

// Starts a background game for each of three signals, waits for its screenshot as proof that it is
// running, sends the signal and checks how it ended. By default these signals kill a process
// outright, so exit code 0, the log line and the saved state together show that the game handled
// the signal and shut down in order.
TEST(SignalProgramTest, TermIntAndHangUpEndTheHeadlessGameCleanly) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempDir dir{"velmora-signal"};
        const fs::path ready = dir / "ready.png";
        // An hour of game time: the signal comes long before the script ends.
        const fs::path script = dir.Write("script.txt", "wait 1\nscreenshot " + ready.string() + "\nwait 3600\n");
        BackgroundVelmora game(
            {"--headless", "--data-dir", (dir / "data").string(), "--assets", kAssets, "--script", script.string()},
            {"LANG=en_US.UTF-8"});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Stops at the first of three events: the screenshot exists, the game has exited, or a
        // minute is over. The assertion below then tells the first from the others before a signal
        // is sent.
        while (!fs::exists(ready) && game.Running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(fs::exists(ready));
        ::kill(game.Pid(), signal);
        EXPECT_EQ(game.Wait(std::chrono::seconds(60)), std::optional<int>(0));
        const std::string log = ReadText(dir / "data/velmora.log");
        EXPECT_NE(log.find("Ending on signal " + std::to_string(signal)), std::string::npos) << log;
        EXPECT_TRUE(fs::exists(dir / "data/state.json"));
    }
}

}  // namespace
}  // namespace velmora::testing
