#pragma once
// The development scene "MissionParts" ("velmora --dev --scene MissionParts"):
// the pieces of the mission screen on a mission background — the four
// flasks, the score bar, the status panel, the oracle arrows, a tooltip
// balloon and the reward window — with the middle of the screen left free for
// the swipe card. The stock it shows is set in memory only (the progress file
// is never written) and put back when the scene goes.
//
// Keys: Tab opens the next reward window (two boosters, one booster, cards,
// two characters); Up/Down add or take a magic stone; Left/Right change the
// highlighted change sizes; F1 deals new flask values and score; Home opens the
// booster shop (End makes the store decline purchases, or accept them again);
// Escape closes the open windows, or opens the exit dialog (of the mission
// kind, then of the game kind, by turns). The debug buttons at the bottom do
// the same, and switch the Oracle on and off.

#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "windows/WindowServices.h"

namespace velmora {

inline constexpr const char* kMissionPartsSceneName = "MissionParts";

// The shop and the exit dialog open over `windows`.
void BuildMissionPartsScene(WindowServices& windows);
// Registers the scene; `prepare` runs before each build (the interface texts
// and language when the scene is started directly).
void RegisterMissionPartsScene(engine::Engine& engine, std::shared_ptr<WindowServices> windows,
                               std::function<void()> prepare = {});

}  // namespace velmora
