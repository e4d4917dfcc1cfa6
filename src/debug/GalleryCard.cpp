/*
 * Lets the pointer drag a card and throws it or springs it back. A press freezes the body, a drag
 * moves it directly, and a release hands it to one set of springs. A throw ends in Respawn, which
 * puts the card back; OnUpdate then reports its return once it has settled.
 */
#include "debug/GalleryCard.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/RigidBody2D.h"
#include "engine/SceneObject.h"
#include "engine/SpringJoint2D.h"

namespace velmora {

using engine::RigidbodyType2D;

void GalleryCard::OnCreate() {
    _body = GetComponent<engine::RigidBody2D>();
    _springs = Owner().GetComponents<engine::SpringJoint2D>();
    restPosition = Owner().WorldPosition();
}

engine::Vec2 GalleryCard::PointerWorld() const {
    // Without a main camera the raw screen position is used.
    auto* camera = engine::Camera::main();
    engine::Vec2 p = engine::Input::pointerPosition();
    return camera ? camera->ScreenToWorldPoint({p.x, p.y, 0}).xy() : p;
}

void GalleryCard::EnableOnly(std::initializer_list<int> springs) {
    for (auto* s : _springs) s->SetEnabled(false);
    // An empty list leaves all springs off; an index past the last spring is ignored.
    for (int i : springs) {
        if (i < static_cast<int>(_springs.size())) _springs[i]->SetEnabled(true);
    }
}

void GalleryCard::OnMouseDown() {
    // A returning card can be caught again, a thrown one cannot.
    if (_state == State::Thrown || !_body) return;
    _state = State::Held;
    _body->SetBodyType(RigidbodyType2D::Static);
    EnableOnly({});
    // Keep the grab offset, so the card does not jump under the finger.
    _grabOffset = Owner().WorldPosition().xy() - PointerWorld();
}

void GalleryCard::OnMouseDrag() {
    if (_state != State::Held) return;
    engine::Vec2 p = _grabOffset + PointerWorld();
    Owner().SetWorldPosition({p.x, p.y, Owner().WorldPosition().z});
}

void GalleryCard::OnMouseUp() {
    if (_state != State::Held || !_body) return;
    // The body becomes dynamic again so that the springs can move it. A release at exactly
    // ThrowDistance still returns.
    _body->SetBodyType(RigidbodyType2D::Dynamic);
    float x = Owner().WorldPosition().x - restPosition.x;
    if (x > ThrowDistance) {
        _state = State::Thrown;
        EnableOnly({4});
        onThrown.Invoke(+1);
        StartRoutine(Respawn());
    } else if (x < -ThrowDistance) {
        _state = State::Thrown;
        EnableOnly({5});
        onThrown.Invoke(-1);
        StartRoutine(Respawn());
    } else {
        _state = State::Returning;
        EnableOnly({0, 1, 2, 3});
    }
}

void GalleryCard::OnUpdate() {
    float x = Owner().WorldPosition().x - restPosition.x;
    // Tilts one degree clockwise per 50 units to the right, as the mission card does.
    Owner().transform().SetLocalRotation(x / -50);
    // Both tests are needed: a card swinging through the centre is near but fast, and one at its
    // turning point is slow but far.
    if (_state == State::Returning && std::fabs(x) < 0.5f && _body && _body->velocity().Length() < 1) {
        _state = State::Resting;
        onReturned.Invoke();
    }
}

engine::Routine GalleryCard::Respawn() {
    co_await engine::Wait{RespawnDelay};
    // The body is static during the move, and its speed is cleared so the throw does not carry on
    // from the rest position.
    _body->SetBodyType(RigidbodyType2D::Static);
    Owner().SetWorldPosition(restPosition);
    _body->SetBodyType(RigidbodyType2D::Dynamic);
    _body->SetVelocity({});
    EnableOnly({0, 1, 2, 3});
    _state = State::Returning;
}

}  // namespace velmora
