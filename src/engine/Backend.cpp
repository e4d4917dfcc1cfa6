#include "engine/Backend.h"

#include <chrono>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/QuitSignals.h"

namespace engine {

int RunLoop(Engine& engine, Backend& backend, const RunOptions& options) {
    using clock = std::chrono::steady_clock;
    std::int64_t frames = 0;
    auto next = clock::now();
    while (!options.maxFrames || frames < *options.maxFrames) {
        // A signal has no place in a frame: the loop ends between two, as on closing the window.
        if (int signal = QuitSignal()) {
            Log::Info("Ending on signal " + std::to_string(signal) + ", as on closing the window");
            break;
        }
        if (!engine.Step(backend)) break;
        ++frames;
        if (options.pace && !backend.IsHeadless() && !engine.clock().IsSimulated()) {
            int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
            next += std::chrono::microseconds(1'000'000 / fps);
            auto now = clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else if (now - next > std::chrono::milliseconds(100)) {
                next = now;  // far behind: do not try to catch up
            }
        }
    }
    if (Application::ExitCode() == 0 && Application::FatalError()) return 1;
    return Application::ExitCode();
}

}  // namespace engine
