#pragma once
// The event system: routes the one pointer (and the keyboard's submit and
// text keys) to interface elements, once a frame in the PreUpdate phase.
//
// Each frame it lays the canvases out, raycasts the pointer into every canvas
// (and any extra Raycaster, such as the world sprites' colliders) and picks
// the topmost hit. Handlers are found by walking up from the hit object to the
// first object with an enabled component that implements the handler:
//   pointer down: IPointerDownHandler (or, without one, the click handler) is
//     the press; IDragHandler is the drag target (InitializePotentialDrag).
//   moving while pressed: once the pointer has travelled pixelDragThreshold
//     pixels from the press position the drag begins (IBeginDragHandler, then
//     IDragHandler on every move). When the drag target is not the press, the
//     press gets its pointer up at once and no click follows.
//   pointer up: IPointerUpHandler on the press; IPointerClickHandler when the
//     pointer is released over the press and no other object took the drag;
//     IEndDragHandler when a drag was running.
//   wheel: IScrollHandler on the first object above the hit that has one
//     (scroll views scroll under the pointer).
// A press selects the first ISelectHandler above the hit object (deselecting
// the previous one); the selected object gets IUpdateSelectedHandler every
// frame, and Enter or Space sends it ISubmitHandler.
// Tab and the arrows move the selection inside the topmost open
// NavigationGroup (see engine/Navigation.h). A selection made by those keys
// shows a focus frame, drawn by the canvas after the selected object's
// subtree (a dark band with a gold ring, readable on dark and on gold art,
// inside the object's rectangle); the next pointer press hides it again.
// An EventSystem is created (kept across scenes) with the first canvas.

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class SceneObject;
class Selectable;

struct RaycastResult {
    SceneObject* object = nullptr;
    Vec2 worldPosition{};  // in the hit canvas's (or world's) root space
    // Topmost first: higher layer, then sortingOrder, then depth. Screen-space
    // canvases use layer 2, world-space canvases and world objects layer 1.
    int layer = 0;
    int sortingOrder = 0;
    int depth = 0;
    bool isUI = true;  // an interface graphic (what IsPointerOverUI asks about)
};

// A source of pointer hits besides the canvases (world sprites with colliders).
class Raycaster {
public:
    virtual ~Raycaster() = default;
    virtual void Raycast(Vec2 screenPixel, std::vector<RaycastResult>& out) = 0;
};

struct PointerEventData {
    Vec2 position{};       // screen pixels, origin top-left, y down
    Vec2 delta{};          // since the previous frame
    Vec2 pressPosition{};  // where the press began
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    Vec2 scrollDelta{};  // the wheel, in notches (Input::scrollDelta)
};

// Handler interfaces, implemented by components.
class IPointerEnterHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;

protected:
    ~IPointerEnterHandler() = default;
};
class IPointerExitHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;

protected:
    ~IPointerExitHandler() = default;
};
class IPointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;

protected:
    ~IPointerDownHandler() = default;
};
class IPointerUpHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;

protected:
    ~IPointerUpHandler() = default;
};
class IPointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;

protected:
    ~IPointerClickHandler() = default;
};
class IInitializePotentialDragHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;

protected:
    ~IInitializePotentialDragHandler() = default;
};
class IBeginDragHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;

protected:
    ~IBeginDragHandler() = default;
};
class IDragHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;

protected:
    ~IDragHandler() = default;
};
class IEndDragHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;

protected:
    ~IEndDragHandler() = default;
};
class ISelectHandler {
public:
    virtual void OnSelect() = 0;

protected:
    ~ISelectHandler() = default;
};
class IDeselectHandler {
public:
    virtual void OnDeselect() = 0;

protected:
    ~IDeselectHandler() = default;
};
class IUpdateSelectedHandler {
public:
    virtual void OnUpdateSelected() = 0;

protected:
    ~IUpdateSelectedHandler() = default;
};
class ISubmitHandler {
public:
    virtual void OnSubmit() = 0;

protected:
    ~ISubmitHandler() = default;
};
class IScrollHandler {
public:
    virtual void OnScroll(PointerEventData& e) = 0;

protected:
    ~IScrollHandler() = default;
};

// How the focus frame looks: drawn just inside the selectable's rectangle, so
// that it is the button's size and never reaches over what lies around it, a
// dark band of edgeWidth + ringWidth + edgeWidth with the gold ring in its
// middle. Widths are pixels of a 960-pixel-high screen and grow with taller
// ones; on a rectangle too small for them the frame narrows to fit.
struct FocusStyle {
    Color ring = Color::FromRgba8(255, 211, 92);
    Color edge = Color::FromRgba8(14, 9, 20, 235);
    float edgeWidth = 2;
    float ringWidth = 4;
    // Screen pixels per style pixel now.
    static float PixelScale();
};

