/*
 * Moves the castle camera and holds it within the panorama. CameraMovement::OnUpdate either plays
 * a glide set by GlideTo or handles dragging, whose leftover travel in _remainingDelta plays out
 * after release. CastleKeyboardPan feeds keys and the wheel into the same leftover through Push,
 * so they ease out like a drag. PanoramaBounds works out the limits that Bounded applies, and does
 * so again when the view's aspect changes.
 */
#include "castle/CastleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "windows/WindowBehaviours.h"

namespace velmora {

namespace {

engine::Vec3 Blend(engine::Vec3 from, engine::Vec3 to, float t) {
    return from + (to - from) * t;
}

// The mouse wheel's travel this frame, in notches (x: sideways, y: away from the player).
engine::Vec2 WheelDelta() {
    return engine::Input::scrollDelta();
}

}  // namespace

void CameraMovement::OnCreate() {
    // The camera component has to sit on this same object; without it GlideTo and OnUpdate do
    // nothing.
    _camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
}

engine::Vec3 CameraMovement::Bounded(engine::Vec3 position) const {
    // std::clamp needs its low limit to be no greater than its high one; when a maximum is below
    // its minimum, the position is held at the minimum.
    return {std::clamp(position.x, minX, std::max(minX, maxX)), std::clamp(position.y, minY, std::max(minY, maxY)),
            position.z};
}

void CameraMovement::Push(engine::Vec2 movement) {
    // The glide plays out remaining ÷ (1 − inertia) in all.
    float share = std::max(0.0f, 1 - inertia);
    // Scaled down so that the whole glide adds up to the movement asked for, bounds aside. With
    // inertia 0.5, a push of 2 stores 1, which plays out as 1 / 0.5 = 2.
    _remainingDelta = _remainingDelta + engine::Vec3(movement) * share;
}

void CameraMovement::GlideTo(engine::Vec2 target, float seconds) {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    engine::SceneObject& body = camera->Owner();
    const engine::Vec3 from = body.WorldPosition();
    const engine::Vec3 to = Bounded({target.x, target.y, from.z});
    // Drops leftover drag travel, which would otherwise resume once the glide ends.
    _remainingDelta = {};
    _glide.reset();
    if (seconds > 0) {
        _glide = Glide{from, to, seconds, 0};
    } else {
        body.SetWorldPosition(to);
    }
}

void CameraMovement::OnUpdate() {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    engine::SceneObject& body = camera->Owner();
    const bool held = engine::Input::pointerHeld();
    const bool began = engine::Input::pointerDown();
    // A touch takes the camera over from a glide to a point.
    if (held) _glide.reset();
    if (_glide) {
        _glide->elapsed += engine::Time::deltaTime();
        const float t = std::clamp(_glide->elapsed / _glide->seconds, 0.0f, 1.0f);
        // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time
        // covers half. GlideTo stores only glides with seconds above zero, so the division above
        // holds.
        body.SetWorldPosition(Bounded(Blend(_glide->from, _glide->to, t * t * (3 - 2 * t))));
        if (t >= 1) _glide.reset();
        // Leftover travel is untouched during a glide, so a push made meanwhile plays out
        // afterwards.
        return;
    }
    if (began && !engine::EventSystem::IsPointerOverUI()) _isDragging = true;

    const engine::Vec3 start = body.WorldPosition();
    if (held && _isDragging) {
        engine::Vec2 pointer = engine::Input::pointerPosition();
        // On the first frame the last point is the pointer itself, so a press alone does not move
        // the camera.
        if (began) _lastScreenPoint = {pointer.x, pointer.y, zLevel};
        // The last point is kept in screen units and converted again each frame, so both points
        // use the camera's present position and only the pointer's own travel counts.
        engine::Vec3 from = camera->ScreenToWorldPoint({_lastScreenPoint.x, _lastScreenPoint.y, zLevel});
        engine::Vec3 to = camera->ScreenToWorldPoint({pointer.x, pointer.y, zLevel});
        body.SetWorldPosition(Bounded(start - (from - to) * sensitivity));
        _lastScreenPoint = {pointer.x, pointer.y, zLevel};
    }
    _remainingDelta = _remainingDelta + (body.WorldPosition() - start);

    // The share of the leftover used up this frame: damping 10 over 0.1 s gives about 0.63.
    // Negative damping uses it all up at once.
    const float t = damping >= 0 ? 1 - std::exp(-damping * engine::Time::deltaTime()) : 1.0f;
    engine::Vec3 rest = Blend(_remainingDelta, {}, t);
    if (!held) {
        if (inertia > 0 && damping > 0) {
            body.SetWorldPosition(Bounded(start + _remainingDelta - rest));
            // Inertia gives back part of what was just used, which makes the glide last longer; at
            // 0.5, half of this frame's travel stays in the leftover.
            rest = Blend(rest, _remainingDelta, std::clamp(inertia, 0.0f, 1.0f));
        }
        _isDragging = false;
    }
    _remainingDelta = rest;
}

void CastleKeyboardPan::OnUpdate() {
    CameraMovement* camera = movement.Get();
    // Arrow keys move the focus inside windows.
    if (!camera || Close::IsModalWindowPresent()) return;
    engine::Vec2 push{0, 0};
    if (engine::Input::GetKeyDown(engine::Key::Left)) push.x -= step;
    if (engine::Input::GetKeyDown(engine::Key::Right)) push.x += step;
    if (engine::Input::GetKeyDown(engine::Key::Up)) push.y += step;
    if (engine::Input::GetKeyDown(engine::Key::Down)) push.y -= step;
    // The panorama is wide: the wheel, either way, moves it sideways.
    engine::Vec2 wheel = WheelDelta();
    // One notch away from the player moves the camera left by wheelStep, one towards the player
    // moves it right.
    push.x += (wheel.x - wheel.y) * wheelStep;
    if (push.x != 0 || push.y != 0) camera->Push(push);
}

void PanoramaBounds::Apply() {
    CameraMovement* camera = movement.Get();
    auto* view = camera ? camera->GetComponent<engine::Camera>() : nullptr;
    if (!view) return;
    // The first size seen is kept as the upper limit, so a view narrowed for a wide window can
    // grow back later.
    if (_farthest <= 0) _farthest = view->orthographicSize;
    _aspect = view->aspect();
    float halfHeight = _farthest;
    // The view may not be wider than the panorama: a width of 20 at aspect 2 limits the half
    // height to 5, which makes the half width 10.
    if (_aspect > 0 && panorama.width > 0) halfHeight = std::min(halfHeight, panorama.width / 2 / _aspect);
    view->orthographicSize = halfHeight;
    const float halfWidth = halfHeight * _aspect;
    auto range = [](float from, float size, float half, float& low, float& high) {
        low = from + half;
        high = from + size - half;
        // A panorama smaller than the view leaves no room to move, so both limits become its
        // middle: from 0, size 6 and half 5 give 5 and 1, replaced by 3.
        if (low > high) low = high = from + size / 2;
    };
    range(panorama.x, panorama.width, halfWidth, camera->minX, camera->maxX);
    range(panorama.y, panorama.height, halfHeight, camera->minY, camera->maxY);
    // The camera may now stand outside the new limits, so it is moved back in at once.
    camera->Owner().SetWorldPosition(camera->Bounded(camera->Owner().WorldPosition()));
}

void PanoramaBounds::OnUpdate() {
    CameraMovement* camera = movement.Get();
    auto* view = camera ? camera->GetComponent<engine::Camera>() : nullptr;
    if (view && view->aspect() != _aspect) Apply();
}

}  // namespace velmora
