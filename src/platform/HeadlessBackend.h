#pragma once
// No window, no rendering, no audio device: for tests, scripts and benchmarks.
// Its gamepad only ever hears a script's `pad` commands.

#include "engine/Backend.h"
#include "engine/Time.h"
#include "platform/Gamepad.h"

namespace velmora {

class HeadlessBackend final : public engine::Backend {
public:
    bool PumpEvents() override {
        _gamepad.Update(engine::Time::unscaledTimeAsDouble());
        return true;
    }
    bool IsHeadless() const override { return true; }
    Gamepad& gamepad() { return _gamepad; }

private:
    Gamepad _gamepad;
};

}  // namespace velmora
