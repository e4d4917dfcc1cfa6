/*
 * Moves a content rectangle inside a viewport by dragging, wheel, inertia or code, and keeps it
 * within its ends unless movement is Unrestricted. Positions are compared in viewport space:
 * ContentBounds and ViewBounds feed CalculateOffset, which gives the correction that pulls the
 * content back, and SetContentPosition does the writing. Drag handlers place the content directly,
 * while OnUpdate derives a velocity from that motion and spends it after release. OnUpdate also
 * reports changes, comparing with the values last reported, so several moves in one frame give one
 * notification.
 */
#include "engine/ScrollRect.h"

#include <cmath>

#include "engine/Canvas.h"
#include "engine/Time.h"
#include "engine/UiRegistry.h"

namespace engine {
namespace {
// Picks x for axis 0 and y for any other value, so the per-axis loops can read and write either
// component.
float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

void ScrollRect::OnCreate() {
    // Going through SetViewport, not just relying on the fallback in viewport(), also gives the
    // owner its clipping mask.
    if (!_viewport) SetViewport(&RectTransform::Of(Owner()));
}
void ScrollRect::OnEnable() {
    UiRegistry<ScrollRect>::Add(this);
}
void ScrollRect::OnDisable() {
    UiRegistry<ScrollRect>::Remove(this);
    // A drag or leftover velocity must not survive disabling, or the view would resume moving when
    // enabled again.
    _dragging = false;
    _velocity = {};
}

void ScrollRect::OnStart() {
    // Takes the starting state as already reported, so the first update raises onValueChanged only
    // if something moved since.
    _prevNormalized = {NormalizedNow(0), NormalizedNow(1)};
    if (auto* c = content()) _prevContentPosition = c->anchoredPosition();
}

RectTransform& ScrollRect::viewport() const {
    if (RectTransform* v = _viewport.Get()) return *v;
    return RectTransform::Of(Owner());
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    _viewport = viewport;
    // The mask is added only where none exists, so setting the same viewport twice doesn't stack
    // masks. Null is accepted and makes viewport() fall back to the owner's rectangle.
    if (viewport && !viewport->Owner().GetComponent<RectMask2D>()) viewport->Owner().AddComponent<RectMask2D>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Rect r = viewport().rect();
    return {{r.x, r.y}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content();
    if (!c) return ViewBounds();
    RectTransform& view = viewport();
    // All corners are mapped and enclosed, because rotated or scaled content has no fixed corner
    // holding the minimum.
    auto corners = c->GetWorldCorners();
    Vec2 first = view.WorldToLocal(corners[0]);
    Bounds b{first, first};
    for (const Vec2& w : corners) {
        Vec2 p = view.WorldToLocal(w);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view counts as view-sized around its pivot.
    Bounds v = ViewBounds();
    // With a view 100 high and content 60 high, the excess is 40. Pivot y 1 lowers the minimum by
    // 40 and leaves the top alone, so the content rests at the top; pivot 0.5 adds 20 on each side
    // and centres it.
    Vec2 excess = v.size() - b.size();
    Vec2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (At(excess, axis) > 0) {
            At(b.min, axis) -= At(excess, axis) * At(pivot, axis);
            At(b.max, axis) += At(excess, axis) * (1 - At(pivot, axis));
        }
    }
    return b;
}

// Returns what to add after moving the content by delta so that no gap shows at an end. With a
// view of 0..100 and content that would land at 20..220, the x offset is -20. Locked axes and
// Unrestricted movement give zero. The left and top edges are tested first, so they win.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (_movement == ScrollMovement::Unrestricted || !content()) return offset;
    Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    c.min += delta;
    c.max += delta;
    if (_horizontal) {
        if (c.min.x > v.min.x)
            offset.x = v.min.x - c.min.x;
        else if (c.max.x < v.max.x)
            offset.x = v.max.x - c.max.x;
    }
    if (_vertical) {
        if (c.max.y < v.max.y)
            offset.y = v.max.y - c.max.y;
        else if (c.min.y > v.min.y)
            offset.y = v.min.y - c.min.y;
    }
    return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
    // Brings the layout up to date before measuring. Code that runs every frame calls
    // NormalizedNow instead and avoids this.
    Canvas::ForceUpdateCanvases();
    return NormalizedNow(axis);
}

float ScrollRect::NormalizedNow(int axis) const {
    if (!content()) return 0;
    Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    float hidden = At(c.size(), axis) - At(v.size(), axis);
    // With nothing hidden the division below would blow up, so the result is just one end or the
    // other.
    if (hidden <= 0.0001f) return At(v.min, axis) > At(c.min, axis) ? 1.0f : 0.0f;
    return (At(v.min, axis) - At(c.min, axis)) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* c = content();
    if (!c) return;
    Canvas::ForceUpdateCanvases();
    if (_movement == ScrollMovement::Clamped) value = Clamp01(value);
    Bounds v = ViewBounds();
    Bounds b = ContentBounds();
    float hidden = At(b.size(), axis) - At(v.size(), axis);
    // With 100 units hidden, a view minimum of 0 and value 0.25, the content's minimum must be at
    // -25. If it is at -50 now, the position grows by 25.
    float wantedMin = At(v.min, axis) - value * hidden;
    Vec2 position = c->anchoredPosition();
    At(position, axis) += wantedMin - At(b.min, axis);
    SetContentPosition(position);
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    SetNormalized(0, position.x);
    SetNormalized(1, position.y);
}

// The common way to write the position: a locked axis keeps its current value whatever the caller
// passes, and an equal position isn't written, so the transform isn't marked as changed.
void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content();
    if (!c) return;
    Vec2 current = c->anchoredPosition();
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    if (position != current) c->SetAnchoredPosition(position);
}

// Returns false and leaves local untouched when there is no canvas above or the screen point has
// no world position; callers then ignore the event.
bool ScrollRect::PointerToViewport(Vec2 screen, Vec2& local) const {
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas) return false;
    auto world = canvas->ScreenToWorld(screen);
    if (!world) return false;
    local = viewport().WorldToLocal(*world);
    return true;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Pressing stops a coasting view at once, even if no drag follows.
    _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    // From the press point, so the content stays under the finger.
    if (!content() || !PointerToViewport(e.pressPosition, _pointerStart)) return;
    _contentStart = content()->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    Vec2 local;
    if (!_dragging || !content() || !PointerToViewport(e.position, local)) return;
    // Measured from the start of the drag rather than summed per event, so clamping at an end
    // loses nothing: the content meets the finger again when it comes back.
    Vec2 position = _contentStart + (local - _pointerStart);
    if (!_horizontal) position.x = content()->anchoredPosition().x;
    if (!_vertical) position.y = content()->anchoredPosition().y;
    position += CalculateOffset(position - content()->anchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content();
    if (!c || _dragging) return;
    Vec2 delta = e.scrollDelta;
    // A wheel turned down has negative y, which becomes positive x here and moves the content
    // left, showing what is on the right.
    if (_horizontal && !_vertical && delta.x == 0) delta.x = -delta.y;
    Vec2 view = ViewBounds().size() * _scrollSensitivity;
    Vec2 position = c->anchoredPosition();
    // Up shows what is above: the content moves down; right shows what is right.
    if (_horizontal) position.x -= delta.x * view.x;
    if (_vertical) position.y -= delta.y * view.y;
    position += CalculateOffset(position - c->anchoredPosition());
    _velocity = {};
    SetContentPosition(position);
}

void ScrollRect::ScrollIntoView(const RectTransform& target, float marginPixels) {
    RectTransform* c = content();
    if (!c || !target.Owner().IsChildOf(&c->Owner())) return;
    Canvas::ForceUpdateCanvases();
    RectTransform& view = viewport();
    Bounds v = ViewBounds();
    auto corners = target.GetWorldCorners();
    Bounds t{view.WorldToLocal(corners[0]), view.WorldToLocal(corners[0])};
    for (const Vec2& w : corners) {
        Vec2 p = view.WorldToLocal(w);
        t.min = {std::min(t.min.x, p.x), std::min(t.min.y, p.y)};
        t.max = {std::max(t.max.x, p.x), std::max(t.max.y, p.y)};
    }
    // The margin in viewport units, through the view's size on screen.
    float margin = 0;
    if (Canvas* canvas = GetComponentInParent<Canvas>(); canvas && marginPixels > 0 && v.size().x > 0) {
        auto world = view.GetWorldCorners();
        auto a = canvas->WorldToScreen(world[0]), b = canvas->WorldToScreen(world[3]);
        float pixels = a && b ? Vec2::Distance(*a, *b) : 0;
        // For 20 pixels and a view 400 units wide that covers 800 pixels, the margin is 10 units.
        if (pixels > 0) margin = marginPixels * v.size().x / pixels;
    }
    Vec2 shift{};
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !_horizontal : !_vertical) continue;
        float lo = At(t.min, axis) - margin, hi = At(t.max, axis) + margin;
        float vLo = At(v.min, axis), vHi = At(v.max, axis);
        // A target that doesn't fit aligns its left or top edge. Otherwise only the crossed side
        // is corrected: in a view of 0..100, a target at 110..130 with margin 5 reaches 135 and
        // shifts by -35.
        if (hi - lo > vHi - vLo) {
            At(shift, axis) = axis == 0 ? vLo - lo : vHi - hi;
        } else if (hi > vHi) {
            At(shift, axis) = vHi - hi;
        } else if (lo < vLo) {
            At(shift, axis) = vLo - lo;
        }
    }
    if (shift == Vec2{}) return;
    Vec2 position = c->anchoredPosition() + shift;
    // Near an end the margin may ask for more than the content has, so the shift is cut back to
    // the end.
    position += CalculateOffset(shift);
    _velocity = {};
    SetContentPosition(position);
}

