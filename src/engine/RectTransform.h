#pragma once
// RectTransform: the rectangle of an interface element inside its parent's rectangle.
//
// Coordinates. Every interface element lives under a Canvas. Canvas units have
// their origin at the bottom-left, x to the right and y up. A screen-space
// canvas's root space ("world" for its elements) is the screen in pixels with
// the origin at the bottom-left and y up; a world-space canvas's root space is
// the 2D world. The pointer arrives in screen pixels with the origin at the
// top-left (Input); Canvas::ScreenToWorld converts it.
//
// Layout maths, per axis: the anchors are fractions of the parent's rectangle;
// the element's rectangle is parentSize × (anchorMax − anchorMin) + sizeDelta,
// and its pivot sits at anchoredPosition from the anchor reference point
// lerp(anchorMin, anchorMax, pivot). offsetMin/offsetMax are the corners'
// distances from their anchors. The owner's Transform keeps the pivot position
// (relative to the parent's pivot), the z rotation and the scale, so physics,
// tweens and routines may move the Transform directly: the RectTransform picks
// such moves up the next time it is read or laid out. (Before its first
// placement, a Transform already away from the origin counts as placed.)

#include <array>
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

enum class Axis { Horizontal = 0, Vertical = 1 };

// An object's local-to-root mapping, computed in one walk up the tree:
// root = m · local + t.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1;  // columns (a, c) and (b, d)
    Vec2 t{};
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + t.x, c * p.x + d * p.y + t.y}; }
    // None when the mapping collapses (a zero scale).
    bool Invert(Vec2 world, Vec2& local) const;
    static Affine2D Of(const SceneObject& object);
};

class RectTransform : public Component {
public:
    // The RectTransform of an object, added when missing.
    static RectTransform& Of(SceneObject& object);

    Vec2 anchorMin() const { return _anchorMin; }
    Vec2 anchorMax() const { return _anchorMax; }
    Vec2 pivot() const { return _pivot; }
    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return _sizeDelta; }
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetAnchorMin(Vec2 value);
    void SetAnchorMax(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max);
    // The pivot position stays; the rectangle moves around it.
    void SetPivot(Vec2 value);
    void SetAnchoredPosition(Vec2 value);
    void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition().y}); }
    void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition().x, y}); }
    void SetSizeDelta(Vec2 value);
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);

    // The rectangle in the element's own space: its origin is the pivot.
    Rect rect() const;
    Vec2 size() const {
        Rect r = rect();
        return {r.width, r.height};
    }
    // Sets the rectangle's size whatever the anchors (sizeDelta adapts).
    void SetSize(Vec2 size);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Corners in root space (screen pixels y-up, or world): bottom-left,
    // top-left, top-right, bottom-right; through every scale and rotation.
    std::array<Vec2, 4> GetWorldCorners() const;
    // Whether a root-space point is inside the (possibly rotated) rectangle.
    bool ContainsWorldPoint(Vec2 world) const;
    // Root space to the element's own space (origin at the pivot).
    Vec2 WorldToLocal(Vec2 world) const;

    Transform& transform() const { return Owner().transform(); }
    Vec3 localScale() const { return Owner().transform().localScale(); }
    void SetLocalScale(Vec3 scale) { Owner().transform().SetLocalScale(scale); }
    float localRotation() const { return Owner().transform().localRotation(); }
    void SetLocalRotation(float degrees) { Owner().transform().SetLocalRotation(degrees); }
    // The owner's Transform flag; changes of anchors, pivot or size set it too,
    // on this element and every element below it.
    bool hasChanged() const { return Owner().transform().hasChanged(); }
    void SetHasChanged(bool changed) { Owner().transform().SetHasChanged(changed); }

    // The parent's RectTransform, or null for a canvas root or a loose element.
    RectTransform* ParentRect() const;

    // Writes the pivot position into the Transform after the parent's rectangle
    // changed (the layout pass calls it); picks up direct Transform moves first.
    void ApplyToTransform();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Every change of the rectangle's shape goes through here.
    void SetShape(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta);
    void ApplyChain() const;       // this and every parent, top down
    Vec2 AnchorReference() const;  // in the parent's space (origin at its pivot)
    void PullFromTransform() const;
    void PushToTransform();

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    mutable Vec2 _anchoredPosition{};
    Vec2 _sizeDelta{100, 100};
    mutable Vec2 _lastWritten{};  // what we last put into the Transform
    mutable bool _written = false;
    // rect() is asked for all the time: kept until any rectangle anywhere changes.
    mutable Rect _rectCache{};
    mutable std::uint64_t _rectStamp = 0;
    mutable const SceneObject* _rectParent = nullptr;
    mutable const SceneObject* _parentSeen = nullptr;  // whose RectTransform _parentRect is
    mutable Ref<RectTransform> _parentRect;
};

// A new object with a RectTransform, for building interfaces in code.
RectTransform& CreateUIObject(std::string name, SceneObject* parent);

}  // namespace engine
