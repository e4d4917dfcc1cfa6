#pragma once
// Graphic: an interface element that draws (Image, Text) and can be hit by the
// pointer. It belongs to its nearest enabled Canvas above it; the pointer hits
// it only while that canvas has an enabled GraphicRaycaster, no CanvasGroup
// above it blocks raycasts, and raycastTarget is on.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"

namespace engine {

class Canvas;
struct DrawItem;
struct DrawContext;

class Graphic : public Component {
public:
    Color color() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Changes only the alpha, keeping red, green and blue.
    void SetAlpha(float alpha) { _color.a = alpha; }
    // A multiplier drawn over the colour (buttons tint their image by state
    // without touching the colour the game set).
    Color stateTint() const { return _stateTint; }
    void SetStateTint(Color tint) { _stateTint = tint; }
    // Colour × tint × inherited alpha: what is drawn.
    Color DrawColor(float inheritedAlpha) const {
        return {_color.r * _stateTint.r, _color.g * _stateTint.g, _color.b * _stateTint.b,
                _color.a * _stateTint.a * inheritedAlpha};
    }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) {
        _raycastTarget = value;
        MarkTreeChanged();
    }

    RectTransform& rectTransform() const;
    // The nearest enabled canvas on this object or above it; null when loose.
    Canvas* canvas() const;

    // The pointer test in root space (the rectangle by default).
    virtual bool Raycast(Vec2 worldPoint) const;

    // Appends what this graphic draws; called by Canvas::CollectDrawList.
    virtual void CollectDraw(const DrawContext& context, std::vector<DrawItem>& out) const = 0;

protected:
    Graphic() = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color = Color::White();
    Color _stateTint = Color::White();
    bool _raycastTarget = true;
    mutable Ref<RectTransform> _rect;
};

}  // namespace engine
