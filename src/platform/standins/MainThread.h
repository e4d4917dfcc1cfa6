#pragma once
// Callbacks the SDK stand-ins deliver on the main thread, as real SDKs do:
// "later, after this many seconds of unscaled time" or "in the next frame".
// A hidden pump object, kept across scenes, runs them once a frame; it is
// created on first use in the current engine and dies with it.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/Component.h"

namespace velmora {

class MainThread {
public:
    // Main thread only.
    static void After(double seconds, std::function<void()> callback);
    // Any thread: runs in the next frame of the main thread.
    static void Post(std::function<void()> callback);
    // Main thread: makes sure the pump of the current engine exists.
    static void EnsurePump();
};

class MainThreadPump final : public engine::Component {
public:
    void Add(double dueTime, std::function<void()> callback);

protected:
    void OnUpdate() override;

private:
    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> callback;
    };
    std::vector<Timer> _timers;
    std::uint64_t _lastOrder = 0;
};

}  // namespace velmora
