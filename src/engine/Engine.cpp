/*
 * Drives the lives of scene objects and components, the frame loop, scene changes and routines.
 * RefreshComponent compares a component's flags with its object's activity and sends the create,
 * enable and disable hooks that are due, while builds hold this back until the outermost one ends.
 * Destruction has two stages: hooks run and the object is marked dead, then its memory waits in a
 * graveyard until the frame ends. The walks over components, hooks and routines go by index up to
 * a count taken beforehand, because the code they call may append to the same lists. Entries leave
 * those lists in separate sweeps.
 */
#include "engine/Engine.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Assert.h"
#include "engine/Backend.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Not an owner. Null while no engine lives, which sends Context::Current to its idle context.
Engine* g_current = nullptr;

// The engines alive, oldest first: when the current one goes, the newest of
// the others becomes current.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}
}  // namespace

// Held through a unique_ptr because the coroutine's promise keeps a pointer to wait: the vector
// may grow and move its pointers, but the entry itself must stay where it is.
struct Engine::RoutineEntry {
    std::uint64_t id = 0;
    Ref<Component> owner;
    // Compared as an address, not followed. DestroyComponentNow stops the matching entries before
    // the component's memory is freed, so a later component at the same address can't own a
    // routine that still runs.
    const Component* ownerAddress = nullptr;
    Routine::Handle root;
    RoutineWait wait;
    bool running = false;
    bool stopped = false;

    // Destroying the root frees the coroutine frame and runs the destructors of its locals. The
    // coroutine must be suspended at that moment, which is why CleanupRoutines passes over running
    // entries.
    ~RoutineEntry() {
        if (root) root.destroy();
    }
};

Engine::Engine(std::unique_ptr<Clock> clock) : _clock(std::move(clock)) {
    LiveEngines().push_back(this);
    g_current = this;
}

Engine::~Engine() {
    // The objects' teardown reaches the systems through the current engine.
    Engine* const wasCurrent = g_current;
    g_current = this;
    _tearingDown = true;
    _pendingScene.reset();
    // Everything goes, kept objects too, newest roots last.
    while (!_roots.empty()) DestroyNow(_roots.front().get());
    // DestroyNow takes each root out of the list, so the loop above ends, and it also reaches
    // roots that an OnDestroy adds meanwhile.
    for (auto& e : _routines) e->stopped = true;
    _routines.clear();
    FreeGraveyard();
    // Cleared by hand because _context, the first member, would otherwise outlive _hooks, and a
    // state may still call RemoveFrameHook as it goes.
    _context.Clear();
    std::erase(LiveEngines(), this);
    // With engines A, B and C alive and C current, ending A leaves C current, while ending C hands
    // over to B, the newest left. This engine has already been taken off the list, so it can't be
    // picked.
    if (wasCurrent && wasCurrent != this) {
        g_current = wasCurrent;
    } else {
        g_current = LiveEngines().empty() ? nullptr : LiveEngines().back();
    }
}

// For callers that can't work without an engine; TryCurrent returns null instead of throwing.
Engine& Engine::Current() {
    if (!g_current) throw SceneError("No engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() {
    return g_current;
}

void Engine::MakeCurrent() {
    g_current = this;
}

// ---- scenes -----------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    _scenes[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
    return _scenes.find(name) != _scenes.end();
}

std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : _scenes) names.push_back(name);
    return names;
}

void Engine::LoadScene(std::string_view name) {
    // Checked here rather than at the end of the frame, so the error reaches the caller who gave
    // the wrong name.
    if (!HasScene(name)) throw SceneError("Scene '" + std::string(name) + "' is not registered");
    _pendingScene = std::string(name);
}

void Engine::LoadSceneNow(std::string_view name) {
    auto it = _scenes.find(name);
    if (it == _scenes.end()) throw SceneError("Scene '" + std::string(name) + "' is not registered");
    // Collected first because DestroyNow erases from _roots. The plain pointers hold even if one
    // root's OnDestroy destroys another: the dead one stays in the graveyard, and DestroyNow turns
    // it away by its _destroying flag.
    std::vector<SceneObject*> leaving;
    for (auto& root : _roots) {
        if (!root->_keepAcrossScenes) leaving.push_back(root.get());
    }
    for (auto* root : leaving) DestroyNow(root);
    ++_sceneGeneration;
    _activeScene = it->first;
    BeginBuild();
    try {
        it->second();
    } catch (...) {
        // The depth must drop on failure too. Left above zero, it would keep OnCreate from every
        // component attached later. What was built before the error still gets its hooks here.
        EndBuild();
        throw;
    }
    EndBuild();
}

