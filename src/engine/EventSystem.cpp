/*
 * Turns the frame's pointer and key input into handler calls on scene objects. OnCreate registers
 * one instance per engine and hooks Process into PreUpdate; Process raycasts, then runs press,
 * enter and exit, drag, release, scroll and navigation in that order, and ends with the update and
 * submit calls to the selected object. The steps share _pointer, which carries the press, the drag
 * target and the hovered object from frame to frame, and _selected, which both presses and
 * navigation change. Events go out through ExecuteEvent, which ignores null, dead or inactive
 * objects.
 */
#include "engine/EventSystem.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Navigation.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Time.h"

namespace engine {
namespace {

// One event system per engine: the first one made.
struct CurrentSystem {
    Ref<EventSystem> instance;
};

// Returns the slot itself, so that OnCreate can fill it and OnDestroy can empty it.
Ref<EventSystem>& Instance(Engine& engine) {
    return engine.context().Get<CurrentSystem>().instance;
}

// Strict order for std::sort: equal hits must compare false both ways, so the tests have to stay >
// and not >=. A hit on layer 2 with sortingOrder 0 comes before one on layer 1 with sortingOrder
// 50.
bool Topmost(const RaycastResult& a, const RaycastResult& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
}

Selectable* SelectableOn(SceneObject* object) {
    if (!object || !object->IsAlive()) return nullptr;
    return object->GetComponent<Selectable>();
}

// Null counts as absent, so Entry may pass a group's choice without checking it first.
bool Contains(const std::vector<Selectable*>& list, const Selectable* s) {
    return s && std::find(list.begin(), list.end(), s) != list.end();
}

// Where the keys come into a group: back where they were, else the group's
// chosen first, else the first in tab order.
Selectable* Entry(const NavigationGroup& group, const std::vector<Selectable*>& navigable) {
    if (Contains(navigable, group.lastSelected())) return group.lastSelected();
    if (Contains(navigable, group.firstSelected())) return group.firstSelected();
    return navigable.empty() ? nullptr : navigable.front();
}

}  // namespace

// A screen 1440 pixels high gives 1.5; one of 480 gives 1 rather than 0.5, because the scale never
// drops below 1.
float FocusStyle::PixelScale() {
    return std::max(1.0f, static_cast<float>(Screen::height()) / 960.0f);
}

EventSystem* EventSystem::current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? Instance(*engine).Get() : nullptr;
}

EventSystem& EventSystem::Ensure() {
    if (EventSystem* system = current()) return *system;
    SceneObject& object = CreateObject("EventSystem");
    KeepAcrossScenes(object);
    return object.AddComponent<EventSystem>();
}

bool EventSystem::IsPointerOverUI() {
    EventSystem* system = current();
    return system && system->IsPointerOverGameObject();
}

// Answers from the cache while the frame and pointer position match those of the last pass,
// whether made here or by Process. Otherwise it raycasts into a local list, leaving _hits alone,
// and refills the cache, hence the mutable fields.
bool EventSystem::IsPointerOverGameObject() const {
    Vec2 position = Input::pointerPosition();
    if (_overFrame == Time::frameCount() && _overPosition == position) return _overUI;
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> hits;
    RaycastAll(position, hits);
    _overUI = !hits.empty() && hits.front().isUI;
    _overFrame = Time::frameCount();
    _overPosition = position;
    return _overUI;
}

void EventSystem::OnCreate() {
    Engine& engine = Owner().engine();
    EventSystem* existing = Instance(engine).Get();
    if (existing && existing != this) {
        Destroy(&Owner());  // one per engine: the first one stays
        // Leaving before the hook is added keeps _preHook at 0, so the duplicate's OnDestroy has
        // no hook to remove.
        return;
    }
    Instance(engine) = Ref<EventSystem>(this);
    _preHook = engine.AddFrameHook(FramePhase::PreUpdate, [this] {
        if (IsActiveAndEnabled()) Process();
    });
}

void EventSystem::OnDestroy() {
    // The hook's lambda holds this, so it must not outlive the component.
    if (_preHook) Owner().engine().RemoveFrameHook(_preHook);
    auto& instance = Instance(Owner().engine());
    // A duplicate being destroyed must not clear the first one's registration.
    if (instance.Get() == this) instance.Reset();
}

