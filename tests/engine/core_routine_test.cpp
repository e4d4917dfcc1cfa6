/*
 * Runs coroutines and the engine clock frame by frame and follows their progress through numbers
 * pushed into vectors. The routines hold those vectors by reference, so a vector has to stay alive
 * as long as its routine can still be resumed. FramesUntil measures how long a wait lasts.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Needs no behaviour: StartRoutine is called on a component, which then owns the routine.
class Host : public Component {};

Routine Steps(std::vector<int>& log, float seconds) {
    log.push_back(1);
    co_await Wait{seconds};
    log.push_back(2);
    co_await NextFrame{};
    log.push_back(3);
}

Routine Inner(std::vector<int>& log) {
    log.push_back(10);
    co_await NextFrame{};
    log.push_back(11);
}

Routine Outer(std::vector<int>& log) {
    co_await Inner(log);
    log.push_back(12);
}

// Frames of 1/60 s until the log reaches the size.
int FramesUntil(Engine& engine, const std::vector<int>& log, std::size_t size) {
    // The cap turns a routine that never resumes into -1 instead of an endless loop.
    for (int frames = 1; frames < 10000; ++frames) {
        engine.Frame();
        if (log.size() >= size) return frames;
    }
    return -1;
}

TEST(Routine, RunsAtOnceUntilItsFirstWaitThenWaitsGameTime) {
    struct Case {
        float timeScale;
        int expectedFrames;  // frames until Wait{1} is over
    };
    // A frame adds timeScale/60 s of game time. At 0.5 that is 1/120 s, so one second takes 120
    // frames.
    for (Case c : {Case{1.0f, 60}, Case{0.5f, 120}, Case{2.0f, 30}}) {
        Engine engine;
        engine.time().timeScale = c.timeScale;
        auto& host = CreateObject("host").AddComponent<Host>();
        std::vector<int> log;
        host.StartRoutine(Steps(log, 1.0f));
        EXPECT_EQ(log, std::vector<int>{1});
        int frames = FramesUntil(engine, log, 2);
        // One frame of tolerance, since adding up 1/60 in floating point may land just short of
        // the full second.
        EXPECT_NEAR(frames, c.expectedFrames, 1) << "timeScale " << c.timeScale;
        engine.Frame();
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(engine.RunningRoutineCount(), 0u);
    }
}

TEST(Routine, AwaitingARoutineRunsItToItsEndFirst) {
    Engine engine;
    auto& host = CreateObject("host").AddComponent<Host>();
    std::vector<int> log;
    host.StartRoutine(Outer(log));
    EXPECT_EQ(log, std::vector<int>{10});
    engine.Frame();
    // Outer continues in the same frame in which Inner ends; otherwise 12 would need another
    // frame.
    EXPECT_EQ(log, (std::vector<int>{10, 11, 12}));
}

TEST(Routine, StopsByHandleAndWithItsOwner) {
    Engine engine;
    auto& object = CreateObject("host");
    auto& host = object.AddComponent<Host>();
    std::vector<int> stopped, orphaned;
    auto handle = host.StartRoutine(Steps(stopped, 0.1f));
    host.StartRoutine(Steps(orphaned, 0.1f));
    host.StopRoutine(handle);
    // The wait of 0.1 s lasts about six frames, so the second routine is still waiting when its
    // owner is destroyed.
    engine.Frame();
    Destroy(&object);
    for (int i = 0; i < 30; ++i) engine.Frame();
    EXPECT_EQ(stopped, std::vector<int>{1});
    EXPECT_EQ(orphaned, std::vector<int>{1});
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

Routine Failing() {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
}

TEST(Routine, AnErrorEndsOnlyThatRoutine) {
    Engine engine;
    auto& host = CreateObject("host").AddComponent<Host>();
    std::vector<int> log;
    // Started first, so an exception that escaped from it could keep Steps from being resumed.
    host.StartRoutine(Failing());
    host.StartRoutine(Steps(log, 0.0f));
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST(Time, FixedClockAdvancesOneSixtiethPerFrame) {
    Engine engine;
    for (int i = 0; i < 60; ++i) engine.Frame();
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    // Zero stops game time only; the unscaled delta keeps running.
    Time::SetTimeScale(0);
    engine.Frame();
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
}

}  // namespace
