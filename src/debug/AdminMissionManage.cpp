#include "debug/AdminMissionManage.h"

#include "engine/SceneObject.h"
#include "mission/MissionController.h"

namespace velmora {

void AdminMissionManage::OnGUI() {
    engine::GUIStyle style = engine::GUI::skin().button;
    style.fontSize = FontSize;
    engine::GUI::SetNextControlName("debug/win");
    bool win = engine::GUI::Button(WinRect, "win mission", style);
    engine::GUI::SetNextControlName("debug/fail");
    bool fail = engine::GUI::Button(FailRect, "fail mission", style);
    auto* controller = Owner().GetComponent<MissionController>();
    if (!controller) return;
    if (win) controller->Rules().WinMission();
    if (fail) controller->Rules().FailMission();
}

}  // namespace velmora
