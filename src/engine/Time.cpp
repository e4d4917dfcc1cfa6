/*
 * Turns clock ticks into per-frame steps and running totals. Advance applies a tick to a
 * TimeState, and the static Time functions read or change the one that belongs to the current
 * engine.
 */
#include "engine/Time.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

double RealClock::Tick() {
    auto now = std::chrono::steady_clock::now();
    if (!_started) {
        _started = true;
        _last = now;
        return 1.0 / 60.0;
    }
    double seconds = std::chrono::duration<double>(now - _last).count();
    _last = now;
    return seconds;
}

void TimeState::Advance(double seconds) {
    // With the default maximum a stall of 2 s becomes 1/3 s, and a negative step becomes 0. The
    // totals add the double step, not the rounded float one.
    double step = std::clamp(seconds, 0.0, static_cast<double>(maximumDeltaTime));
    unscaledDeltaTime = static_cast<float>(step);
    deltaTime = static_cast<float>(step * timeScale);
    unscaledTime += step;
    time += step * timeScale;
    ++frameCount;
}

namespace {
TimeState& Now() {
    return Engine::Current().time();
}
}  // namespace

float Time::time() {
    return static_cast<float>(Now().time);
}
float Time::deltaTime() {
    return Now().deltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(Now().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return Now().unscaledDeltaTime;
}
std::int64_t Time::frameCount() {
    return Now().frameCount;
}
float Time::timeScale() {
    return Now().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Zero pauses game time; a negative scale is raised to it.
    Now().timeScale = std::max(0.0f, scale);
}
double Time::timeAsDouble() {
    return Now().time;
}
double Time::unscaledTimeAsDouble() {
    return Now().unscaledTime;
}

}  // namespace engine
