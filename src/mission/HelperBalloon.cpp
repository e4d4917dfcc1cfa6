/*
 * Shows a balloon while its holder is pressed and passes captions on to the balloon's label; a
 * missing balloon or label makes these calls do nothing.
 */
#include "mission/HelperBalloon.h"

#include "engine/SceneObject.h"

namespace velmora {

void BalloonText::OnCreate() {
    // Only the visibility changes here; from then on the holder's pointer handlers switch it.
    Owner().SetActive(false);
}

void BalloonText::SetText(const std::string& text) {
    if (engine::Text* label = caption.Get()) label->SetText(text);
}

void HelperBalloon::SetHelperCaption(const std::string& text) {
    if (engine::SceneObject* object = balloon.Get()) {
        if (auto* balloonText = object->GetComponent<BalloonText>()) balloonText->SetText(text);
    }
}

void HelperBalloon::OnPointerDown(engine::PointerEventData&) {
    if (engine::SceneObject* object = balloon.Get()) object->SetActive(true);
}

void HelperBalloon::OnPointerUp(engine::PointerEventData&) {
    if (engine::SceneObject* object = balloon.Get()) object->SetActive(false);
}

}  // namespace velmora
