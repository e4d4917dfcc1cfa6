/*
 * Runs callbacks on the main thread, either once a delay has passed or in the next frame. Post
 * puts work in a mutex-guarded list that any thread may reach, while After hands timers to the
 * pump component. On each update the pump runs the posted work first and then the timers that are
 * due.
 */
#include "platform/standins/MainThread.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace velmora {

namespace {

engine::Ref<MainThreadPump>& Pump() {
    static engine::Ref<MainThreadPump> pump;
    return pump;
}

std::mutex& PostedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& Posted() {
    static std::vector<std::function<void()>> posted;
    return posted;
}

}  // namespace

void MainThread::EnsurePump() {
    if (Pump()) return;
    auto& object = engine::CreateObject("MainThreadPump");
    engine::KeepAcrossScenes(object);
    Pump() = engine::Ref<MainThreadPump>(&object.AddComponent<MainThreadPump>());
}

void MainThread::After(double seconds, std::function<void()> callback) {
    EnsurePump();
    Pump()->Add(engine::Time::unscaledTimeAsDouble() + std::max(0.0, seconds), std::move(callback));
}

// Doesn't create the pump, since that is main-thread work. Posted callbacks wait until EnsurePump
// or After has made one.
void MainThread::Post(std::function<void()> callback) {
    std::lock_guard lock(PostedMutex());
    Posted().push_back(std::move(callback));
}

void MainThreadPump::Add(double dueTime, std::function<void()> callback) {
    _timers.push_back({dueTime, ++_lastOrder, std::move(callback)});
}

void MainThreadPump::OnUpdate() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(PostedMutex());
        // Swapping lets the callbacks run without the lock, so they may post again; such work
        // waits for the next frame.
        posted.swap(Posted());
    }
    for (auto& callback : posted) callback();

    // Callbacks may add timers; take the due ones out first, oldest first.
    const double now = engine::Time::unscaledTimeAsDouble();
    // A timer added by a timer callback, even with zero delay, isn't in this list and waits for a
    // later update.
    std::vector<Timer> due;
    for (auto it = _timers.begin(); it != _timers.end();) {
        // The small tolerance absorbs rounding: a timer due at 0.30000000000000004 still fires
        // when the clock reads 0.3.
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
    // std::sort doesn't keep equal elements in order, so the running number makes timers with
    // equal due times run as they were added.
    std::sort(due.begin(), due.end(),
              [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& timer : due) {
        try {
            timer.callback();
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
        }
    }
}

}  // namespace velmora
