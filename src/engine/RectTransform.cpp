/*
 * Turns anchors, pivot and size into a rectangle around the element's pivot and a position for its
 * Transform. Shape setters end in SetShape, which first takes in any outside move, then stores the
 * values, raises a shared stamp and writes the position back. A raised stamp makes every cached
 * rectangle stale, and rect() recomputes them on demand up through the parents. Corner and hit
 * queries apply the parent chain first, then use Affine2D to go between local and world space.
 */
#include "engine/RectTransform.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/UiRegistry.h"

namespace engine {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vec2 LerpV(Vec2 a, Vec2 b, Vec2 t) {
    return {Lerp(a.x, b.x, t.x), Lerp(a.y, b.y, t.y)};
}

// Bumped by every change of anchors, pivot or size: cached rectangles are stale.
// Process-wide: it only rises, so a stamp never comes back in another engine.
std::uint64_t g_rectStamp = 1;

}  // namespace

RectTransform& RectTransform::Of(SceneObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

// Walks from the object up to the root, putting each level's matrix in front of the product so
// far. The result maps the object's local points to world space.
Affine2D Affine2D::Of(const SceneObject& object) {
    Affine2D m;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const Transform& tr = o->transform();
        const float rotation = tr.localRotation();
        const Vec3 scale = tr.localScale(), position = tr.localPosition();
        float rad = rotation * kDegToRad;
        // No rotation gives exact 1 and 0 and skips the trigonometry.
        float cs = rotation == 0 ? 1 : std::cos(rad), sn = rotation == 0 ? 0 : std::sin(rad);
        float sx = scale.x, sy = scale.y;
        // level(p) = R · S · p + position, applied after what is below it.
        float r00 = cs * sx, r01 = -sn * sy, r10 = sn * sx, r11 = cs * sy;
        Affine2D n;
        n.a = r00 * m.a + r01 * m.c;
        n.b = r00 * m.b + r01 * m.d;
        n.c = r10 * m.a + r11 * m.c;
        n.d = r10 * m.b + r11 * m.d;
        n.t = {r00 * m.t.x + r01 * m.t.y + position.x, r10 * m.t.x + r11 * m.t.y + position.y};
        m = n;
    }
    return m;
}

// Returns false and leaves local untouched when the determinant is nearly zero, as with a zero
// scale.
bool Affine2D::Invert(Vec2 world, Vec2& local) const {
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    Vec2 p = world - t;
    local = {(d * p.x - b * p.y) / det, (-c * p.x + a * p.y) / det};
    return true;
}

// Children measure against the nearest RectTransform above them.
void RectTransform::OnEnable() {
    UiEpoch::Bump();
    ++g_rectStamp;
}
void RectTransform::OnDisable() {
    UiEpoch::Bump();
    ++g_rectStamp;
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = Owner().Parent();
    if (!parent) return nullptr;
    // Only a found rectangle is served from the cache. A parent without one is searched on each
    // call, so a RectTransform added to it later is noticed.
    if (parent == _parentSeen) {
        if (RectTransform* cached = _parentRect.Get()) return cached;
    }
    RectTransform* found = parent->GetComponent<RectTransform>();
    _parentSeen = parent;
    _parentRect = Ref<RectTransform>(found);
    return found;
}

Rect RectTransform::rect() const {
    const SceneObject* parentObject = Owner().Parent();
    // The parent is compared as well as the stamp, so moving the element under another object also
    // refreshes the cache.
    if (_rectStamp == g_rectStamp && _rectParent == parentObject) return _rectCache;
    Vec2 size = _sizeDelta;
    if (RectTransform* parent = ParentRect()) {
        Rect pr = parent->rect();
        // In a parent 800 wide, anchors 0 to 1 with a size delta of -20 give a width of 780. With
        // pivot 0.5 the rectangle then starts at x = -390.
        size = size + Mul({pr.width, pr.height}, _anchorMax - _anchorMin);
    }
    _rectCache = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    _rectStamp = g_rectStamp;
    _rectParent = parentObject;
    return _rectCache;
}

// The point in the parent's rectangle from which the anchored position is measured. With separate
// anchors, the pivot picks the place between them: anchors 0 and 1 with pivot 0.5 give the
// parent's middle.
Vec2 RectTransform::AnchorReference() const {
    RectTransform* parent = ParentRect();
    if (!parent) return {};
    Rect pr = parent->rect();
    Vec2 t = LerpV(_anchorMin, _anchorMax, _pivot);
    return {pr.x + pr.width * t.x, pr.y + pr.height * t.y};
}

// The Transform is the truth for the position whenever someone else moved it
// since we last wrote it. Before our first write, a Transform already placed
// away from the origin counts as deliberate too.
void RectTransform::PullFromTransform() const {
    Vec2 local = Owner().transform().localPosition().xy();
    if (_written) {
        if (local == _lastWritten) return;
    } else if (local == Vec2{}) {
        return;
    }
    _anchoredPosition = local - AnchorReference();
    _lastWritten = local;
    _written = true;
}

