#pragma once
// What the frame loop needs of a platform backend (window, software renderer or
// nothing at all), and the loop itself.

#include <cstdint>
#include <optional>

#include "engine/Engine.h"

namespace engine {

class Backend {
public:
    virtual ~Backend() = default;
    // Feeds this frame's input to Input; false once the user has closed the window.
    virtual bool PumpEvents() = 0;
    // Shows the finished frame (after the engine's Render hooks).
    virtual void Present() {}
    // Headless backends run on a simulated clock and never sleep.
    virtual bool IsHeadless() const = 0;
};

struct RunOptions {
    std::optional<std::int64_t> maxFrames;  // stop after this many frames
    bool pace = true;                       // sleep to the target frame rate (real clock only)
};

// Runs frames until Application::Quit, the window closes, or maxFrames.
// Returns the exit code given to Quit; otherwise 1 after a fatal error, else 0.
int RunLoop(Engine& engine, Backend& backend, const RunOptions& options);

}  // namespace engine
