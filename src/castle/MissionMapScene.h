#pragma once
// The development scene "MissionMap" ("velmora --dev --scene MissionMap"): the
// mission map over the shipped catalog, opened under a windows canvas as the
// castle opens it, for a progress prepared in memory (the progress file is
// never written; the real progress comes back when the scene goes).
//
// Tab prepares the next progress (three missions won, a new player, five won,
// every mission won) and opens the map again; Enter reopens a closed map.
// Start raises the mission start as the castle would, without leaving the scene.

#include <functional>
#include <memory>

#include "castle/GameServices.h"
#include "engine/Engine.h"

namespace velmora {

inline constexpr const char* kMissionMapSceneName = "MissionMap";

// The map reads and starts through the services, which outlive the scene.
void BuildMissionMapScene(GameServices& services);
// Registers the scene; `prepare` runs before each build (the interface texts,
// the language and a translated catalog when the scene is started directly).
// The scene keeps the services as long as it is registered.
void RegisterMissionMapScene(engine::Engine& engine, std::shared_ptr<GameServices> services,
                             std::function<void()> prepare = {});

}  // namespace velmora
