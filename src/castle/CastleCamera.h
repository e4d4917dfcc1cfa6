#pragma once
// The castle's camera moves:
//
//   CameraMovement     pans the camera with the first touch (or the left mouse
//                      button): the drag moves it at once, and after release it
//                      glides on and slows down. A touch that begins over the
//                      interface never pans. The position stays inside
//                      minX..maxX × minY..maxY.
//   CastleKeyboardPan  arrow keys (and the mouse wheel) glide the view by a
//                      step through the same camera movement, while no window
//                      is open.
//   PanoramaBounds     keeps the camera's bounds such that the view never
//                      shows past the panorama, whatever the window's shape:
//                      a view wider than the picture comes closer until the
//                      picture fills its width.

#include <optional>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace velmora {

class CameraMovement : public engine::Component {
public:
    // Factor on the finger's travel in world units: -1 follows the finger one to one.
    float sensitivity = 0;
    // Decay rate of the remaining movement, per second.
    float damping = 0;
    // Share (0..1) of the consumed movement given back after release.
    float inertia = 0;
    // Depth used when turning screen points into world points.
    float zLevel = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    bool IsDragging() const { return _isDragging; }
    engine::Vec3 RemainingDelta() const { return _remainingDelta; }
    // Glides the camera by about this much in all (before the bounds stop it),
    // as if a swipe had been released; a touch down stops it as it stops any glide.
    void Push(engine::Vec2 movement);
    // Glides the camera to the point (as near as the bounds let it) in that many
    // seconds, easing in and out (at once for none); a touch down stops it.
    void GlideTo(engine::Vec2 target, float seconds);
    bool IsGliding() const { return _glide.has_value(); }
    // The value limited to the bounds (z unchanged).
    engine::Vec3 Bounded(engine::Vec3 position) const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    struct Glide {
        engine::Vec3 from, to;
        float seconds = 0, elapsed = 0;
    };
    std::optional<Glide> _glide;
    engine::Vec3 _remainingDelta{};
    engine::Vec3 _lastScreenPoint{};
    engine::Ref<engine::Camera> _camera;
    bool _isDragging = false;
};

class CastleKeyboardPan : public engine::Component {
public:
    engine::Ref<CameraMovement> movement;
    // World units one key press moves the view by.
    float step = 360;
    // World units per wheel notch.
    float wheelStep = 240;

protected:
    void OnUpdate() override;
};

class PanoramaBounds : public engine::Component {
public:
    engine::Ref<CameraMovement> movement;
    // The panorama's rectangle in world units.
    engine::Rect panorama{};

    // The view's size and bounds over the panorama now. The camera's size when
    // first applied is the farthest it goes; a view still wider than the
    // picture then comes closer, and one still taller stays at its middle.
    void Apply();

protected:
    void OnStart() override { Apply(); }
    void OnUpdate() override;

private:
    float _farthest = 0;  // the camera's own half height
    float _aspect = 0;    // the view's, as last applied
};

}  // namespace velmora
