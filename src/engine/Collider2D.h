#pragma once
// 2D shapes for pointer hits on world objects (buildings, props). Shapes are in
// the object's local space, so they follow its position, rotation and scale.
//
// Pointer callbacks: a component on a collider's object that also derives from
// PointerHandler2D gets, for the topmost collider under the pointer when it
// went down, OnMouseDown; every frame while the pointer stays down,
// OnMouseDrag; on release OnMouseUp, and OnMouseUpAsButton when the release is
// still over the same collider. These ignore the interface: a handler that
// must not act under a window asks the event system itself.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class PointerHandler2D {
public:
    virtual ~PointerHandler2D() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
};

class Collider2D : public Component {
public:
    Vec2 offset{0, 0};

    // Whether a world point lies inside the shape (edges count).
    bool OverlapPoint(Vec2 world) const;
    // Used for drawing order when colliders overlap: the sorting order of a
    // sprite renderer on the object or its nearest parent, else 0.
    int SortingOrder() const;

protected:
    Collider2D() = default;
    void OnCreate() override;
    void OnDestroy() override;
    virtual bool ContainsLocal(Vec2 local) const = 0;

private:
    bool _registered = false;
};

class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size_) : size(size_) {}
    Vec2 size{1, 1};

protected:
    bool ContainsLocal(Vec2 local) const override;
};

class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D() = default;
    explicit PolygonCollider2D(std::vector<Vec2> points_) : points(std::move(points_)) {}
    // One closed outline, in order (either winding).
    std::vector<Vec2> points;

protected:
    bool ContainsLocal(Vec2 local) const override;
};

}  // namespace engine
