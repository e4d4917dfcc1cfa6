#pragma once
// Orthographic 2D camera. Its object's world position is the centre of the
// view; orthographicSize is half the visible height in world units; the width
// follows the aspect (the screen's unless set). Screen points are pixels with
// the origin at the top-left corner and y growing downwards, as Input gives them.
// A camera that fills the window (SetFillWindow: scenery) views the whole
// window, the bands beside the screen's column too: its aspect is the
// window's, and screen points in the bands lie outside 0..Screen::width().

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    Camera() = default;

    float orthographicSize = 5;
    Color backgroundColor = Color::FromRgba8(25, 22, 30);
    // A later camera draws over an earlier one; the lowest depth is the main camera.
    int depth = 0;

    // The first active, enabled camera with the lowest depth; null when none.
    static Camera* main();

    bool fillWindow() const { return _fillWindow; }
    void SetFillWindow(bool fill) { _fillWindow = fill; }
    // The pixels the view covers, in screen pixels: the screen, or the window
    // around it for a window-filling camera.
    Rect PixelRect() const;

    float aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect.reset(); }

    // World units per screen pixel, vertically.
    float UnitsPerPixel() const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The visible world rectangle.
    Rect WorldBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<float> _aspect;
    bool _fillWindow = false;
};

}  // namespace engine
