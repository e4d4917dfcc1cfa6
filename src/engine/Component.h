#pragma once
// Component: behaviour attached to a SceneObject.
//
// When the engine calls each hook (all on the main thread):
//   OnCreate   once, when the component first exists in an active hierarchy. For
//              objects built by a scene builder or a template, after the whole
//              build has finished and every field is wired; for AddComponent at
//              other times, at once. An object built inactive gets it when it is
//              first activated.
//   OnEnable   right after OnCreate, and every time the component becomes active
//              and enabled again.
//   OnStart    once, at the start of the first frame in which the component is
//              active and enabled, before its first OnUpdate. A scene's own
//              objects are therefore all created before any of them starts.
//   OnUpdate   every frame while active and enabled, after OnStart.
//   OnDisable  when the component stops being active and enabled, and before
//              OnDestroy.
//   OnDestroy  once, when the component or its object is destroyed: at the end
//              of the frame for Destroy, at once for DestroyNow, and for every
//              object not kept across scenes when another scene loads. Only
//              components that got OnCreate get OnDestroy.
//   OnPause    when the app is paused (true) or resumed (false).

#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class SceneObject;
class Engine;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& Owner() const { return *_owner; }
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; it then resumes in later
    // frames. It stops when its handle is stopped or this component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    Component() = default;
    // For settings the pointer's hits read: see SceneObject::MarkLayoutChanged.
    void MarkTreeChanged();

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnPause(bool paused) { (void)paused; }

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _created = false;       // OnCreate has run
    bool _started = false;       // OnStart has run
    bool _enabledState = false;  // OnEnable ran without a matching OnDisable
    bool _destroyed = false;     // OnDestroy has run
};

}  // namespace engine

#include "engine/SceneObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return _owner->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