void RectTransform::PushToTransform() {
    Vec2 local = AnchorReference() + _anchoredPosition;
    Transform& t = Owner().transform();
    t.SetLocalPosition({local.x, local.y, t.localPosition().z});
    _lastWritten = local;
    _written = true;
}

void RectTransform::ApplyToTransform() {
    PullFromTransform();
    PushToTransform();
}

Vec2 RectTransform::anchoredPosition() const {
    PullFromTransform();
    return _anchoredPosition;
}

// With anchored position 0, size delta 100 and pivot 0.5, the offsets are -50 and 50.
Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - Mul(_sizeDelta, _pivot);
}
Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(_sizeDelta, Vec2{1, 1} - _pivot);
}

void RectTransform::SetShape(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta) {
    // Must run before the fields change, because an outside move is converted with the anchors and
    // pivot it was made under.
    PullFromTransform();
    if (anchorMin != _anchorMin || anchorMax != _anchorMax || pivot != _pivot || sizeDelta != _sizeDelta) {
        _anchorMin = anchorMin;
        _anchorMax = anchorMax;
        _pivot = pivot;
        _sizeDelta = sizeDelta;
        ++g_rectStamp;
        Owner().MarkLayoutChanged();
        Owner().transform().MarkChanged();
    }
    // Runs even when the shape is unchanged, since the anchor reference also depends on the
    // parent's rectangle.
    PushToTransform();
}

void RectTransform::SetAnchorMin(Vec2 value) {
    SetShape(value, _anchorMax, _pivot, _sizeDelta);
}
void RectTransform::SetAnchorMax(Vec2 value) {
    SetShape(_anchorMin, value, _pivot, _sizeDelta);
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    SetShape(min, max, _pivot, _sizeDelta);
}
void RectTransform::SetPivot(Vec2 value) {
    SetShape(_anchorMin, _anchorMax, value, _sizeDelta);
}
void RectTransform::SetSizeDelta(Vec2 value) {
    SetShape(_anchorMin, _anchorMax, _pivot, value);
}

// Overrides an outside move instead of reading it in. The stamp stays, because rect() does not
// depend on position.
void RectTransform::SetAnchoredPosition(Vec2 value) {
    _anchoredPosition = value;
    PushToTransform();
}

// Moves the minimum edge and keeps the maximum in place. Going from -50 to -30 with size 100 and
// pivot 0.5 moves the position by 10 and cuts the size to 80, so the maximum stays at 50.
void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 offset = value - offsetMin();
    _anchoredPosition += Mul(offset, Vec2{1, 1} - _pivot);
    SetShape(_anchorMin, _anchorMax, _pivot, _sizeDelta - offset);
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 offset = value - offsetMax();
    // The mirror case: the position moves by the pivot's share, so the minimum edge stays.
    _anchoredPosition += Mul(offset, _pivot);
    SetShape(_anchorMin, _anchorMax, _pivot, _sizeDelta + offset);
}

// Solves the sum in rect() for the size delta: a width of 780 in a parent 800 wide with anchors 0
// to 1 gives -20.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    float parentSize = 0;
    if (RectTransform* parent = ParentRect()) {
        Rect pr = parent->rect();
        parentSize = axis == Axis::Horizontal ? pr.width : pr.height;
    }
    Vec2 delta = _sizeDelta;
    if (axis == Axis::Horizontal) {
        delta.x = size - parentSize * (_anchorMax.x - _anchorMin.x);
    } else {
        delta.y = size - parentSize * (_anchorMax.y - _anchorMin.y);
    }
    SetShape(_anchorMin, _anchorMax, _pivot, delta);
}

void RectTransform::SetSize(Vec2 size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

// Parents may have been resized or moved since the last layout pass.
void RectTransform::ApplyChain() const {
    RectTransform* chain[32];
    int n = 0;
    // Collected upwards, at most 32 levels, then applied from the outermost down.
    for (auto* r = const_cast<RectTransform*>(this); r && n < 32; r = r->ParentRect()) chain[n++] = r;
    while (n > 0) chain[--n]->ApplyToTransform();
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    ApplyChain();
    Rect r = rect();
    Affine2D m = Affine2D::Of(Owner());
    // The order runs round the rectangle, starting at the minimum x and y and going to the maximum
    // y next.
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.y})};
}

// Gives (0, 0) when the transform cannot be inverted. Unlike the corner and hit queries, it uses
// the transforms as they stand, without applying the chain.
Vec2 RectTransform::WorldToLocal(Vec2 world) const {
    Vec2 local{};
    Affine2D::Of(Owner()).Invert(world, local);
    return local;
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
    ApplyChain();
    Vec2 local;
    // A collapsed element (zero scale) takes no hits.
    return Affine2D::Of(Owner()).Invert(world, local) && rect().Contains(local);
}

RectTransform& CreateUIObject(std::string name, SceneObject* parent) {
    SceneObject& object = CreateObject(std::move(name), parent);
    RectTransform& rect = RectTransform::Of(object);
    rect.ApplyToTransform();
    return rect;
}

}  // namespace engine
