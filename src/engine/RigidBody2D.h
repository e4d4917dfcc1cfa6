#pragma once
// A 2D rigid body over Box2D (see Physics2D.h). Static bodies never move by
// physics (code moves them through the transform); dynamic ones are moved by
// gravity, springs and velocity; kinematic ones move only by their velocity.
// Settings made before the body exists (object templates) apply when it is made.
// The body has no collision shape: the game's bodies meet only through joints.

#include "engine/Component.h"
#include "engine/Math.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

namespace physics_detail {
class World;
}

class RigidBody2D : public Component {
public:
    RigidBody2D() = default;
    explicit RigidBody2D(RigidbodyType2D type) : _type(type) {}

    RigidbodyType2D bodyType() const { return _type; }
    void SetBodyType(RigidbodyType2D type);
    float mass() const { return _mass; }  // kilograms
    void SetMass(float mass);
    float drag() const { return _drag; }  // linear damping, per second
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    bool freezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);

    // World units per second.
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // The body's world position and rotation (degrees), as of the last step.
    Vec2 position() const;
    float rotation() const;
    // A force in kilogram world units per second squared, at the centre.
    void AddForce(Vec2 force);

    b2Body* box2dBody() const { return _body; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::World;
    void ApplySettings();

    RigidbodyType2D _type = RigidbodyType2D::Dynamic;
    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    float _gravityScale = 1;
    bool _freezeRotation = false;
    Vec2 _pendingVelocity{};
    float _pendingAngularVelocity = 0;

    b2Body* _body = nullptr;
    physics_detail::World* _world = nullptr;
    // The transform as last written to or read from the body.
    bool _synced = false;
    Vec3 _syncedPosition{};
    float _syncedRotation = 0;
};

}  // namespace engine
