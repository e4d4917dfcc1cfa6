#pragma once
// ScrollRect: a scroll view. Its content (a direct child of the viewport)
// moves inside the viewport, which clips it. Normalized positions run from 0
// (bottom or left end) to 1 (top or right end); with Clamped movement the
// content never leaves the ends and set positions outside 0..1 clamp to them.
// Content shorter than the viewport rests at the end its pivot is on.
// Dragging moves the content with the pointer; released, it keeps its
// velocity, decaying by decelerationRate per second (unscaled time).
// The mouse wheel scrolls the view under the pointer by scrollSensitivity of
// the viewport per notch (a view that only scrolls sideways takes the plain
// wheel too: down goes right). onValueChanged fires once in a frame in which
// the position changed.

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Signal.h"

namespace engine {

enum class ScrollMovement { Unrestricted, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    RectTransform* content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // The clipping rectangle; the scroll view's own by default.
    RectTransform& viewport() const;
    void SetViewport(RectTransform* viewport);
    bool horizontal() const { return _horizontal; }
    void SetHorizontal(bool value) { _horizontal = value; }
    bool vertical() const { return _vertical; }
    void SetVertical(bool value) { _vertical = value; }
    ScrollMovement movementType() const { return _movement; }
    void SetMovementType(ScrollMovement movement) { _movement = movement; }
    bool inertia() const { return _inertia; }
    void SetInertia(bool value) { _inertia = value; }
    float decelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate) { _decelerationRate = rate; }
    // The share of the viewport one wheel notch moves.
    float scrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float share) { _scrollSensitivity = share; }

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }

    Vec2 velocity() const { return _velocity; }
    void SetVelocity(Vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool isDragging() const { return _dragging; }
    // Moves the content the least that shows the target (an element inside it)
    // whole, with a margin of that many screen pixels; one taller or wider than
    // the view shows its top or left edge.
    void ScrollIntoView(const RectTransform& target, float marginPixels = 0);

    Signal<Vec2> onValueChanged;

    // Puts every resting scroll view back inside its ends (layout pass).
    static void ClampAll();

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;  // in viewport space, grown to the view around the pivot
    Vec2 CalculateOffset(Vec2 delta) const;
    float NormalizedPosition(int axis) const;  // lays out first
    float NormalizedNow(int axis) const;
    void SetNormalized(int axis, float value);
    bool PointerToViewport(Vec2 screen, Vec2& local) const;
    void SetContentPosition(Vec2 position);
    void NotifyIfChanged();

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = false;
    bool _vertical = true;
    ScrollMovement _movement = ScrollMovement::Clamped;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 0.15f;

    Vec2 _velocity{};
    bool _dragging = false;
    Vec2 _pointerStart{};
    Vec2 _contentStart{};
    Vec2 _prevPosition{};
    Vec2 _prevNormalized{};
    Vec2 _prevContentPosition{};
};

}  // namespace engine
