#pragma once
// Engine time, read by game code; advanced once per frame by the engine.
// Game code never reads the wall clock: headless runs use a fixed step.

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

// Source of frame-to-frame time.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call answers one step).
    virtual double Tick() = 0;
    virtual bool IsSimulated() const = 0;
};

class RealClock final : public Clock {
public:
    double Tick() override;
    bool IsSimulated() const override { return false; }

private:
    std::chrono::steady_clock::time_point _last{};
    bool _started = false;
};

// A simulated clock: every frame lasts exactly `step` seconds.
class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(double step = 1.0 / 60.0) : _step(step) {}
    double Tick() override { return _step; }
    bool IsSimulated() const override { return true; }
    double Step() const { return _step; }

private:
    double _step;
};

struct TimeState {
    double time = 0;  // game time, scaled
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    std::int64_t frameCount = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall does not jump the game ahead

    void Advance(double seconds);
};

// Static view of the running engine's time.
class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static std::int64_t frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    // Exact game time as a double, for schedulers that must not drift.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
};

}  // namespace engine
