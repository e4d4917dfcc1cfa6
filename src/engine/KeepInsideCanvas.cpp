/*
 * Slides an element sideways until its horizontal span lies inside the root canvas less the
 * margin. Fit first puts the element and the pinned child back at their stored home positions,
 * measures world corners there and then applies one computed shift, so fitting every frame does
 * not add up. OnEnable takes the homes before the first fit, and compares the position with the
 * last placed one to tell an outside move from its own.
 */
#include "engine/KeepInsideCanvas.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/SceneObject.h"

namespace engine {
namespace {

struct Span {
    float min, max;
};

Span HorizontalSpan(const RectTransform& rect) {
    auto corners = rect.GetWorldCorners();
    Span span{corners[0].x, corners[0].x};
    for (Vec2 c : corners) span = {std::min(span.min, c.x), std::max(span.max, c.x)};
    return span;
}

const Canvas* RootCanvasAbove(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->Enabled() && canvas->isRootCanvas()) {
            return canvas;
        }
    }
    return nullptr;
}

}  // namespace

void KeepInsideCanvas::OnEnable() {
    RectTransform& rect = RectTransform::Of(Owner());
    // Re-enabled after something else moved it: that is its new home.
    if (!_homeTaken || rect.anchoredPosition() != _placed) {
        _home = rect.anchoredPosition();
        if (RectTransform* child = pinned.Get()) _pinnedHome = child->anchoredPosition();
        _homeTaken = true;
    }
    Fit();
}

void KeepInsideCanvas::OnUpdate() {
    Fit();
}

void KeepInsideCanvas::Fit() {
    RectTransform& rect = RectTransform::Of(Owner());
    RectTransform* child = pinned.Get();
    const Canvas* canvas = RootCanvasAbove(Owner());
    if (rect.anchoredPosition() != _home) rect.SetAnchoredPosition(_home);
    if (child && child->anchoredPosition() != _pinnedHome) child->SetAnchoredPosition(_pinnedHome);
    _placed = _home;
    if (!canvas) return;

    Span area = HorizontalSpan(RectTransform::Of(canvas->Owner()));
    Span own = HorizontalSpan(rect);
    const float unit = std::abs(canvas->Owner().WorldScale().x);
    area.min += margin * unit;
    area.max -= margin * unit;
    float shift = 0;  // in root space
    // An element wider than the area is centred, so both sides stick out equally: area 0..100 and
    // element -30..90 give a shift of 50 - 30 = 20, hence -10..110.
    if (own.max - own.min > area.max - area.min) {
        shift = (area.min + area.max) / 2 - (own.min + own.max) / 2;
    } else if (own.min < area.min) {
        shift = area.min - own.min;
    } else if (own.max > area.max) {
        shift = area.max - own.max;
    }
    if (shift == 0) return;

    const SceneObject* parent = Owner().Parent();
    // The shift is a world distance but anchored positions are in the parent's units: a shift of
    // 20 under a parent at scale 2 moves the element by 10.
    const float parentScale = parent ? std::abs(parent->WorldScale().x) : 1.0f;
    if (parentScale == 0) return;
    _placed = {_home.x + shift / parentScale, _home.y};
    rect.SetAnchoredPosition(_placed);
    if (child) {
        const float ownScale = std::abs(Owner().WorldScale().x);
        if (ownScale == 0) return;
        // Back by the same amount, but not out of the element.
        Span moved = HorizontalSpan(*child);
        Span placed{own.min + shift, own.max + shift};
        // The upper limit is raised to the lower one because std::clamp needs them in order; a
        // child wider than the element then lines up with its left edge. Example: element at
        // 60..100 after a shift of -30, child now at 85..95: 30 back is cut to 5, leaving it at
        // 90..100.
        float back =
            std::clamp(-shift, placed.min - moved.min, std::max(placed.min - moved.min, placed.max - moved.max));
        child->SetAnchoredPositionX(_pinnedHome.x + back / ownScale);
    }
}

}  // namespace engine
