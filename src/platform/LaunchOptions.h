#pragma once
// The command line as the rest of the program sees it. Filled once by main.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// The narrowest screen column the game lays out for, in pixels: a narrower
// window shows the column's middle, and a window can't be made narrower.
inline constexpr int kMinScreenWidth = 360;

struct LaunchOptions {
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assetsDir;
    std::optional<std::uint64_t> seed;
    bool dev = false;
    std::optional<std::int64_t> frames;
    std::string platform = "desktop";  // "desktop" or "android"
    std::optional<int> intentId;
    std::optional<std::string> intentData;
    int windowWidth = 540;
    int windowHeight = 960;
    // --window was given: the size the settings remember does not apply.
    bool windowSizeGiven = false;
    std::optional<std::string> scene;
    // A mission to open right after start-up (with --dev).
    std::optional<std::string> mission;
    // Such a run without --data-dir keeps nothing: main gives it a throw-away
    // data folder, and it starts from the progress of a player about to play
    // the mission (as the simulator plays it).
    bool missionFromStartProgress = false;
    std::optional<std::filesystem::path> script;
    std::optional<std::string> adsMode;  // fill, no-fill, flaky
    std::optional<bool> speech;          // --speech on|off: over the player's setting

    static LaunchOptions& Current();
};

}  // namespace velmora
