#include "castle/BuildingClick.h"

#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "windows/WindowBehaviours.h"

namespace velmora {

void BuildingClick::OnMouseDown() {
    // A button over the building, or a window over the castle, takes the press.
    if (engine::EventSystem::IsPointerOverUI() || Close::IsModalWindowPresent()) return;
    _isDeltaExceeded = false;
    _startPosition = engine::Vec3(engine::Input::pointerPosition());
    _isClickStarted = true;
}

void BuildingClick::OnMouseDrag() {
    if (!_isClickStarted || !engine::Input::pointerHeld() || _isDeltaExceeded) return;
    if (Travelled()) _isDeltaExceeded = true;
}

void BuildingClick::OnMouseUp() {
    // The release point counts too: a touch may end away from its last move.
    if (_isClickStarted && !_isDeltaExceeded && !Travelled() && ClickHandler) ClickHandler();
    _isClickStarted = false;
}

bool BuildingClick::Travelled() const {
    engine::Vec2 now = engine::Input::pointerPosition();
    return (now - _startPosition.xy()).Length() > Delta;
}

}  // namespace velmora