// The pointers are held, not owned: a raycaster has to be removed before it is destroyed. Adding
// one twice has no effect; otherwise its hits would be reported twice.
void EventSystem::AddRaycaster(Raycaster* raycaster) {
    if (std::find(_raycasters.begin(), _raycasters.end(), raycaster) == _raycasters.end())
        _raycasters.push_back(raycaster);
}

void EventSystem::RemoveRaycaster(Raycaster* raycaster) {
    std::erase(_raycasters, raycaster);
}

void EventSystem::RaycastAll(Vec2 screenPixel, std::vector<RaycastResult>& out) const {
    out.clear();
    Canvas::Raycast(screenPixel, out);
    // Raycasters must append, since out already holds the canvas hits. They must not add or remove
    // raycasters from inside Raycast, which would invalidate this loop's iterators.
    for (Raycaster* r : _raycasters) r->Raycast(screenPixel, out);
    std::sort(out.begin(), out.end(), Topmost);
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    SceneObject* previous = _selected.Get();
    if (previous == object) return;
    // Stored before the handlers run, so OnDeselect and OnSelect already see the new selection.
    _selected = Ref<SceneObject>(object);
    if (previous) ExecuteEvent<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object) ExecuteEvent<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::SetFocusedGameObject(SceneObject* object) {
    SetSelectedGameObject(object);
    // Set even when the object was already selected and the call above returned early: an arrow
    // with nowhere to go relies on this to show the focus again after a press hid it.
    _focusVisible = object != nullptr;
    if (!object) return;
    if (NavigationGroup* group = NavigationGroup::Of(*object)) group->SetLastSelected(SelectableOn(object));
    // Every scroll view around it brings it into view, frame included.
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) return;
    for (SceneObject* o = object->Parent(); o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* scroll = dynamic_cast<ScrollRect*>(c.get());
            if (scroll && scroll->IsAlive() && scroll->IsActiveAndEnabled()) {
                scroll->ScrollIntoView(*rect);
            }
        }
    }
}

SceneObject* EventSystem::FocusedObject() {
    EventSystem* system = current();
    return system && system->focusVisible() ? system->_selected.Get() : nullptr;
}

bool EventSystem::KeyboardNavigationActive() {
    EventSystem* system = current();
    return system && system->IsNavigating();
}

void EventSystem::ProcessNavigation() {
    NavigationGroup* group = NavigationGroup::Topmost();
    _navigating = false;
    if (group != _group.Get()) {
        _group = Ref<NavigationGroup>(group);
        // A window opened over the selection, or the selection's window closed.
        if (SceneObject* selected = _selected.Get(); selected && NavigationGroup::Of(*selected) != group) {
            // Deselect handlers run inside the next call and could change the flag, while the
            // entry step below needs its earlier value.
            bool showing = _focusVisible;
            SetSelectedGameObject(nullptr);
            _focusVisible = showing;
        }
        // A newly topmost group gets a selection at once only if the focus was showing; after
        // pointer use it waits for the first Tab or arrow.
        if (group && _focusVisible && !_selected.Get()) {
            group->Navigable(_navigable);
            if (Selectable* pick = Entry(*group, _navigable)) SetFocusedGameObject(&pick->Owner());
        }
    }
    if (!group) return;

    _navigating = true;
    bool tab = Input::GetKeyDown(Key::Tab);
    static constexpr std::pair<Key, MoveDirection> kArrows[] = {{Key::Left, MoveDirection::Left},
                                                                {Key::Right, MoveDirection::Right},
                                                                {Key::Up, MoveDirection::Up},
                                                                {Key::Down, MoveDirection::Down}};
    Selectable* current = SelectableOn(_selected.Get());
    std::optional<MoveDirection> arrow;
    for (auto [key, direction] : kArrows) {
        if (!group->arrowKeys) break;
        // A field being edited keeps the keys it moves its caret with.
        if (Input::GetKeyDown(key) && !(current && current->UsesNavigationKey(key))) {
            arrow = direction;
            break;
        }
    }
    // Past this point arrow is set whenever tab is not, which is what makes *arrow valid below.
    // With both pressed, Tab wins.
    if (!tab && !arrow) return;
    group->Navigable(_navigable);
    if (_navigable.empty()) return;
    // A selection outside the group, or no longer navigable, counts as none, so the step starts
    // from the group's entry.
    if (!Contains(_navigable, current)) current = nullptr;

    Selectable* next = nullptr;
    bool back = tab && Input::shiftHeld();
    if (!current && tab) {
        // Shift+Tab comes in at the end of the list; plain Tab comes in where Entry says, which
        // need not be the front.
        next = back ? _navigable.back() : Entry(*group, _navigable);
    } else if (!current) {
        // Nothing framed yet: the arrow moves from where the focus starts, as
        // if it were framed there (it stays there when nothing lies that way).
        Selectable* start = Entry(*group, _navigable);
        next = SpatialStep(_navigable, *start, *arrow);
        if (!next) next = start;
    } else if (tab) {
        next = TabStep(_navigable, current, back ? -1 : 1);
    } else {
        next = SpatialStep(_navigable, *current, *arrow);
        if (!next) next = current;  // nothing that way: the focus stays and shows
    }
    if (next) SetFocusedGameObject(&next->Owner());
}

