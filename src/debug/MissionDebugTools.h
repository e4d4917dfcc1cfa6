#pragma once
// The testers' tools of the mission scene, added over the scene the mission
// builds: the debug panel (MissionDebugWindow) opened from a button in the
// lower left corner, and the "win mission" / "fail mission" debug buttons
// (AdminMissionManage). Development builds only; elsewhere nothing of them
// stays in the scene.
//
// Object names, for scripts: debug/toggle (opens and closes the panel),
// debug/panel, debug/param/<money|fear|magic|might>/<minus|plus|amount>,
// debug/booster/<BoosterType>/<minus|plus|amount>, debug/swipes-text,
// debug/swipes-field, debug/swipes-apply, debug/rescue-text,
// debug/rescue-field, debug/rescue-apply, debug/language, debug/general-cards,
// debug/card-id, debug/card-add; the debug buttons debug/win and debug/fail.

namespace velmora {

class MissionController;

// Adds them for the controller; call in the same build as the mission scene.
void AddMissionDebugTools(MissionController& controller);
// For the mission scene just built (its MissionController); nothing without one.
void AddMissionDebugTools();

}  // namespace velmora
