// velmora: the game. Parses the command line, sets up the environment, builds
// the engine with the game's scenes and runs the frame loop.

#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include <CLI/CLI.hpp>

#include "castle/LiveGameServices.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Backend.h"
#include "engine/DataFolderLock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/QuitSignals.h"
#include "engine/Random.h"
#include "platform/HeadlessBackend.h"
#include "platform/LaunchOptions.h"
#include "platform/Presentation.h"
#include "platform/ScriptRunner.h"
#include "platform/SdlBackend.h"
#include "platform/Speech.h"
#include "platform/standins/RecordingSpeech.h"
#include "progress/GameSettings.h"
#include "startup/GameScenes.h"

namespace {

// The largest window side: an image of the window must still fit in memory.
constexpr int kMaxWindowSide = 16384;

// A whole decimal number, all of the text; none for a sign, a fraction or one out of range.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so its end must be the end of the
    // text: "12x" reads 12 and is refused. Signed types would accept a minus, even "-0", hence the
    // last test, which follows the empty check because front() needs a character.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

// "Prepreloader, Preloader, …": the scenes --scene can start.
std::string JoinedSceneNames() {
    std::string joined;
    for (const auto& name : velmora::LaunchSceneNames()) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

int ParseCommandLine(int argc, char** argv, velmora::LaunchOptions& o) {
    CLI::App app{"Velmora: rule a dark realm one card at a time.", "velmora"};
    std::string dataDir, assetsDir, script, window, intentData, scene, mission, ads, seed, frames, speech;
    int intentId = 0;
    app.add_flag("--headless", o.headless, "Run without a window, on a simulated 1/60 s clock");
    app.add_option("--data-dir", dataDir, "Folder for progress, logs and service files");
    app.add_option("--assets", assetsDir, "Folder holding the game's assets");
    app.add_option("--seed", seed, "Seed for the random numbers");
    app.add_flag("--dev", o.dev, "Development build behaviour (debug tools)");
    app.add_option("--frames", frames, "Run this many frames, then exit");
    app.add_option("--platform", o.platform, "Platform to act as")->check(CLI::IsMember({"desktop", "android"}));
    app.add_option("--intent-id", intentId, "Launching notification's id (with --platform android)");
    app.add_option("--intent-data", intentData, "Launching notification's data");
    app.add_option("--window", window, "Window size WxH");
    app.add_option("--scene", scene, "Start this scene directly (development builds or --dev; scenes below)");
    app.add_option("--mission", mission, "Open this mission right after start-up (with --dev; see below)");
    app.add_option("--script", script, "Automation script to run")->check(CLI::ExistingFile);
    bool scriptCommands = false;
    app.add_flag("--script-commands", scriptCommands,
                 "Print the commands of automation scripts (README.md's list) and exit");
    app.add_option("--ads", ads, "Rewarded video behaviour")->check(CLI::IsMember({"fill", "no-fill", "flaky"}));
    app.add_option("--speech", speech, "Read the cards aloud, over the setting")->check(CLI::IsMember({"on", "off"}));
    app.footer("Scenes for --scene: " + JoinedSceneNames() +
               ".\nThe castle and a mission need the start-up: a mission starts with --dev --mission ID."
               "\nWithout --data-dir such a run keeps nothing: it plays in a throw-away data folder under $TMPDIR"
               "\n(removed when it ends), from the progress velmora-sim starts that mission from (every mission"
               "\nbefore it in missions.csv won once), so a script replays as with velmora-sim --policy replay.");
    app.set_version_flag("--version", "velmora " VELMORA_VERSION, "Print the version and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "velmora: " << error.what() << "\n\n" << app.help();
        return 2;
    }
    if (scriptCommands) {
        velmora::RegisterGameScriptCommands(std::make_shared<velmora::LiveGameServices>());
        std::cout << velmora::ScriptRunner::CommandList();
        return 0;
    }
    auto usage = [&](const std::string& message) {
        std::cerr << "velmora: " << message << "\n\n" << app.help();
        return 2;
    };
    for (auto [flag, value] : {std::pair{"--data-dir", &dataDir}, std::pair{"--assets", &assetsDir}}) {
        if (app.count(flag) && value->empty()) return usage(std::string(flag) + " can't be empty");
    }
    if (!dataDir.empty()) o.dataDir = dataDir;
    if (!assetsDir.empty()) o.assetsDir = assetsDir;
    if (app.count("--seed")) {
        o.seed = ParseWhole<std::uint64_t>(seed);
        if (!o.seed) return usage("--seed wants a whole number from 0 to 18446744073709551615");
    }
    if (app.count("--frames")) {
        o.frames = ParseWhole<std::int64_t>(frames);
        if (!o.frames) return usage("--frames wants a whole number from 0 to 9223372036854775807");
    }
    if (app.count("--intent-id")) o.intentId = intentId;
    if (app.count("--intent-data")) o.intentData = intentData;
    if (!scene.empty()) o.scene = scene;
    if (app.count("--mission")) {
        // Whether the id names a mission is known once the content has loaded.
        if (!o.dev) return usage("--mission needs --dev");
        if (mission.empty()) return usage("--mission can't be empty");
        if (!scene.empty()) return usage("--mission starts the game normally; it can't go with --scene");
        o.mission = mission;
    }
    if (!script.empty()) o.script = script;
    if (!ads.empty()) o.adsMode = ads;
    if (!speech.empty()) o.speech = speech == "on";
    if (app.count("--window")) {
        auto x = window.find_first_of("xX");
        auto w = ParseWhole<int>(std::string_view(window).substr(0, x));
        auto h = x == std::string::npos ? std::nullopt : ParseWhole<int>(std::string_view(window).substr(x + 1));
        if (!w || !h || *w < 100 || *h < 100) return usage("--window wants WIDTHxHEIGHT, e.g. 540x960");
        if (*w > kMaxWindowSide || *h > kMaxWindowSide) {
            return usage("--window can be at most " + std::to_string(kMaxWindowSide) + "x" +
                         std::to_string(kMaxWindowSide));
        }
        o.windowWidth = *w;
        o.windowHeight = *h;
        o.windowSizeGiven = true;
    }
    return -1;
}

// The data folder of a development run that keeps nothing; the log file is
// closed before the folder goes.
struct ThrowAwayData {
    std::optional<engine::ScratchFolder> folder;
    ~ThrowAwayData() {
        if (folder) engine::Log::CloseFile();
    }
};

// The running program's file, wherever it was started from (argv[0] is a bare
// name when it was found through PATH).
std::filesystem::path ProgramFile(const char* argv0) {
    std::error_code ec;
    // With ec passed in, a failed read is reported rather than thrown, so a system without /proc
    // falls back to argv[0].
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(argv0) : self;
}

}  // namespace

int main(int argc, char** argv) {
    auto& options = velmora::LaunchOptions::Current();
    if (int code = ParseCommandLine(argc, argv, options); code >= 0) return code;

    // A start that can't open its window stops before it creates anything in the data folder.
    if (!options.headless) {
        if (auto missing = velmora::SdlBackend::MissingDisplay()) {
            std::cerr << "velmora: " << *missing << "\n";
            return 1;
        }
    }

    // A test run into a mission must not count as the player's: unless told where,
    // it plays in a folder of its own, from the progress before the mission.
    ThrowAwayData throwAway;
    if (options.mission && !options.dataDir) {
        try {
            throwAway.folder.emplace("velmora-mission");
        } catch (const std::exception& error) {
            std::cerr << "velmora: " << error.what() << "\n";
            return 1;
        }
        options.dataDir = throwAway.folder->path();
        options.missionFromStartProgress = true;
    }

    using engine::Application;
    Application::SetPersistentDataPath(options.dataDir ? *options.dataDir : Application::DefaultDataPath());
    engine::Log::OpenFile(Application::persistentDataPath() / "velmora.log");
    if (throwAway.folder) {
        engine::Log::Info("This run keeps nothing: its data folder " + throwAway.folder->path().string() +
                          " goes when it ends (--data-dir keeps a run's progress)");
    }
    // One copy per data folder: two would overwrite each other's progress.
    const auto lockFile = Application::persistentDataPath() / "velmora.lock";
    std::optional<engine::DataFolderLock> lock;
    try {
        lock = engine::DataFolderLock::TryAcquire(lockFile);
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
        return 1;
    }
    if (!lock) {
        auto holder = engine::DataFolderLock::Holder(lockFile);
        engine::Log::Error("The game is already running with the data folder " +
                           Application::persistentDataPath().string() +
                           (holder ? " (process " + std::to_string(*holder) + ")" : std::string()) +
                           "; close it before starting another copy");
        return 1;
    }
    if (options.dev) Application::SetDevelopmentBuild(true);
    if (options.platform == "android") Application::SetPlatform(engine::RuntimePlatform::Android);
    const auto program = ProgramFile(argv[0]);
    engine::Assets::SetRoot(options.assetsDir ? *options.assetsDir : engine::Assets::FindDefaultRoot(program));
    // Sounds are synthesised into the build tree at build time (an installed game has them among its assets).
    if (auto generated = engine::Assets::FindGeneratedRoot(program)) engine::Assets::AddSearchRoot(*generated);
    engine::Random::InitState(
        options.seed ? *options.seed
                     : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // A window opens at the size the player left it at (scripts and tests keep theirs).
    if (!options.headless && !options.windowSizeGiven) {
        if (auto size = velmora::GameSettings::Window()) {
            options.windowWidth = size->width;
            options.windowHeight = size->height;
        }
    }
    // Narrower, the interface's text would be too small to read.
    engine::Screen::SetMinWidth(velmora::kMinScreenWidth);
    engine::Screen::SetWindowSize(options.windowWidth, options.windowHeight);

    std::unique_ptr<engine::Clock> clock;
    if (options.headless) {
        clock = std::make_unique<engine::FixedStepClock>(1.0 / 60.0);
    } else {
        clock = std::make_unique<engine::RealClock>();
    }
    engine::Engine engine(std::move(clock));
    // The game's scenes and script commands exist before the script is read.
    velmora::RegisterGameScenes(engine);
    // A scene asked for is checked before a window opens.
    std::string first = velmora::FirstSceneName();
    if (options.scene) {
        if (!Application::isDevelopmentBuild()) {
            std::cerr << "velmora: --scene needs a development build or --dev\n";
            return 2;
        }
        if (auto refusal = velmora::SceneLaunchRefusal(*options.scene)) {
            std::cerr << "velmora: --scene " << *options.scene << " " << *refusal << "\n";
            return 2;
        }
        if (!engine.HasScene(*options.scene)) {
            std::cerr << "velmora: no scene '" << *options.scene << "'; scenes: " << JoinedSceneNames() << "\n";
            return 2;
        }
        first = *options.scene;
    }
    // Before the window's library starts, which then leaves them to the game:
    // a headless game and a windowed one end alike on a signal.
    engine::InstallQuitSignals();
    std::unique_ptr<velmora::Presentation> presentation;
    try {
        presentation = std::make_unique<velmora::Presentation>(engine, options);
    } catch (const velmora::ScriptError& error) {
        std::cerr << "velmora: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "velmora: " << error.what() << "\n";
        return 1;
    }

    // Speech: recorded when VELMORA_SPEECH_RECORD names a file; headless runs have
    // no sound device and stay silent otherwise.
    std::unique_ptr<velmora::SpeechOutput> speech = velmora::RecordingSpeech::FromEnvironment();
    if (!speech && !options.headless) speech = velmora::MakeDeviceSpeech();
    std::optional<velmora::ScopedSpeechOutput> speechScope;
    if (speech) speechScope.emplace(*speech);

    try {
        engine.LoadSceneNow(first);
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
        return 1;
    }
    engine::RunOptions run;
    run.maxFrames = options.frames;
    return engine::RunLoop(engine, presentation->backend(), run);
}
