/*
 * Wraps a Box2D body and converts between world units and metres, and between degrees and radians.
 * Settings live in the fields and are copied to the body while there is one; before that, setters
 * only store, velocities wait in pending fields and position and rotation come from the scene
 * object. ApplySettings pushes all settings together and hands over the pending velocities.
 * Creation acquires the physics world and destruction releases it.
 */
#include "engine/RigidBody2D.h"

#include <box2d/box2d.h>

#include "engine/Engine.h"
#include "engine/Physics2D.h"

namespace engine {
namespace {
constexpr float kToMeters = 1.0f / Physics2D::kUnitsPerMeter;
b2BodyType ToBox2d(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enumeration.
    return b2_dynamicBody;
}
}  // namespace

void RigidBody2D::OnCreate() {
    physics_detail::AddBody(physics_detail::Acquire(Owner().engine()), *this);
}

void RigidBody2D::OnDestroy() {
    // Without a world there is nothing to remove, and the release is skipped too. Otherwise the
    // body goes first, because RemoveBody still uses the world.
    if (!_world) return;
    physics_detail::RemoveBody(*_world, *this);
    physics_detail::Release(Owner().engine());
}

void RigidBody2D::OnEnable() {
    if (_body) _body->SetEnabled(true);
}

void RigidBody2D::OnDisable() {
    if (_body) _body->SetEnabled(false);
}

void RigidBody2D::ApplySettings() {
    if (!_body) return;
    // Box2D resets the mass data when the type or the fixed rotation flag changes, so SetMassData
    // has to come after both calls.
    _body->SetType(ToBox2d(_type));
    _body->SetLinearDamping(_drag);
    _body->SetAngularDamping(_angularDrag);
    _body->SetGravityScale(_gravityScale);
    _body->SetFixedRotation(_freezeRotation);
    if (_type == RigidbodyType2D::Dynamic) {
        // No shapes: mass and inertia come from the settings (a 1 m disc's inertia).
        b2MassData data;
        // A mass of zero or less counts as 1 in the body only; mass() still returns the stored
        // value.
        data.mass = _mass > 0 ? _mass : 1;
        data.center = b2Vec2(0, 0);
        data.I = _freezeRotation ? 0 : data.mass * 0.5f;
        _body->SetMassData(&data);
    }
    // Handed over once and then cleared, so later calls leave the body's current motion alone. If
    // either value is set, both are written.
    if (_pendingVelocity != Vec2{} || _pendingAngularVelocity != 0) {
        _body->SetLinearVelocity({_pendingVelocity.x * kToMeters, _pendingVelocity.y * kToMeters});
        _body->SetAngularVelocity(_pendingAngularVelocity * kDegToRad);
        _pendingVelocity = {};
        _pendingAngularVelocity = 0;
    }
    // Box2D does not simulate a sleeping body, so new settings would show no effect until
    // something woke it.
    _body->SetAwake(true);
}

void RigidBody2D::SetBodyType(RigidbodyType2D type) {
    if (_type == type) return;
    _type = type;
    ApplySettings();
}

void RigidBody2D::SetMass(float mass) {
    _mass = mass;
    ApplySettings();
}

void RigidBody2D::SetDrag(float drag) {
    _drag = drag;
    if (_body) _body->SetLinearDamping(drag);
}

void RigidBody2D::SetAngularDrag(float drag) {
    _angularDrag = drag;
    if (_body) _body->SetAngularDamping(drag);
}

void RigidBody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    if (_body) _body->SetGravityScale(scale);
}

void RigidBody2D::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    // The inertia depends on this flag, so the mass data must be set again, not just the flag.
    ApplySettings();
}

Vec2 RigidBody2D::velocity() const {
    if (!_body) return _pendingVelocity;
    b2Vec2 v = _body->GetLinearVelocity();
    return {v.x * Physics2D::kUnitsPerMeter, v.y * Physics2D::kUnitsPerMeter};
}

void RigidBody2D::SetVelocity(Vec2 v) {
    if (!_body) {
        _pendingVelocity = v;
        return;
    }
    _body->SetLinearVelocity({v.x * kToMeters, v.y * kToMeters});
    // Box2D itself wakes the body only for a non-zero velocity.
    _body->SetAwake(true);
}

float RigidBody2D::angularVelocity() const {
    return _body ? _body->GetAngularVelocity() / kDegToRad : _pendingAngularVelocity;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!_body) {
        _pendingAngularVelocity = degreesPerSecond;
        return;
    }
    _body->SetAngularVelocity(degreesPerSecond * kDegToRad);
    _body->SetAwake(true);
}

Vec2 RigidBody2D::position() const {
    if (!_body) return Owner().WorldPosition().xy();
    b2Vec2 p = _body->GetPosition();
    return {p.x * Physics2D::kUnitsPerMeter, p.y * Physics2D::kUnitsPerMeter};
}

float RigidBody2D::rotation() const {
    return _body ? _body->GetAngle() / kDegToRad : Owner().WorldRotation();
}

void RigidBody2D::AddForce(Vec2 force) {
    // Mass is in kilograms on both sides, so only the length is converted. Without a body the
    // force is dropped, not kept for later.
    if (_body) _body->ApplyForceToCenter({force.x * kToMeters, force.y * kToMeters}, true);
}

}  // namespace engine
