// What the program does with a command line, a script or a machine that works
// against it: usage errors exit 2, a script that can't do its work exits 1,
// and nothing is reported done that was not.

#include <algorithm>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

class HostileInputProgramTest : public ::testing::Test {
protected:
    // The run's usual flags, each unless `extra` gives it (a flag may be given once).
    std::vector<std::string> Arguments(const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments{"--headless"};
        for (const auto& [flag, value] : std::vector<std::pair<std::string, std::string>>{
                 {"--seed", "1"}, {"--data-dir", (data / "data").string()}, {"--assets", kAssets}}) {
            if (std::find(extra.begin(), extra.end(), flag) == extra.end()) {
                arguments.push_back(flag);
                arguments.push_back(value);
            }
        }
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
    // Runs velmora through the shell with `limits` set first ("ulimit -f 1; trap '' XFSZ").
    ProgramRun RunLimited(const std::string& limits, const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments{"-c", limits + "; exec \"$0\" \"$@\"", VELMORA_PROGRAM};
        for (const auto& a : Arguments(extra)) arguments.push_back(a);
        return RunProgram("/bin/sh", arguments);
    }

    TempDir data{"velmora-hostile"};
};

TEST_F(HostileInputProgramTest, BadFlagsAreUsageErrors) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--window", "540x960junk"}, "velmora: --window wants WIDTHxHEIGHT, e.g. 540x960"},
        {{"--window", "540x"}, "velmora: --window wants WIDTHxHEIGHT, e.g. 540x960"},
        {{"--window", "99999999999x960"}, "velmora: --window wants WIDTHxHEIGHT, e.g. 540x960"},
        {{"--window", "20000x960"}, "velmora: --window can be at most 16384x16384"},
        {{"--seed", "-1"}, "velmora: --seed wants a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "velmora: --seed wants a whole number from 0 to 18446744073709551615"},
        {{"--seed", "+1"}, "velmora: --seed wants a whole number from 0 to 18446744073709551615"},
        {{"--frames", "9223372036854775808"}, "velmora: --frames wants a whole number from 0 to 9223372036854775807"},
        {{"--frames", "-1"}, "velmora: --frames wants a whole number from 0 to 9223372036854775807"},
        {{"--frames", "10 "}, "velmora: --frames wants a whole number from 0 to 9223372036854775807"},
        {{"--data-dir", ""}, "velmora: --data-dir can't be empty"},
        {{"--assets", ""}, "velmora: --assets can't be empty"},
    };
    for (const auto& [flags, message] : cases) {
        // A flag taken by mistake makes a one-frame run, not an endless one.
        std::vector<std::string> extra = flags;
        if (flags[0] != "--frames") extra.insert(extra.end(), {"--frames", "1"});
        auto run = RunVelmora(Arguments(extra));
        EXPECT_EQ(run.exitCode, 2) << flags[0] << " " << flags[1] << ": " << run.output;
        EXPECT_NE(run.output.find(message + "\n"), std::string::npos) << flags[1] << ": " << run.output;
    }
    // The largest values are taken.
    auto run = RunVelmora(Arguments({"--seed", "18446744073709551615", "--window", "16384X100", "--frames", "1"}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// --scene names the scenes it can start, in the help and when it is given a wrong one.
TEST_F(HostileInputProgramTest, SceneFlagListsTheScenes) {
    const std::string scenes = "Prepreloader, Preloader, gallery, SwipeCardStage, MissionParts, Collection, MissionMap";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--dev", "--scene", "nope"}, "velmora: no scene 'nope'; scenes: " + scenes + "\n"},
        {{"--dev", "--scene", "MissionScene"},
         "velmora: --scene MissionScene has no mission to play; start one with --mission ID instead of --scene\n"},
        {{"--dev", "--scene", "CastleScene"}, "velmora: --scene CastleScene needs what the start-up loads"},
    };
    for (const auto& [flags, message] : cases) {
        std::vector<std::string> extra = flags;
        extra.insert(extra.end(), {"--frames", "1"});
        auto run = RunVelmora(Arguments(extra));
        EXPECT_EQ(run.exitCode, 2) << flags[2] << ": " << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << flags[2] << ": " << run.output;
    }
    auto help = RunVelmora({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_NE(help.output.find("Scenes for --scene: " + scenes + "."), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("--mission ID"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("Without --data-dir such a run keeps nothing: it plays in a throw-away data folder"),
              std::string::npos)
        << help.output;
}

TEST_F(HostileInputProgramTest, AScreenshotThatCannotBeWrittenFailsTheScript) {
    // A file-size limit stops the write part way (the signal ignored, as a shell may).
    const fs::path shot = data / "shot.png";
    fs::path script = data.Write("script.txt", "frames 2\nscreenshot " + shot.string() + "\nquit\n");
    auto run = RunLimited("ulimit -f 1; trap '' XFSZ", {"--script", script.string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(script.string() + ":2: screenshot " + shot.string() + " failed"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("[info] Screenshot"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(shot)) << "no cut-off image is left behind";

    // A folder that can't be made: a file stands in its place.
    data.Write("taken", "");
    script = data.Write("script.txt", "frames 2\nscreenshot " + (data / "taken/shot.png").string() + "\n");
    run = RunVelmora(Arguments({"--script", script.string()}));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(script.string() + ":2: screenshot"), std::string::npos) << run.output;
}

TEST_F(HostileInputProgramTest, AnImageTooLargeForMemoryFailsTheScriptInsteadOfAborting) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    // The largest window there is needs a 1 GiB image; the limit leaves less.
    fs::path script = data.Write("script.txt", "frames 1\nscreenshot " + (data / "big.png").string() + "\n");
    auto run = RunLimited("ulimit -v 800000", {"--window", "16384x16384", "--script", script.string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(script.string() + ":2: screenshot"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Can't make an image to draw into"), std::string::npos) << run.output;
}

TEST_F(HostileInputProgramTest, AHugeScriptLineIsQuotedInPart) {
    fs::path script = data.Write("script.txt", "frames 1\nbogus" + std::string(5'000'000, 'x') + "\n");
    auto run = RunVelmora(Arguments({"--script", script.string()}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(script.string() + ":2: unknown command 'bogusxxx"), std::string::npos);
    EXPECT_LT(run.output.size(), 2000u);
}

// Without a display and without --headless the game says so instead of running
// unseen on SDL's offscreen driver, before it creates anything in the data
// folder; a video driver named by hand is used.
TEST_F(HostileInputProgramTest, AWindowWithoutADisplayIsAStartUpError) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;  // set after the display variables are removed
        bool headless;
        int exitCode;
    };
    const Case cases[] = {
        {"no display", {}, false, 1},
        {"empty display variables", {"DISPLAY=", "WAYLAND_DISPLAY="}, false, 1},
        {"the dummy driver by hand", {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, false, 0},
        {"headless", {}, true, 0},
    };
    for (const Case& c : cases) {
        const fs::path folder = data / (std::string("fresh-") + c.what);
        std::vector<std::string> arguments{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
        arguments.insert(arguments.end(), c.environment.begin(), c.environment.end());
        arguments.push_back(VELMORA_PROGRAM);
        const std::vector<std::string> flags = Arguments({"--frames", "3", "--data-dir", folder.string()});
        arguments.insert(arguments.end(), flags.begin() + (c.headless ? 0 : 1), flags.end());  // [0] is --headless
        auto run = RunProgram("/usr/bin/env", arguments, {}, std::chrono::seconds(60));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
        const bool refused = run.output.find("velmora: no display; use --headless") != std::string::npos;
        EXPECT_EQ(refused, c.exitCode != 0) << c.what << "\n" << run.output;
        // A refused start leaves no data folder behind (no log, lock or font cache either).
        EXPECT_EQ(fs::exists(folder), c.exitCode == 0) << c.what;
    }
}

TEST_F(HostileInputProgramTest, QueuedCloudEventsReachTheSdkLogWhenTheRunEndsAtOnce) {
    // The mission starts within a few frames; the cloud SDK's check takes longer in real time.
    auto run = RunVelmora(Arguments({"--frames", "30"}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string log = ReadText(data / "data/analytics/cloud_analytics.jsonl");
    EXPECT_NE(log.find(R"("call":"logEvent","name":"mission_start")"), std::string::npos) << log;
}

// Names in the data folder that are not the files the game writes: a FIFO
// where an SDK log goes holds nothing, a link there receives no events.
TEST_F(HostileInputProgramTest, AnalyticsNamesThatAreNoFilesNeitherHoldTheStartNorRedirectTheEvents) {
    const fs::path analytics = data / "data/analytics";
    fs::create_directories(analytics);
    ASSERT_EQ(mkfifo((analytics / "cloud_analytics.jsonl").c_str(), 0644), 0);
    const fs::path target = data.Write("elsewhere.txt", "precious");
    fs::create_symlink(target, analytics / "app_metrics.jsonl");
    auto run = RunVelmora(Arguments({"--frames", "30"}), {}, std::chrono::seconds(60));
    ASSERT_FALSE(run.timedOut) << "the FIFO held the start";
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadText(target), "precious");
    for (const auto& [sdk, why] :
         {std::pair{"cloud_analytics", "it is not a regular file"}, std::pair{"app_metrics", "it is a link"}}) {
        const std::string warning =
            "Analytics events are being lost: can't write " + (analytics / sdk).string() + ".jsonl (" + why + ")\n";
        EXPECT_NE(run.output.find(warning), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(warning), run.output.rfind(warning)) << "said once";
    }
}

// The windowed game finds its font through fonts.cache; one naming a FIFO or a
// font that is gone gives way to fontconfig's answer, written down again.
TEST_F(HostileInputProgramTest, ARememberedFontThatWontDoGivesWayToFontconfigs) {
    std::vector<std::string> windowed = Arguments({"--frames", "3"});
    windowed.erase(windowed.begin());  // --headless
    const std::vector<std::string> dummy{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    auto run = RunVelmora(windowed, dummy, std::chrono::seconds(60));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path cache = data / "data/fonts.cache";
    const std::string written = ReadText(cache);
    const std::size_t font = written.rfind("\nfont ") + 1;
    ASSERT_NE(font, 0u) << written;

    ASSERT_EQ(mkfifo((data / "fifo.ttf").c_str(), 0644), 0);
    for (const fs::path& named : {data / "fifo.ttf", data / "gone.ttf"}) {
        SCOPED_TRACE(named);
        data.Write("data/fonts.cache", written.substr(0, font) + "font " + named.string() + "\n");
        run = RunVelmora(windowed, dummy, std::chrono::seconds(60));
        ASSERT_FALSE(run.timedOut) << "the remembered font held the start";
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("The remembered interface font " + named.string() + " can't be used"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(ReadText(cache), written);
    }
}

}  // namespace
}  // namespace velmora::testing