// ---- objects ----------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    // Taken before the move: ownership passes to the parent or the root list, but the object's
    // address doesn't change.
    SceneObject& ref = *object;
    if (parent) {
        object->_parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        _roots.push_back(std::move(object));
    }
    ref.MarkLayoutChanged();
    return ref;
}

SceneObject& Engine::Instantiate(const Template& objectTemplate, SceneObject* parent) {
    BeginBuild();
    SceneObject* root = nullptr;
    try {
        root = &objectTemplate(parent);
    } catch (...) {
        EndBuild();
        throw;
    }
    EndBuild();
    return *root;
}

// Builds nest. A scene load raises the depth to 1 and an Instantiate in its builder to 2; the
// inner EndBuild returns it to 1 and sends nothing, and the outer one reaches 0 and sends OnCreate
// for both.
void Engine::BeginBuild() {
    ++_buildDepth;
}

void Engine::EndBuild() {
    if (--_buildDepth > 0) return;
    // Every component built meanwhile gets OnCreate now, fields wired.
    auto waiting = std::move(_awaitingCreate);
    // The list is walked from a local because an OnCreate may call Instantiate, whose own build
    // fills and empties _awaitingCreate during this loop.
    _awaitingCreate.clear();
    for (auto& ref : waiting) {
        if (auto* c = ref.Get()) RefreshComponent(*c);
    }
}

void Engine::OnComponentAttached(Component& component) {
    component._owner->MarkLayoutChanged();
    _components.emplace_back(&component);
    if (_buildDepth > 0) {
        _awaitingCreate.emplace_back(&component);
    } else {
        // Outside a build, OnCreate and OnEnable run in here, before the attaching call returns,
        // so fields set after it are not yet visible to them.
        RefreshComponent(component);
    }
}

// The flags are set before the hook is called and stay set when it throws, so a failed OnCreate or
// OnStart is not tried again.
template <class F>
void Engine::Call(Component& component, F&& hook) {
    // A failing component must not take the frame down with it.
    try {
        hook();
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Error("Unknown exception in component of " + component.Name());
    }
}

// May be called at any time and as often as wished: it acts only on a difference between the flags
// and the present state. Each flag changes before its hook runs, so a hook that leads back here
// doesn't get itself called twice.
void Engine::RefreshComponent(Component& c) {
    if (c._destroying || !c.IsAlive()) return;
    if (!c._created && _buildDepth > 0) return;  // EndBuild will get to it
    bool active = c._owner->ActiveInHierarchy();
    if (!active) {
        if (c._enabledState) {
            c._enabledState = false;
            c._owner->MarkLayoutChanged();
            Call(c, [&] { c.OnDisable(); });
        }
        // A component not yet created stays so; RefreshActivation brings it back here when its
        // object becomes active.
        return;
    }
    if (!c._created) {
        c._created = true;
        Call(c, [&] { c.OnCreate(); });
        // OnCreate may have destroyed the component or switched its object off, and then OnEnable
        // must not follow.
        if (c._destroying || !c.IsAlive() || !c._owner->ActiveInHierarchy()) return;
    }
    // Read after OnCreate, so a component that disables itself there gets no OnEnable.
    bool shouldBeEnabled = c._enabled;
    if (shouldBeEnabled && !c._enabledState) {
        c._enabledState = true;
        c._owner->MarkLayoutChanged();
        Call(c, [&] { c.OnEnable(); });
    } else if (!shouldBeEnabled && c._enabledState) {
        c._enabledState = false;
        c._owner->MarkLayoutChanged();
        Call(c, [&] { c.OnDisable(); });
    }
}

void Engine::OnActiveChanged(SceneObject& object) {
    RefreshActivation(object);
}

