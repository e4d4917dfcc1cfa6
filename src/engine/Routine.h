#pragma once
// Routines: work spread over frames, written as C++20 coroutines.
//
//   engine::Routine Blink(Image& image) {
//       co_await engine::Wait{1.0f};   // game time: honours Time::timeScale
//       co_await engine::NextFrame{};
//       co_await OtherRoutine();       // runs it to its end first
//   }
//   handle = component.StartRoutine(Blink(image));
//
// A routine runs on the main thread: at once when started, up to its first
// wait, then in the routine phase of later frames (after every OnUpdate).

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/Compat.h"

namespace engine {

// What the innermost awaited routine is waiting for; shared by a routine and
// the routines it awaits.
struct RoutineWait {
    enum class Kind { None, Seconds, UnscaledSeconds, Frame, Until } kind = Kind::None;
    double until = 0;        // game or unscaled time to wake at
    std::int64_t frame = 0;  // frame number to wake at
    std::function<bool()> predicate;
    compat::coroutine_handle<> leaf;  // the coroutine to resume
};

class Routine {
public:
    struct promise_type {
        RoutineWait* wait = nullptr;
        compat::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(compat::coroutine_handle<promise_type>::from_promise(*this)); }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            compat::coroutine_handle<> await_suspend(compat::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) {
                    if (p.wait) p.wait->leaf = p.continuation;
                    return p.continuation;
                }
                return compat::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine from another runs it to its end before going on.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    template <class P>
    compat::coroutine_handle<> await_suspend(compat::coroutine_handle<P> parent) noexcept {
        auto& child = _handle.promise();
        child.wait = parent.promise().wait;
        child.continuation = parent;
        if (child.wait) child.wait->leaf = _handle;
        return _handle;
    }
    void await_resume() {
        if (_handle && _handle.promise().error) std::rethrow_exception(_handle.promise().error);
    }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Resume after this many seconds of game time (scaled by Time::timeScale).
struct Wait {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(compat::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resume after this many seconds of unscaled time.
struct WaitUnscaled {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(compat::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(compat::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resume in the first frame in which the predicate holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(compat::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
