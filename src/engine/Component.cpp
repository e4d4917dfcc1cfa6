/*
 * Passes a component's requests on to its owner and, through it, to the engine, which runs the
 * routines and reacts to enabling.
 */
#include "engine/Component.h"

#include "engine/Engine.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::Name() const {
    return _owner->Name();
}

void Component::MarkTreeChanged() {
    // Without an owner there is no tree to mark; the other methods here need one.
    if (_owner) _owner->MarkLayoutChanged();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Stored before the refresh, so code run by it sees the new value.
    _enabled = enabled;
    _owner->engine().RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && IsAlive() && _owner->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return _owner->engine().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    _owner->engine().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    _owner->engine().StopRoutinesOf(*this);
}

}  // namespace engine