void ScrollRect::OnUpdate() {
    RectTransform* c = content();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    // A zero step would divide by zero in the velocity below, so such frames only record the
    // position and notify.
    if (dt > 0) {
        Vec2 offset = CalculateOffset({});
        // Entered even at zero velocity when the content lies outside its ends, for example after
        // it shrank.
        if (!_dragging && (offset != Vec2{} || _velocity != Vec2{})) {
            Vec2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                if (!_inertia) {
                    At(_velocity, axis) = 0;
                    continue;
                }
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 100 falls to 13.5 after one second. Below 1 unit per second it drops to
                // zero, since decay alone would never get there.
                At(_velocity, axis) *= std::pow(_decelerationRate, dt);
                if (std::abs(At(_velocity, axis)) < 1) At(_velocity, axis) = 0;
                At(position, axis) += At(_velocity, axis) * dt;
            }
            Vec2 clamp = CalculateOffset(position - c->anchoredPosition());
            // A correction means an end was reached, so the remaining speed on that axis is
            // dropped.
            if (clamp.x != 0) _velocity.x = 0;
            if (clamp.y != 0) _velocity.y = 0;
            SetContentPosition(position + clamp);
        }
        if (_dragging && _inertia) {
            Vec2 moved = (c->anchoredPosition() - _prevPosition) / dt;
            // Smooths the measured speed over several frames: at dt 0.02 each frame takes a fifth
            // of the new value, and from 0.1 up it takes all of it.
            float blend = std::min(1.0f, dt * 10);
            _velocity = {Lerp(_velocity.x, moved.x, blend), Lerp(_velocity.y, moved.y, blend)};
        }
    }
    // Recorded every frame, dragging or not, so the first frame of a drag measures only its own
    // movement.
    _prevPosition = c->anchoredPosition();
    NotifyIfChanged();
}

void ScrollRect::NotifyIfChanged() {
    RectTransform* c = content();
    if (!c) return;
    Vec2 position = c->anchoredPosition();
    Vec2 normalized{NormalizedNow(0), NormalizedNow(1)};
    // The normalized value is compared too, because resizing the content or view can change it
    // while the position stays.
    if (position == _prevContentPosition && normalized == _prevNormalized) return;
    // Stored before invoking, so a handler that moves the content has that move reported by a
    // later update.
    _prevContentPosition = position;
    _prevNormalized = normalized;
    onValueChanged.Invoke(normalized);
}

void ScrollRect::ClampAll() {
    static std::vector<ScrollRect*> scrolls;
    UiRegistry<ScrollRect>::Current(scrolls);
    for (ScrollRect* s : scrolls) {
        // A dragged view is left to OnDrag, which applies its own correction.
        if (s->_dragging || !s->content()) continue;
        Vec2 offset = s->CalculateOffset({});
        if (offset != Vec2{}) s->SetContentPosition(s->content()->anchoredPosition() + offset);
    }
}

}  // namespace engine
