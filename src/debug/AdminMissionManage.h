#pragma once
// AdminMissionManage: two large debug buttons over the mission screen, "win
// mission" and "fail mission", that end the mission at once through the
// MissionController on the same object, exactly as its last card would. Drawn
// in the GUI pass at fixed screen pixels (scaled down on a screen narrower than
// 1080), over the mission's own interface and under its windows and the video
// overlay, which keep every tap from them; scripts click them as debug/win and
// debug/fail. The mission scene carries it in development builds only.

#include "engine/Component.h"
#include "engine/Gui.h"

namespace velmora {

class AdminMissionManage : public engine::Component, public engine::GuiBehaviour {
public:
    static constexpr engine::Rect WinRect{10, 10, 500, 100};
    static constexpr engine::Rect FailRect{510, 10, 500, 100};
    static constexpr float FontSize = 50;
    static constexpr float ReferenceWidth = 1080;

    void OnGUI() override;
};

}  // namespace velmora
