#pragma once
// The engine: owns the scene tree, the scene registry, routines, time and the
// context that holds its systems' state (engine/Context.h), and runs the frame
// loop. One engine is current at a time: the newest one, or the one last given
// to MakeCurrent (the program has one; each test makes its own); the free
// functions below and the systems' static facades act on the current one.
//
// Step runs one whole frame with a backend: the blocking RunLoop calls it in
// its loop, and a host that is called once a frame (a browser) calls it itself.
//
// One frame, in order:
//   1. time advances (clock step, scaled by timeScale)
//   2. PreUpdate hooks (pointer events to the interface, physics steps)
//   3. OnStart for components that have not started yet
//   4. OnUpdate for every active, enabled, started component (creation order)
//   5. routines whose wait is over resume
//   6. PostUpdate hooks (tweens, animators, layout)
//   7. Render hooks
//   8. objects and components given to Destroy are destroyed
//   9. a requested scene load happens: every root not kept across scenes is
//      destroyed, then the new scene's builder runs
// Structural changes therefore never happen in the middle of a walk. Step
// wraps the frame: before it, last frame's input is cleared and the backend
// feeds this frame's; after it, the backend presents.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

// Builds a scene's objects with CreateObject / Instantiate.
using SceneBuilder = std::function<void()>;

// An object template: builds an object tree under the parent (null: a root),
// wires its components' fields and returns the tree's root.
using Template = std::function<SceneObject&(SceneObject* parent)>;

class Backend;

enum class FramePhase { PreUpdate, PostUpdate, Render };

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<FixedStepClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();
    // Makes this engine the current one (a host or a test with two engines).
    void MakeCurrent();
    // The state of this engine's systems.
    Context& context() { return _context; }

    // Scenes.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // The registered scenes' names, in name order.
    std::vector<std::string> SceneNames() const;
    // Asks for a scene change at the end of the frame; the last request wins.
    // An unknown name throws SceneError naming it.
    void LoadScene(std::string_view name);
    // Loads at once: for the first scene, and for tests.
    void LoadSceneNow(std::string_view name);
    const std::string& ActiveSceneName() const { return _activeScene; }
    bool IsSceneLoadPending() const { return _pendingScene.has_value(); }
    // Counts scene loads: it moves on once the old scene's objects are gone and
    // before the new scene's builder runs (what belongs to "the scene" compares it).
    std::uint64_t SceneGeneration() const { return _sceneGeneration; }

    // Objects.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const Template& objectTemplate, SceneObject* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void DestroyNow(SceneObject* object);
    void DestroyNow(Component* component);
    void KeepAcrossScenes(SceneObject& object);
    std::vector<SceneObject*> Roots() const;
    // Components of a type in every loaded object, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // A root object, or an object below the roots, by name (first match).
    SceneObject* FindObject(std::string_view name) const;

    // Frame.
    void Frame();
    // One whole frame with a backend, this engine current: this frame's input
    // from the backend, Frame, then the backend presents it. False, with no
    // frame run, once Application::Quit was asked or the window was closed.
    bool Step(Backend& backend);
    // Systems outside the core (interface events, physics, tweens, rendering)
    // run in these phases; the id removes the hook.
    std::uint64_t AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(std::uint64_t id);
    // Tells every component that the app was paused or resumed.
    void SetPaused(bool paused);
    bool IsPaused() const { return _paused; }

    TimeState& time() { return _time; }
    const TimeState& time() const { return _time; }
    Clock& clock() { return *_clock; }

    // Routines (through Component::StartRoutine).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    std::size_t RunningRoutineCount() const;

private:
    friend class SceneObject;
    friend class Component;
    struct RoutineEntry;

    void OnComponentAttached(Component& component);
    void OnActiveChanged(SceneObject& object);
    void RefreshActivation(SceneObject& object);
    void RefreshComponent(Component& component);
    void BeginBuild();
    void EndBuild();
    void DestroyTree(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessDestroyQueue();
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void ResumeRoutine(RoutineEntry& entry);
    void RunHooks(FramePhase phase);
    void Detach(SceneObject& object);
    void CleanupRoutines();
    void FreeGraveyard();
    template <class F>
    void Call(Component& component, F&& hook);

    // First, so that it goes last: the teardown of the objects reaches it.
    Context _context;
    std::unique_ptr<Clock> _clock;
    TimeState _time;
    std::map<std::string, SceneBuilder, std::less<>> _scenes;
    std::string _activeScene;
    std::optional<std::string> _pendingScene;
    std::uint64_t _sceneGeneration = 0;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<Ref<Component>> _components;  // creation order
    std::vector<Ref<Component>> _awaitingCreate;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    struct Hook {
        std::uint64_t id;
        FramePhase phase;
        std::function<void()> run;
        bool removed = false;
    };
    // Hooks stay in place while they run (a hook may add or remove hooks).
    std::vector<std::unique_ptr<Hook>> _hooks;
    int _hookDepth = 0;
    std::uint64_t _lastHookId = 0;
    // Objects destroyed during the frame wait here, already dead, until the
    // frame ends, so a component destroying its own object never frees itself.
    std::vector<std::unique_ptr<SceneObject>> _graveyard;
    std::vector<std::unique_ptr<Component>> _componentGraveyard;
    std::uint64_t _lastRoutineId = 0;
    int _buildDepth = 0;
    bool _paused = false;
    bool _tearingDown = false;
    bool _inFrame = false;
};

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& ref : _components) {
        Component* c = ref.Get();
        if (!c || !c->IsAlive()) continue;
        if (!includeInactive && !c->Owner().ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (auto& ref : _components) {
        Component* c = ref.Get();
        if (!c || !c->IsAlive()) continue;
        if (!includeInactive && !c->Owner().ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

// Free functions on the current engine, for game code.
SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
SceneObject& Instantiate(const Template& objectTemplate, SceneObject* parent = nullptr);
void Destroy(SceneObject* object);
void Destroy(Component* component);
void DestroyNow(SceneObject* object);
void DestroyNow(Component* component);
void LoadScene(std::string_view name);
void KeepAcrossScenes(SceneObject& object);

// The rule for long-lived services: the first instance becomes the static
// instance and survives scene loads; a later copy destroys its own object.
// Call from OnCreate; returns false for a copy (which should then do nothing).
template <class T>
bool ClaimInstance(T& self, Ref<T>& instance) {
    T* current = instance.Get();
    if (current && current != &self) {
        Destroy(&self.Owner());
        return false;
    }
    instance = Ref<T>(&self);
    KeepAcrossScenes(self.Owner());
    return true;
}

}  // namespace engine