// An object's own components come before its children's. The walk covers the whole subtree, and
// RefreshComponent asks for activity in the hierarchy, so a child switched off by itself stays
// off.
void Engine::RefreshActivation(SceneObject& object) {
    if (object._destroying) return;
    // Components may add components or children while being told; walk copies.
    std::vector<Ref<Component>> components;
    for (auto& c : object._components) components.emplace_back(c.get());
    for (auto& ref : components) {
        if (auto* c = ref.Get()) RefreshComponent(*c);
    }
    std::vector<Ref<SceneObject>> children;
    for (auto& child : object._children) children.emplace_back(child.get());
    for (auto& ref : children) {
        if (auto* child = ref.Get()) RefreshActivation(*child);
    }
}

// Marks the object at once but leaves it in the tree, hooks unsent, until ProcessDestroyQueue
// runs.
void Engine::Destroy(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    object->_destroyRequested = true;
    _destroyObjects.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || !component->IsAlive()) return;
    component->_destroyRequested = true;
    _destroyComponents.emplace_back(component);
}

// The guard doesn't look at _destroyRequested, so an object queued by Destroy gets through, while
// a second call from one of its own hooks returns. Hooks run before Detach, with the object still
// in its place in the tree.
void Engine::DestroyNow(SceneObject* object) {
    if (!object || object->_destroying || object->LifeToken().expired()) return;
    DestroyTree(*object);
    Detach(*object);
}

void Engine::DestroyNow(Component* component) {
    if (!component || component->_destroying || component->LifeToken().expired()) return;
    DestroyComponentNow(*component);
    auto& list = component->_owner->_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == component) {
            // Moved out before the erase, which would otherwise free a component whose own hook
            // may be the caller.
            _componentGraveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void Engine::DestroyComponentNow(Component& c) {
    // Set before any hook, so that a DestroyNow or a refresh coming from OnDisable or OnDestroy
    // turns back.
    c._destroying = true;
    c._destroyRequested = true;
    StopRoutinesOf(c);
    c._owner->MarkLayoutChanged();
    if (c._enabledState) {
        c._enabledState = false;
        Call(c, [&] { c.OnDisable(); });
    }
    if (c._created && !c._destroyed) {
        c._destroyed = true;
        Call(c, [&] { c.OnDestroy(); });
    }
    StopRoutinesOf(c);  // OnDestroy may have started one
    c.EndLife();
}

// Goes from the top down: a parent's OnDestroy runs before its children are torn down. Descendants
// stay owned by their parents, so moving the top object to the graveyard carries the whole subtree
// along.
void Engine::DestroyTree(SceneObject& object) {
    object.MarkLayoutChanged();
    object._destroying = true;
    object._destroyRequested = true;
    // Copies: OnDestroy handlers may change the tree.
    std::vector<Component*> components;
    for (auto& c : object._components) components.push_back(c.get());
    for (auto* c : components) {
        // An earlier component's hook may have destroyed this one already.
        if (!c->_destroying) DestroyComponentNow(*c);
    }
    std::vector<SceneObject*> children;
    for (auto& child : object._children) children.push_back(child.get());
    for (auto* child : children) {
        if (!child->_destroying) DestroyTree(*child);
    }
    object.EndLife();
}

void Engine::Detach(SceneObject& object) {
    object.MarkLayoutChanged();
    auto& siblings = object._parent ? object._parent->_children : _roots;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == &object) {
            _graveyard.push_back(std::move(*it));
            siblings.erase(it);
            return;
        }
    }
}

// The mark goes on the root because LoadSceneNow looks at roots alone. Keeping one child therefore
// keeps its whole tree.
void Engine::KeepAcrossScenes(SceneObject& object) {
    SceneObject* root = &object;
    while (root->_parent) root = root->_parent;
    root->_keepAcrossScenes = true;
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> out;
    for (auto& root : _roots) {
        if (root->IsAlive()) out.push_back(root.get());
    }
    return out;
}

SceneObject* Engine::FindObject(std::string_view name) const {
    for (auto& root : _roots) {
        if (!root->IsAlive()) continue;
        if (auto* found = root->FindInDescendants(name)) return found;
    }
    return nullptr;
}

void Engine::ProcessDestroyQueue() {
    // OnDestroy may destroy more; go until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // Taken into a local because the hooks may queue more while the loop runs; those wait for
        // the next round. If a parent and its child are both queued, the parent's turn destroys
        // the child and the child's own entry then does nothing.
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : components) {
            if (auto* c = ref.Get()) DestroyNow(c);
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objects) {
            if (auto* o = ref.Get()) DestroyNow(o);
        }
    }
}

