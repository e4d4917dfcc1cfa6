#pragma once
// 2D physics over Box2D for the engine's rigid bodies and spring joints, and
// pointer hits on world colliders.
//
// Scale: 100 world units are one metre. Each engine has one physics world,
// made when the first body, joint or collider is created (after the event
// system, which it creates if needed). In the PreUpdate phase, after the event
// system has routed the pointer, the world (1) sends the pointer to world
// colliders, (2) takes transforms that code moved into their bodies, (3) steps
// in fixed steps covering the frame's game time, (4) writes the positions and
// rotations of moving bodies back into their transforms. Transforms and bodies
// so stay in sync both ways.

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;
class Collider2D;
class RigidBody2D;
class SpringJoint2D;

class Physics2D {
public:
    static constexpr float kUnitsPerMeter = 100;

    // World units per second squared; (0, -981) by default (Earth's, downwards).
    static Vec2 gravity();
    static void SetGravity(Vec2 gravity);
    // Length of one physics step in seconds; 1/60 by default.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // At most this many steps in one frame; a long stall drops the rest.
    static constexpr int kMaxStepsPerFrame = 8;

    // The topmost active collider of the current engine containing the point:
    // highest sorting order, then the latest created. Null when none.
    static Collider2D* OverlapPoint(Vec2 world);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 world);
};

namespace physics_detail {

class World;
// The engine's physics world, made on first use; each Acquire needs a Release.
World& Acquire(Engine& engine);
void Release(Engine& engine);
World* Find(Engine& engine);

void AddBody(World& world, RigidBody2D& body);
void RemoveBody(World& world, RigidBody2D& body);
void AddJoint(World& world, SpringJoint2D& joint);
void RemoveJoint(World& world, SpringJoint2D& joint);
void AddCollider(World& world, Collider2D& collider);
void RemoveCollider(World& world, Collider2D& collider);

}  // namespace physics_detail
}  // namespace engine
