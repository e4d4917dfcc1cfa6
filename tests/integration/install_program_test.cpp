// `cmake --install` of this build into a fresh prefix, and the installed game
// started by name from another folder, with no asset flags or variables.

#include <string>

#include <gtest/gtest.h>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

TEST(InstallProgram, TheInstalledGameFindsItsAssetsAndReachesTheMission) {
    TempDir dir{"velmora-install"};
    const fs::path prefix = dir / "prefix";
    // Installing copies what the build has already made, so the build must be complete before this
    // test runs.
    ProgramRun install = RunProgram(VELMORA_CMAKE, {"--install", VELMORA_BINARY_DIR, "--prefix", prefix.string()}, {},
                                    std::chrono::seconds(120));
    ASSERT_EQ(install.exitCode, 0) << install.output;

    for (const char* file : {"bin/velmora", "share/velmora/config/game.json", "share/velmora/Localization/terms.csv",
                             "share/velmora/Images/loading.svg", "share/velmora/Sounds/CardMove.wav",
                             "share/velmora/Sounds/Music/mission_ost.wav", "share/applications/velmora.desktop",
                             "share/icons/hicolor/scalable/apps/velmora.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    EXPECT_FALSE(fs::exists(prefix / "share/velmora/ART.md")) << "notes for artists stay in the source tree";
    const std::string desktop = ReadText(prefix / "share/applications/velmora.desktop");
    // The newlines on both sides make this match a whole line: "TryExec=velmora" or "Exec=velmora
    // --dev" would not pass.
    EXPECT_NE(desktop.find("\nExec=velmora\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=velmora\n"), std::string::npos) << desktop;

    // Found through PATH (argv[0] a bare name), started in a folder of its own,
    // with the test's asset variables cleared.
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    // There is no quit here: the run ends with the script, and exit code 0 means that the mission
    // scene was reached.
    const fs::path script = dir.Write("script.txt", "wait 2\nexpect-scene MissionScene\n");
    // The prefix comes first in PATH, so its velmora is found before one installed on the system.
    const std::vector<std::string> environment{"PATH=" + (prefix / "bin").string() + ":/usr/bin:/bin",
                                               "VELMORA_ASSETS=", "VELMORA_GENERATED_ASSETS="};
    auto runInstalled = [&](std::vector<std::string> arguments) {
        // The shell takes the first argument after the command text as $0, here the folder to
        // change to, and passes the rest on as "$@". Because of exec the game replaces the shell,
        // and its exit code is the one returned.
        arguments.insert(arguments.begin(), {"-c", "cd \"$0\" && exec velmora \"$@\"", elsewhere.string()});
        return RunProgram("/bin/sh", arguments, environment, std::chrono::seconds(60));
    };
    ProgramRun version = runInstalled({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The whole output is compared, so even one extra log line would fail.
    EXPECT_EQ(version.output, "velmora " VELMORA_VERSION "\n");

    ProgramRun game = runInstalled({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string()});
    EXPECT_EQ(game.exitCode, 0) << game.output;
    // Missing sounds are looked for in the output, where the game names them, and not inferred
    // from the exit code.
    EXPECT_EQ(game.output.find("No sound for"), std::string::npos)
        << "the build's sounds were installed: " << game.output;
    // The data folder and the script lie outside this folder, so anything found here was written
    // to the working directory by one of the two runs.
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written where it was started";
}

}  // namespace
}  // namespace velmora::testing