void Engine::FreeGraveyard() {
    // Components only ever die through the graveyard: nothing in it, nothing to sweep.
    if (_graveyard.empty() && _componentGraveyard.empty()) return;
    _graveyard.clear();
    _componentGraveyard.clear();
    // The remaining entries keep their order, on which the start and update order rests. Sweeping
    // during a walk would shift the indices, so it waits for the end of the frame.
    std::erase_if(_components, [](const Ref<Component>& r) { return !r.Get(); });
}

// ---- frame ------------------------------------------------------------------

std::uint64_t Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    _hooks.push_back(std::make_unique<Hook>(Hook{++_lastHookId, phase, std::move(hook)}));
    return _lastHookId;
}

// An unknown id does nothing. While hooks run, the entry is only marked, since RunHooks holds an
// index and a reference into the list; the outermost RunHooks erases it.
void Engine::RemoveFrameHook(std::uint64_t id) {
    for (auto& h : _hooks) {
        if (h->id == id) h->removed = true;
    }
    if (_hookDepth == 0) std::erase_if(_hooks, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

void Engine::RunHooks(FramePhase phase) {
    ++_hookDepth;
    // A hook added during this run is passed over until the next RunHooks: one added in PreUpdate
    // for PostUpdate still runs in the same frame.
    const std::size_t count = _hooks.size();
    for (std::size_t i = 0; i < count; ++i) {
        Hook& hook = *_hooks[i];
        if (hook.phase != phase || hook.removed) continue;
        try {
            hook.run();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
    if (--_hookDepth == 0) std::erase_if(_hooks, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

void Engine::RunStarts() {
    // With five components, one added by an OnStart lands at index 5 and is not visited until the
    // next frame. RunUpdates does see it in this frame, but skips it because _started is still
    // false.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i].Get();
        if (!c || !c->IsAlive() || c->_started || !c->_enabledState) continue;
        c->_started = true;
        Call(*c, [&] { c->OnStart(); });
    }
}

void Engine::RunUpdates() {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i].Get();
        if (!c || !c->IsAlive() || !c->_started || !c->_enabledState) continue;
        Call(*c, [&] { c->OnUpdate(); });
    }
}

void Engine::Frame() {
    // The phases walk lists that a nested frame would change under them.
    ENGINE_ASSERT(!_inFrame, "Frame() was called from inside a frame");
    _inFrame = true;
    _time.Advance(_clock->Tick());
    RunHooks(FramePhase::PreUpdate);
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunHooks(FramePhase::PostUpdate);
    RunHooks(FramePhase::Render);
    ProcessDestroyQueue();
    if (_pendingScene) {
        std::string scene = std::move(*_pendingScene);
        // Cleared before the load, so a LoadScene called while the new scene is being built is
        // kept for the end of the next frame.
        _pendingScene.reset();
        try {
            LoadSceneNow(scene);
        } catch (const std::exception& error) {
            // A scene that cannot be built leaves what it built so far; the
            // error is logged rather than taking the program down.
            Log::Exception(error);
        }
    }
    // Before the graveyard, so the locals of stopped routines are destroyed while the dead objects
    // they may point to still have their memory.
    CleanupRoutines();
    FreeGraveyard();
    _inFrame = false;
}

bool Engine::Step(Backend& backend) {
    MakeCurrent();
    if (Application::IsQuitRequested()) return false;
    // Must come before PumpEvents, or the clearing would wipe the input that has just arrived.
    Input::BeginFrame();
    if (!backend.PumpEvents()) return false;
    Frame();
    backend.Present();
    return true;
}

// Records the state and tells every created component, disabled ones included. Neither Frame nor
// Step reads the flag, so holding back frames is up to the host.
void Engine::SetPaused(bool paused) {
    _paused = paused;
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i].Get();
        if (!c || !c->IsAlive() || !c->_created) continue;
        Call(*c, [&] { c->OnPause(paused); });
    }
}

// ---- routines ---------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid() || !owner.IsAlive()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = ++_lastRoutineId;
    entry->owner = Ref<Component>(&owner);
    entry->ownerAddress = &owner;
    entry->root = routine.Release();
    entry->root.promise().wait = &entry->wait;
    // The resume goes to the leaf, which at the start is the root itself.
    entry->wait.leaf = entry->root;
    RoutineEntry& ref = *entry;
    _routines.push_back(std::move(entry));
    // The entry is already listed, so a stop that comes during this first stretch finds it. The
    // routine may even finish here; the handle returned then names a stopped entry.
    ResumeRoutine(ref);
    return {ref.id};
}

