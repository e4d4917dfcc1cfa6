#pragma once
// A spring between this object's rigid body and a connected body (or a fixed
// world point when none), over a Box2D distance joint. The spring pulls the
// two anchors towards `distance` apart; frequency (Hz) and dampingRatio give
// its stiffness and damping; frequency 0 makes a rigid rod. Disabling the
// component removes the spring; enabling it puts it back. Changes take effect
// at the next physics step.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class b2Joint;

namespace engine {

class RigidBody2D;
namespace physics_detail {
class World;
}

class SpringJoint2D : public Component {
public:
    SpringJoint2D() = default;

    RigidBody2D* connectedBody() const { return _connected.Get(); }
    void SetConnectedBody(RigidBody2D* body);
    // In this body's local space (world units).
    Vec2 anchor() const { return _anchor; }
    void SetAnchor(Vec2 anchor);
    // In the connected body's local space, or the world when there is none.
    Vec2 connectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(Vec2 anchor);
    // Rest length in world units. With autoConfigureDistance (the default) it
    // is taken from the anchors' distance when the spring is first made.
    float distance() const { return _distance; }
    void SetDistance(float distance);
    bool autoConfigureDistance() const { return _autoDistance; }
    void SetAutoConfigureDistance(bool automatic);
    float frequency() const { return _frequency; }
    void SetFrequency(float hertz);
    float dampingRatio() const { return _dampingRatio; }
    void SetDampingRatio(float ratio);
    bool enableCollision = false;

    RigidBody2D* attachedRigidbody() const;
    // True while the spring acts in the physics world.
    bool IsActing() const { return _joint != nullptr; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::World;
    void MarkDirty() { _dirty = true; }

    Ref<RigidBody2D> _connected;
    Vec2 _anchor{};
    Vec2 _connectedAnchor{};
    float _distance = 0;
    bool _autoDistance = true;
    bool _distanceConfigured = false;
    float _frequency = 1;
    float _dampingRatio = 0;

    b2Joint* _joint = nullptr;
    bool _dirty = true;
    physics_detail::World* _world = nullptr;
};

}  // namespace engine
