/*
 * Ties a spring joint component to the engine's physics world and keeps its settings. Creation
 * acquires the world and registers the joint, and destruction undoes both; in between, setters and
 * enabling or disabling only store values and call MarkDirty.
 */
#include "engine/SpringJoint2D.h"

#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/RigidBody2D.h"

namespace engine {

void SpringJoint2D::OnCreate() {
    physics_detail::AddJoint(physics_detail::Acquire(Owner().engine()), *this);
}

void SpringJoint2D::OnDestroy() {
    // Without a world there is no registration to undo. Otherwise the joint is removed first,
    // while this component still holds its share of the world.
    if (!_world) return;
    physics_detail::RemoveJoint(*_world, *this);
    physics_detail::Release(Owner().engine());
}

void SpringJoint2D::OnEnable() {
    MarkDirty();
}
void SpringJoint2D::OnDisable() {
    MarkDirty();
}

RigidBody2D* SpringJoint2D::attachedRigidbody() const {
    return GetComponent<RigidBody2D>();
}

void SpringJoint2D::SetConnectedBody(RigidBody2D* body) {
    _connected = Ref<RigidBody2D>(body);
    MarkDirty();
}
void SpringJoint2D::SetAnchor(Vec2 anchor) {
    _anchor = anchor;
    MarkDirty();
}
void SpringJoint2D::SetConnectedAnchor(Vec2 anchor) {
    _connectedAnchor = anchor;
    MarkDirty();
}
void SpringJoint2D::SetDistance(float distance) {
    _distance = distance;
    // An explicit distance counts as configured until automatic mode is switched on again, which
    // clears the mark; switching it off keeps the mark.
    _distanceConfigured = true;
    MarkDirty();
}
void SpringJoint2D::SetAutoConfigureDistance(bool automatic) {
    _autoDistance = automatic;
    if (automatic) _distanceConfigured = false;
    MarkDirty();
}
void SpringJoint2D::SetFrequency(float hertz) {
    _frequency = hertz;
    MarkDirty();
}
void SpringJoint2D::SetDampingRatio(float ratio) {
    _dampingRatio = ratio;
    MarkDirty();
}

}  // namespace engine
