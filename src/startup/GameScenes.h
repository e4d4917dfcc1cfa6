#pragma once
// Registers the game's scenes with the engine and names the first one.

#include <string>

#include "engine/Engine.h"

namespace velmora {

void RegisterGameScenes(engine::Engine& engine);
std::string FirstSceneName();

}  // namespace velmora
