/*
 * Tests world points against shapes held in local space, and keeps created colliders registered
 * with their engine's physics world. OverlapPoint moves the point into the shape's space, then the
 * subclass's ContainsLocal decides.
 */
#include "engine/Collider2D.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

namespace engine {

bool Collider2D::OverlapPoint(Vec2 world) const {
    Vec2 scale = Owner().WorldScale();
    // A zero scale has no inverse to bring the point back through.
    if (scale.x == 0 || scale.y == 0) return false;
    return ContainsLocal(Owner().WorldToLocal(world) - offset);
}

void Collider2D::OnCreate() {
    physics_detail::AddCollider(physics_detail::Acquire(Owner().engine()), *this);
    _registered = true;
}

void Collider2D::OnDestroy() {
    if (!_registered) return;
    _registered = false;
    // The world may be gone already, but Release still has to match the Acquire in OnCreate.
    if (auto* world = physics_detail::Find(Owner().engine())) physics_detail::RemoveCollider(*world, *this);
    physics_detail::Release(Owner().engine());
}

int Collider2D::SortingOrder() const {
    if (auto* sr = GetComponentInParent<SpriteRenderer>()) return sr->sortingOrder;
    return 0;
}

bool BoxCollider2D::ContainsLocal(Vec2 p) const {
    // A small tolerance keeps points on the edge inside after the float round trip.
    constexpr float eps = 1e-4f;
    return std::fabs(p.x) <= size.x / 2 + eps && std::fabs(p.y) <= size.y / 2 + eps;
}

bool PolygonCollider2D::ContainsLocal(Vec2 p) const {
    const std::size_t n = points.size();
    if (n < 3) return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = points[i], b = points[j];
        // On an edge counts as inside.
        Vec2 ab = b - a, ap = p - a;
        float cross = ab.x * ap.y - ab.y * ap.x;
        float dot = Vec2::Dot(ap, ab);
        // The cross product is distance from the edge's line times edge length, so the tolerance
        // scales with length; dot keeps p between the ends.
        if (std::fabs(cross) <= 1e-4f * (ab.Length() + 1) && dot >= 0 && dot <= Vec2::Dot(ab, ab)) return true;
        // Even-odd rule: an edge crossed to the right of p flips the answer. Comparing y this way
        // counts a shared corner once and skips level edges, which would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace engine
