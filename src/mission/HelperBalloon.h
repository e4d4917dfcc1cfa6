#pragma once
// Press-and-hold tooltips: HelperBalloon on the holder shows its balloon while
// the pointer is down on it; BalloonText on the balloon writes the caption
// and hides the balloon when it is created.

#include <string>

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace velmora {

class BalloonText : public engine::Component {
public:
    engine::Ref<engine::Text> caption;

    void SetText(const std::string& text);

protected:
    void OnCreate() override;
};

class HelperBalloon : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // The balloon's object, carrying a BalloonText.
    engine::Ref<engine::SceneObject> balloon;

    void SetHelperCaption(const std::string& text);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};

}  // namespace velmora
