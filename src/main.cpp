// velmora: the game. Parses the command line, sets up the environment, builds
// the engine with the game's scenes and runs the frame loop.

#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Backend.h"
#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "platform/HeadlessBackend.h"
#include "platform/LaunchOptions.h"
#include "platform/Presentation.h"
#include "startup/GameScenes.h"

namespace {

int ParseCommandLine(int argc, char** argv, velmora::LaunchOptions& o) {
    CLI::App app{"Velmora: rule a dark realm one card at a time.", "velmora"};
    std::string dataDir, assetsDir, script, window, intentData, scene, ads;
    std::uint64_t seed = 0;
    std::int64_t frames = 0;
    int intentId = 0;
    app.add_flag("--headless", o.headless, "Run without a window, on a simulated 1/60 s clock");
    app.add_option("--data-dir", dataDir, "Folder for progress, logs and service files");
    app.add_option("--assets", assetsDir, "Folder holding the game's assets");
    app.add_option("--seed", seed, "Seed for the random numbers");
    app.add_flag("--dev", o.dev, "Development build behaviour (debug tools)");
    app.add_option("--frames", frames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--platform", o.platform, "Platform to act as")->check(CLI::IsMember({"desktop", "android"}));
    app.add_option("--intent-id", intentId, "Launching notification's id (with --platform android)");
    app.add_option("--intent-data", intentData, "Launching notification's data");
    app.add_option("--window", window, "Window size WxH");
    app.add_option("--scene", scene, "Start this scene directly (development builds or --dev)");
    app.add_option("--script", script, "Automation script to run")->check(CLI::ExistingFile);
    app.add_option("--ads", ads, "Rewarded video behaviour")->check(CLI::IsMember({"fill", "no-fill", "flaky"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "velmora: " << error.what() << "\n\n" << app.help();
        return 2;
    }
    if (!dataDir.empty()) o.dataDir = dataDir;
    if (!assetsDir.empty()) o.assetsDir = assetsDir;
    if (app.count("--seed")) o.seed = seed;
    if (app.count("--frames")) o.frames = frames;
    if (app.count("--intent-id")) o.intentId = intentId;
    if (app.count("--intent-data")) o.intentData = intentData;
    if (!scene.empty()) o.scene = scene;
    if (!script.empty()) o.script = script;
    if (!ads.empty()) o.adsMode = ads;
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(window);
        if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 100 || h < 100) {
            std::cerr << "velmora: --window wants WIDTHxHEIGHT, e.g. 540x960\n\n" << app.help();
            return 2;
        }
        o.windowWidth = w;
        o.windowHeight = h;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    auto& options = velmora::LaunchOptions::Current();
    if (int code = ParseCommandLine(argc, argv, options); code >= 0) return code;

    using engine::Application;
    Application::SetPersistentDataPath(options.dataDir ? *options.dataDir : Application::DefaultDataPath());
    engine::Log::OpenFile(Application::persistentDataPath() / "velmora.log");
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
    engine::Assets::SetRoot(options.assetsDir ? *options.assetsDir : engine::Assets::FindDefaultRoot(argv[0]));
    // Sounds are synthesised into the build tree at build time.
    if (auto generated = engine::Assets::FindGeneratedRoot(argv[0])) engine::Assets::AddSearchRoot(*generated);
    engine::Random::InitState(options.seed ? *options.seed
                                           : static_cast<std::uint64_t>(
                                                 std::chrono::system_clock::now().time_since_epoch().count()));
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

    std::string first = velmora::FirstSceneName();
    if (options.scene) {
        if (!Application::isDevelopmentBuild()) {
            std::cerr << "velmora: --scene needs a development build or --dev\n";
            return 2;
        }
        if (!engine.HasScene(*options.scene)) {
            std::cerr << "velmora: no scene named '" << *options.scene << "'\n";
            return 2;
        }
        first = *options.scene;
    }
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