class NavigationGroup;

class EventSystem : public Component {
public:
    // The running engine's event system (null before the first canvas).
    static EventSystem* current();
    static EventSystem& Ensure();
    // Whether the pointer is over an interface graphic that takes the pointer,
    // as of this frame's raycast (false without an event system).
    static bool IsPointerOverUI();

    // Fresh for this frame's pointer position whenever it is asked (world
    // pointer handlers may ask before the event system's own pass has run).
    bool IsPointerOverGameObject() const;
    float pixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(float pixels) { _dragThreshold = pixels; }

    SceneObject* currentSelectedGameObject() const { return _selected.Get(); }
    void SetSelectedGameObject(SceneObject* object);

    // Whether the selection was last moved by the keyboard (its focus frame shows).
    bool focusVisible() const { return _focusVisible && _selected.Get(); }
    // Selects through the keyboard's path: the focus shows, and a scroll view
    // around the object scrolls to bring it into view.
    void SetFocusedGameObject(SceneObject* object);
    // The selected object while its focus shows (null otherwise or without an event system).
    static SceneObject* FocusedObject();
    // Whether an open navigation group has Tab and the arrows this frame; the
    // game leaves those keys alone then.
    bool IsNavigating() const { return _navigating; }
    static bool KeyboardNavigationActive();
    const FocusStyle& focusStyle() const { return _focusStyle; }
    void SetFocusStyle(FocusStyle style) { _focusStyle = style; }

    void AddRaycaster(Raycaster* raycaster);
    void RemoveRaycaster(Raycaster* raycaster);
    // Every hit under the screen pixel, topmost first.
    void RaycastAll(Vec2 screenPixel, std::vector<RaycastResult>& out) const;

    const PointerEventData& pointer() const { return _pointer; }

    // One frame of routing (the PreUpdate hook runs it).
    void Process();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void HandleEnterExit(SceneObject* target);
    void ProcessPress(SceneObject* hit);
    void ProcessDrag();
    void ProcessRelease(SceneObject* hit);
    void ProcessScroll(SceneObject* hit);
    void ProcessNavigation();

    std::vector<Raycaster*> _raycasters;
    std::vector<RaycastResult> _hits;
    PointerEventData _pointer;
    Ref<SceneObject> _selected;
    Ref<NavigationGroup> _group;  // the topmost open group as of the last frame
    std::vector<Selectable*> _navigable;
    FocusStyle _focusStyle;
    bool _focusVisible = false;
    std::uint64_t _sceneGeneration = 0;  // a new scene starts with no keyboard focus
    bool _navigating = false;
    float _dragThreshold = 10;
    bool _pressed = false;
    mutable bool _overUI = false;
    mutable std::int64_t _overFrame = -1;
    mutable Vec2 _overPosition{};
    bool _hasPosition = false;
    std::uint64_t _preHook = 0;
};

// Sends an event to the enabled handlers on one object; true when one took it.
template <class Handler, class F>
bool ExecuteEvent(SceneObject* object, F&& call);
// The first object at or above this one with an enabled handler of that kind.
template <class Handler>
SceneObject* GetEventHandler(SceneObject* object);

}  // namespace engine

#include "engine/SceneObject.h"

namespace engine {

template <class Handler, class F>
bool ExecuteEvent(SceneObject* object, F&& call) {
    if (!object || !object->IsAlive() || !object->ActiveInHierarchy()) return false;
    // The handlers are taken first (a handler may add or remove components);
    // a few fit on the stack, so a drag allocates nothing.
    constexpr std::size_t kInline = 8;
    Component* inlineTargets[kInline];
    std::vector<Component*> moreTargets;
    std::size_t count = 0;
    for (auto& c : object->Components()) {
        if (!c->IsAlive() || !c->Enabled() || !dynamic_cast<Handler*>(c.get())) continue;
        if (count < kInline) {
            inlineTargets[count] = c.get();
        } else {
            moreTargets.push_back(c.get());
        }
        ++count;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = i < kInline ? inlineTargets[i] : moreTargets[i - kInline];
        if (c->IsAlive() && c->IsActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
    }
    return count > 0;
}

template <class Handler>
SceneObject* GetEventHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->Parent()) {
        if (!o->IsAlive()) return nullptr;
        for (auto& c : o->Components()) {
            if (c->IsAlive() && c->Enabled() && dynamic_cast<Handler*>(c.get())) return o;
        }
    }
    return nullptr;
}

}  // namespace engine