void EventSystem::HandleEnterExit(SceneObject* target) {
    SceneObject* entered = _pointer.pointerEnter.Get();
    if (entered == target) return;
    // Exit what the pointer left (up to the common ancestor), enter the new chain.
    SceneObject* common = nullptr;
    // Finds the nearest object at or above the target that also holds the old one. Moving from
    // A/B/C to A/D stops at A: C and B get the exit, D the enter, A neither. With a null target or
    // nothing entered before, common stays null and the whole chain is walked.
    for (SceneObject* o = target; o && !common; o = o->Parent()) {
        if (entered && (o == entered || entered->IsChildOf(o))) common = o;
    }
    for (SceneObject* o = entered; o && o != common; o = o->Parent()) {
        ExecuteEvent<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(_pointer); });
    }
    _pointer.pointerEnter = Ref<SceneObject>(target);
    for (SceneObject* o = target; o && o != common; o = o->Parent()) {
        ExecuteEvent<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(_pointer); });
    }
}

void EventSystem::Process() {
    if (Engine* engine = Engine::TryCurrent(); engine && engine->SceneGeneration() != _sceneGeneration) {
        // Keys pressed for the last screen must not press a button of this one.
        _sceneGeneration = engine->SceneGeneration();
        SetSelectedGameObject(nullptr);
        _focusVisible = false;
    }
    Canvas::ForceUpdateCanvases();
    Vec2 position = Input::pointerPosition();
    // The first frame has no earlier position, so its delta is zero instead of a jump from the
    // origin.
    _pointer.delta = _hasPosition ? position - _pointer.position : Vec2{};
    _pointer.position = position;
    _hasPosition = true;
    RaycastAll(position, _hits);
    _pointer.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
    SceneObject* hit = _pointer.pointerCurrentRaycast.object;
    // With no hits the result is a default one whose isUI is true, so the object has to be tested
    // too.
    _overUI = hit && _pointer.pointerCurrentRaycast.isUI;
    _overFrame = Time::frameCount();
    _overPosition = position;

    if (Input::pointerDown()) {
        _focusVisible = false;
        ProcessPress(hit);
    }
    HandleEnterExit(hit);
    // Runs before the release, so movement in the release frame can still begin a drag and cancel
    // the click.
    if (_pressed) ProcessDrag();
    if (Input::pointerUp() && _pressed) ProcessRelease(hit);
    if (Input::scrollDelta() != Vec2{}) ProcessScroll(hit);
    // Comes before the submit step, so Enter or Space goes to the object that navigation has just
    // focused.
    ProcessNavigation();

    if (SceneObject* selected = _selected.Get()) {
        if (!selected->IsAlive() || !selected->ActiveInHierarchy()) {
            // The object gets no OnDeselect here, as ExecuteEvent skips dead and inactive objects.
            SetSelectedGameObject(nullptr);
        } else {
            ExecuteEvent<IUpdateSelectedHandler>(selected, [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
            if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) {
                ExecuteEvent<ISubmitHandler>(selected, [](ISubmitHandler& h) { h.OnSubmit(); });
            }
        }
    }
}

void EventSystem::ProcessScroll(SceneObject* hit) {
    _pointer.scrollDelta = Input::scrollDelta();
    if (SceneObject* target = GetEventHandler<IScrollHandler>(hit)) {
        ExecuteEvent<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(_pointer); });
    }
    // The wheel value is only meaningful during OnScroll; clearing it keeps it out of later
    // events.
    _pointer.scrollDelta = {};
}

