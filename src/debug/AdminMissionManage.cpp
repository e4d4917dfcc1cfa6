#include "debug/AdminMissionManage.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "mission/MissionController.h"

namespace velmora {

void AdminMissionManage::OnGUI() {
    // The pixels are a phone's, 1080 wide: the pair spans its top. A narrower
    // screen (the desktop window) scales them down so both stay on screen.
    const float scale = std::min(1.0f, static_cast<float>(engine::Screen::width()) / ReferenceWidth);
    const auto scaled = [scale](engine::Rect r) {
        return engine::Rect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    };
    engine::GUIStyle style = engine::GUI::skin().button;
    style.fontSize = FontSize * scale;
    engine::GUI::SetNextControlName("debug/win");
    bool win = engine::GUI::Button(scaled(WinRect), "win mission", style);
    engine::GUI::SetNextControlName("debug/fail");
    bool fail = engine::GUI::Button(scaled(FailRect), "fail mission", style);
    auto* controller = Owner().GetComponent<MissionController>();
    if (!controller) return;
    if (win) controller->Rules().WinMission();
    if (fail) controller->Rules().FailMission();
}

}  // namespace velmora
