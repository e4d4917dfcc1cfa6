#pragma once
// The dialog that asks whether to leave, opened by the back key when no window
// is open: from a mission it goes back to the castle (Mission), elsewhere it
// quits the app (Game). The panel grows open from zero height in 0.25 s while
// the click blocker behind it fades in; the template gives it Close as well,
// so its stay button and the back key dismiss it as any window.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "windows/WindowServices.h"

namespace velmora {

class ExitWindow : public engine::Component {
public:
    enum class Types : std::int32_t { Mission = 0, Game = 1 };

    // The caption and description terms of one kind.
    struct WindowText {
        Types type = Types::Mission;
        std::string caption;
        std::string description;
    };

    engine::Ref<engine::Text> caption;
    engine::Ref<engine::Text> body;
    // The panel that grows open.
    engine::Ref<engine::RectTransform> container;
    // Full-screen image behind the panel that swallows clicks.
    engine::Ref<engine::Image> clickBlocker;
    std::vector<WindowText> texts;
    // How it leaves.
    WindowServices* services = nullptr;

    // The first record of the kind gives the texts; a kind without one shows
    // whatever the localization gives for an empty term.
    void SetType(Types type);
    Types Type() const { return _type; }
    // The leave button's handler.
    void OnLeaveClick();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    float _currentValue = 0;
    engine::Vec2 _targetSize{};
    float _targetBackgroundAlpha = 0;
    Types _type = Types::Mission;
};

}  // namespace velmora
