#pragma once
// Registers the game's scenes with the engine and names the first one.

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace velmora {

void RegisterGameScenes(engine::Engine& engine);
std::string FirstSceneName();

// The scenes `--scene` may start: the game's in start-up order, then the
// development scenes (registered in development builds only). The mission
// scene is not among them: it needs a mission, which `--mission` gives.
std::vector<std::string> LaunchSceneNames();

}  // namespace velmora