void EventSystem::ProcessPress(SceneObject* hit) {
    _pressed = true;
    _pointer.eligibleForClick = true;
    // Makes ProcessDrag return early in this frame: the pointer's jump to the press position is
    // not a drag.
    _pointer.delta = {};
    _pointer.dragging = false;
    _pointer.pressPosition = _pointer.position;
    _pointer.pointerPressRaycast = _pointer.pointerCurrentRaycast;

    SceneObject* selectable = GetEventHandler<ISelectHandler>(hit);
    // Done before OnPointerDown, so a down handler that selects something else has the last word.
    if (selectable != _selected.Get()) SetSelectedGameObject(selectable);

    SceneObject* press = GetEventHandler<IPointerDownHandler>(hit);
    if (press) {
        ExecuteEvent<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(_pointer); });
    } else {
        // ProcessRelease clicks only when the press equals the click handler it finds, so an
        // object with no down handler at or above it still needs a press recorded.
        press = GetEventHandler<IPointerClickHandler>(hit);
    }
    _pointer.pointerPress = Ref<SceneObject>(press);
    _pointer.rawPointerPress = Ref<SceneObject>(hit);
    SceneObject* drag = GetEventHandler<IDragHandler>(hit);
    _pointer.pointerDrag = Ref<SceneObject>(drag);
    if (drag) {
        ExecuteEvent<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(_pointer); });
    }
}

void EventSystem::ProcessDrag() {
    SceneObject* drag = _pointer.pointerDrag.Get();
    if (!drag || _pointer.delta == Vec2{}) return;
    // Measured from the press position, not per frame: with the default threshold of 10, a press
    // at (100, 100) starts dragging at (106, 108), exactly 10 away. Once begun, the drag goes on
    // even if the pointer comes back.
    if (!_pointer.dragging && Vec2::Distance(_pointer.position, _pointer.pressPosition) >= _dragThreshold) {
        ExecuteEvent<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(_pointer); });
        _pointer.dragging = true;
        // Another object took the gesture: the press ends without a click.
        SceneObject* press = _pointer.pointerPress.Get();
        if (press && press != drag) {
            ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
            _pointer.eligibleForClick = false;
            // With the press forgotten, ProcessRelease cannot send it a second pointer up.
            _pointer.pointerPress.Reset();
        }
    }
    if (_pointer.dragging) {
        // Read again because the handlers above may have changed or destroyed the drag target.
        if (SceneObject* target = _pointer.pointerDrag.Get()) {
            ExecuteEvent<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(_pointer); });
        }
    }
}

void EventSystem::ProcessRelease(SceneObject* hit) {
    _pressed = false;
    SceneObject* press = _pointer.pointerPress.Get();
    if (press) ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_pointer); });
    SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    // The press must itself be the nearest click handler: if a child took the pointer down and
    // only its parent handles clicks, no click is sent. An object that is both press and drag
    // target stays eligible, so it can get a click and then OnEndDrag.
    if (press && press == clickHandler && _pointer.eligibleForClick) {
        ++_pointer.clickCount;
        ExecuteEvent<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(_pointer); });
    }
    if (SceneObject* drag = _pointer.pointerDrag.Get(); drag && _pointer.dragging) {
        ExecuteEvent<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(_pointer); });
    }
    // Cleared after the handlers, which may still read the press and drag state, so that nothing
    // carries over into the next press.
    _pointer.eligibleForClick = false;
    _pointer.pointerPress.Reset();
    _pointer.rawPointerPress.Reset();
    _pointer.pointerDrag.Reset();
    _pointer.dragging = false;
}

}  // namespace engine
