#pragma once
// No window, no rendering, no audio device: for tests, scripts and benchmarks.

#include "engine/Backend.h"

namespace velmora {

class HeadlessBackend final : public engine::Backend {
public:
    bool PumpEvents() override { return true; }
    bool IsHeadless() const override { return true; }
};

}  // namespace velmora
