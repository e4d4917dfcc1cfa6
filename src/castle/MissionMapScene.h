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

#include "engine/Engine.h"

namespace velmora {

inline constexpr const char* kMissionMapSceneName = "MissionMap";

void BuildMissionMapScene();
// Registers the scene; `prepare` runs before each build (the interface texts,
// the language and a translated catalog when the scene is started directly).
void RegisterMissionMapScene(engine::Engine& engine, std::function<void()> prepare = {});

}  // namespace velmora
