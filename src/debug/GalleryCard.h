#pragma once
// The gallery's spring-held card: a world sprite that follows the pointer
// while held; released more than ThrowDistance units from the centre it is
// thrown off by a spring to that side, otherwise four springs pull it back to
// x = 0. A thrown card comes back to the middle after RespawnDelay seconds.
//
// Its object carries a rigid body and six spring joints in this order: left,
// right, top and bottom anchors (holding it at the centre), then the right
// and the left throw anchors.

#include <vector>

#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Signal.h"

namespace engine {
class RigidBody2D;
class SpringJoint2D;
}  // namespace engine

namespace velmora {

class GalleryCard : public engine::Component, public engine::PointerHandler2D {
public:
    static constexpr float ThrowDistance = 150;
    static constexpr float RespawnDelay = 1.5f;

    enum class State { Resting, Held, Returning, Thrown };
    State state() const { return _state; }
    // +1 thrown right, −1 thrown left.
    engine::Signal<int> onThrown;
    engine::Signal<> onReturned;

    engine::Vec3 restPosition{};

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::Vec2 PointerWorld() const;
    void EnableOnly(std::initializer_list<int> springs);
    engine::Routine Respawn();

    engine::RigidBody2D* _body = nullptr;
    std::vector<engine::SpringJoint2D*> _springs;
    engine::Vec2 _grabOffset{};
    State _state = State::Resting;
};

}  // namespace velmora
