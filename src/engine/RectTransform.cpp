#include "engine/RectTransform.h"

#include "engine/Engine.h"

namespace engine {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 LerpV(Vec2 a, Vec2 b, Vec2 t) { return {Lerp(a.x, b.x, t.x), Lerp(a.y, b.y, t.y)}; }

}  // namespace

RectTransform& RectTransform::Of(SceneObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = Owner().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Vec2 size = _sizeDelta;
    if (RectTransform* parent = ParentRect()) {
        Rect pr = parent->rect();
        size = size + Mul({pr.width, pr.height}, _anchorMax - _anchorMin);
    }
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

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
    Vec2 local = Owner().transform().localPosition.xy();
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
    Vec3& p = Owner().transform().localPosition;
    p.x = local.x;
    p.y = local.y;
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

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(_sizeDelta, _pivot); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(_sizeDelta, Vec2{1, 1} - _pivot); }

void RectTransform::SetAnchorMin(Vec2 value) {
    PullFromTransform();
    _anchorMin = value;
    PushToTransform();
}

void RectTransform::SetAnchorMax(Vec2 value) {
    PullFromTransform();
    _anchorMax = value;
    PushToTransform();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    PullFromTransform();
    _anchorMin = min;
    _anchorMax = max;
    PushToTransform();
}

void RectTransform::SetPivot(Vec2 value) {
    PullFromTransform();
    _pivot = value;
    PushToTransform();
}

void RectTransform::SetAnchoredPosition(Vec2 value) {
    _anchoredPosition = value;
    PushToTransform();
}

void RectTransform::SetSizeDelta(Vec2 value) {
    PullFromTransform();
    _sizeDelta = value;
    PushToTransform();
}

void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 offset = value - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += Mul(offset, Vec2{1, 1} - _pivot);
    PushToTransform();
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 offset = value - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += Mul(offset, _pivot);
    PushToTransform();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    PullFromTransform();
    float parentSize = 0;
    if (RectTransform* parent = ParentRect()) {
        Rect pr = parent->rect();
        parentSize = axis == Axis::Horizontal ? pr.width : pr.height;
    }
    if (axis == Axis::Horizontal) {
        _sizeDelta.x = size - parentSize * (_anchorMax.x - _anchorMin.x);
    } else {
        _sizeDelta.y = size - parentSize * (_anchorMax.y - _anchorMin.y);
    }
    PushToTransform();
}

void RectTransform::SetSize(Vec2 size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

// Parents may have been resized or moved since the last layout pass.
void RectTransform::ApplyChain() const {
    RectTransform* chain[32];
    int n = 0;
    for (auto* r = const_cast<RectTransform*>(this); r && n < 32; r = r->ParentRect()) chain[n++] = r;
    while (n > 0) chain[--n]->ApplyToTransform();
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    ApplyChain();
    Rect r = rect();
    const SceneObject& o = Owner();
    return {o.LocalToWorld({r.x, r.y}), o.LocalToWorld({r.x, r.yMax()}), o.LocalToWorld({r.xMax(), r.yMax()}),
            o.LocalToWorld({r.xMax(), r.y})};
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
    Vec2 scale = Owner().WorldScale();
    if (scale.x == 0 || scale.y == 0) return false;  // collapsed: nothing to hit
    ApplyChain();
    return rect().Contains(Owner().WorldToLocal(world));
}

RectTransform& CreateUIObject(std::string name, SceneObject* parent) {
    SceneObject& object = CreateObject(std::move(name), parent);
    RectTransform& rect = RectTransform::Of(object);
    rect.ApplyToTransform();
    return rect;
}

}  // namespace engine
