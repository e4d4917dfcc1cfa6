/*
 * Suspends a routine by recording what it waits for in the RoutineWait it shares with the routines
 * it awaits: the kind, the wake condition and, as leaf, the handle to resume. Nothing here resumes
 * a coroutine.
 */
#include "engine/Routine.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

RoutineWait* WaitOf(compat::coroutine_handle<Routine::promise_type> h) {
    RoutineWait* wait = h.promise().wait;
    if (!wait) Log::Error("A routine waited without being started by StartRoutine; it will not resume");
    return wait;
}

}  // namespace

void Wait::await_suspend(compat::coroutine_handle<Routine::promise_type> h) const {
    if (auto* w = WaitOf(h)) {
        w->kind = RoutineWait::Kind::Seconds;
        w->until = Engine::Current().time().time + seconds;
        w->leaf = h;
    }
}

void WaitUnscaled::await_suspend(compat::coroutine_handle<Routine::promise_type> h) const {
    if (auto* w = WaitOf(h)) {
        w->kind = RoutineWait::Kind::UnscaledSeconds;
        w->until = Engine::Current().time().unscaledTime + seconds;
        w->leaf = h;
    }
}

void NextFrame::await_suspend(compat::coroutine_handle<Routine::promise_type> h) const {
    if (auto* w = WaitOf(h)) {
        w->kind = RoutineWait::Kind::Frame;
        // A wait begun in frame 10 stores 11.
        w->frame = Engine::Current().time().frameCount + 1;
        w->leaf = h;
    }
}

void WaitUntil::await_suspend(compat::coroutine_handle<Routine::promise_type> h) const {
    if (auto* w = WaitOf(h)) {
        w->kind = RoutineWait::Kind::Until;
        // Copied, so the shared record holds a predicate of its own, apart from the awaiter's.
        w->predicate = predicate;
        w->leaf = h;
    }
}

}  // namespace engine
