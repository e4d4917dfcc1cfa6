#pragma once
// The program's window as the game sees it: full screen on or off, and the
// size it has when it is neither full screen nor maximised (what --window sets
// and the settings remember). The window backend installs its handler and
// reports its size; without a window (headless) a full-screen request is only
// remembered, and no size is ever reported. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

struct WindowedSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowedSize&) const = default;
};

class PlatformWindow {
public:
    // Asks the window to go full screen (covering its display) or back.
    static void SetFullScreen(bool on);
    // What was last asked for, or what the window reported.
    static bool fullScreen();
    // Whether a window carries the requests out (false headless).
    static bool HasWindow();

    // Backend side: the handler that carries requests out (null: none), and
    // the window's reports.
    static void SetHandler(std::function<void(bool fullScreen)> handler);
    static void ReportWindowedSize(WindowedSize size);
    // The last size reported; none before the first.
    static std::optional<WindowedSize> windowedSize();
    // Moves on with each reported size that differs from the one before.
    static std::uint64_t SizeGeneration();

    static void Reset();
};

}  // namespace engine