void Engine::ResumeRoutine(RoutineEntry& e) {
    e.running = true;
    // Reset before resuming, for the routine to fill in at its next wait. If it sets none, the
    // kind stays None and RunRoutines resumes it in the next frame.
    e.wait.kind = RoutineWait::Kind::None;
    e.wait.predicate = nullptr;
    e.wait.leaf.resume();
    e.running = false;
    // Asks the root, not the leaf: the routine is over only when the outermost coroutine is.
    if (e.root.done()) {
        e.stopped = true;
        if (auto error = e.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                Log::Exception(ex);
            } catch (...) {
                Log::Error("Unknown exception in a routine");
            }
        }
    }
}

// Marks only, since the caller may be the routine itself. Ids start at 1 and only rise, so an old
// handle can't stop a newer routine.
void Engine::StopRoutine(RoutineHandle handle) {
    for (auto& e : _routines) {
        if (e->id == handle.id) e->stopped = true;
    }
}

void Engine::StopRoutinesOf(const Component& owner) {
    for (auto& e : _routines) {
        if (e->ownerAddress == &owner) e->stopped = true;
    }
}

std::size_t Engine::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(_routines.begin(), _routines.end(), [](auto& e) { return !e->stopped; }));
}

void Engine::RunRoutines() {
    // A routine started by another during this walk has already run up to its first wait, so its
    // next turn is in the following frame.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *_routines[i];
        if (e.stopped || e.running) continue;
        // Only the owner's life counts here: routines go on while their owner is disabled or
        // inactive.
        if (!e.owner.Get() || !e.owner->IsAlive()) {
            e.stopped = true;
            continue;
        }
        bool ready = false;
        switch (e.wait.kind) {
            case RoutineWait::Kind::None:
                ready = true;
                break;
            case RoutineWait::Kind::Seconds:
                // The limit is a point in time, not a remainder: with until at 3.0 and frames at
                // 2.98 and 3.02, the routine resumes at 3.02. This clock follows timeScale; the
                // unscaled case below doesn't.
                ready = _time.time >= e.wait.until;
                break;
            case RoutineWait::Kind::UnscaledSeconds:
                ready = _time.unscaledTime >= e.wait.until;
                break;
            case RoutineWait::Kind::Frame:
                ready = _time.frameCount >= e.wait.frame;
                break;
            case RoutineWait::Kind::Until:
                try {
                    // Asked once a frame; an empty predicate counts as met. One that throws ends
                    // its routine.
                    ready = !e.wait.predicate || e.wait.predicate();
                } catch (const std::exception& error) {
                    Log::Exception(error);
                    e.stopped = true;
                }
                break;
        }
        if (ready && !e.stopped) ResumeRoutine(e);
    }
    CleanupRoutines();
}

void Engine::CleanupRoutines() {
    // Frames are destroyed only when not running, so a routine can stop itself.
    std::erase_if(_routines, [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped && !e->running; });
}

// ---- free functions ------------------------------------------------------------

SceneObject& CreateObject(std::string name, SceneObject* parent) {
    // Like the other free functions here, throws SceneError when no engine is current.
    return Engine::Current().CreateObject(std::move(name), parent);
}
SceneObject& Instantiate(const Template& objectTemplate, SceneObject* parent) {
    return Engine::Current().Instantiate(objectTemplate, parent);
}
void Destroy(SceneObject* object) {
    Engine::Current().Destroy(object);
}
void Destroy(Component* component) {
    Engine::Current().Destroy(component);
}
void DestroyNow(SceneObject* object) {
    Engine::Current().DestroyNow(object);
}
void DestroyNow(Component* component) {
    Engine::Current().DestroyNow(component);
}
void LoadScene(std::string_view name) {
    Engine::Current().LoadScene(name);
}
void KeepAcrossScenes(SceneObject& object) {
    Engine::Current().KeepAcrossScenes(object);
}

}  // namespace engine
