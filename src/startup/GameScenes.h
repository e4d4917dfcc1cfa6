#pragma once
// Registers the game's scenes with the engine and names the first one.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "castle/GameServices.h"
#include "engine/Engine.h"

namespace velmora {

void RegisterGameScenes(engine::Engine& engine);
// Adds every layer's automation script commands, the castle's over `services`
// (RegisterGameScenes does it too, over the scenes' live set).
void RegisterGameScriptCommands(std::shared_ptr<GameServices> services);
std::string FirstSceneName();

// The scenes `--scene` may start: the game's in start-up order, then the
// development scenes (registered in development builds only). The castle and
// the mission are not among them: they need what the start-up loads.
std::vector<std::string> LaunchSceneNames();
// Why `--scene` refuses a registered scene ("has no mission to play; …"), none when it may start it.
std::optional<std::string> SceneLaunchRefusal(std::string_view name);

}  // namespace velmora
