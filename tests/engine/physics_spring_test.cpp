// Rigid bodies and springs over Box2D, in simulated time (1/60 s frames).

#include <cmath>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/RigidBody2D.h"
#include "engine/SpringJoint2D.h"

using namespace engine;

namespace {

// The product is rounded, not cut, because in floating point it can land just under a whole number
// and would then lose a frame. 0.3 s gives 18 frames; zero gives none.
void RunSeconds(Engine& engine, float seconds) {
    int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) engine.Frame();
}

// The body is static, so a spring tied to it moves the card and not the anchor. The object has no
// parent, so its local position is also its world position.
RigidBody2D& Anchor(const char* name, Vec2 at) {
    auto& o = CreateObject(name);
    o.transform().SetLocalPosition(at);
    return o.AddComponent<RigidBody2D>(RigidbodyType2D::Static);
}

// Setting the distance by hand fixes the rest length: 400 holds the card that far from the anchor,
// 0 draws it right onto it. With damping at 0.6, below 1, the card overshoots a little before it
// settles.
SpringJoint2D& Spring(SceneObject& card, RigidBody2D& to, float distance, float frequency, bool enabled) {
    auto& s = card.AddComponent<SpringJoint2D>();
    s.SetConnectedBody(&to);
    s.SetDistance(distance);
    s.SetFrequency(frequency);
    s.SetDampingRatio(0.6f);
    s.SetEnabled(enabled);
    return s;
}

// A card held at x = 0 by four springs, with two throw springs far off to the sides.
struct CardRig {
    SceneObject* card;
    RigidBody2D* body;
    // Release picks springs by index, so the order of the pushes matters: 0 to 3 hold the card, 4
    // throws it right and 5 throws it left.
    std::vector<SpringJoint2D*> springs;

    CardRig() {
        card = &CreateObject("SwipeCard");
        body = &card->AddComponent<RigidBody2D>();
        body->SetGravityScale(0);
        body->SetFreezeRotation(true);
        // At x = 0 each of these four is at its rest length of 400 and exerts no force. At x = 150
        // the left one is stretched to 550 and the right one squeezed to 250, so both drive the
        // card back.
        springs.push_back(&Spring(*card, Anchor("left", {-400, 0}), 400, 2, true));
        springs.push_back(&Spring(*card, Anchor("right", {400, 0}), 400, 2, true));
        springs.push_back(&Spring(*card, Anchor("top", {0, 400}), 400, 2, true));
        springs.push_back(&Spring(*card, Anchor("bottom", {0, -400}), 400, 2, true));
        springs.push_back(&Spring(*card, Anchor("throwRight", {3000, 0}), 0, 1, false));
        springs.push_back(&Spring(*card, Anchor("throwLeft", {-3000, 0}), 0, 1, false));
    }

    // Held by the pointer: static, springs off, moved by code.
    void Grab(float x) {
        body->SetBodyType(RigidbodyType2D::Static);
        // Release turns some springs on and none off, so a throw without a Grab first would leave
        // the four holding springs pulling against it.
        for (auto* s : springs) s->SetEnabled(false);
        card->SetWorldPosition({x, 0, 0});
    }
    void Release(int throwSpring) {
        body->SetBodyType(RigidbodyType2D::Dynamic);
        if (throwSpring < 0) {
            for (int i = 0; i < 4; ++i) springs[i]->SetEnabled(true);
        } else {
            springs[throwSpring]->SetEnabled(true);
        }
    }
    float x() const { return card->WorldPosition().x; }
};

}  // namespace

TEST(PhysicsSpring, CardReleasedNearTheMiddleSpringsBackToZero) {
    for (float start : {-149.0f, -60.0f, 120.0f, 150.0f}) {
        Engine engine;
        CardRig rig;
        engine.Frame();
        EXPECT_NEAR(rig.x(), 0, 0.01f);
        rig.Grab(start);
        engine.Frame();
        EXPECT_FLOAT_EQ(rig.x(), start) << "a static body stays where code put it";
        rig.Release(-1);
        RunSeconds(engine, 0.1f);
        EXPECT_LT(std::fabs(rig.x()), std::fabs(start)) << "pulled back from " << start;
        RunSeconds(engine, 3);
        EXPECT_NEAR(rig.x(), 0, 1.0f) << "from " << start;
        EXPECT_NEAR(rig.card->WorldPosition().y, 0, 1.0f);
    }
}

TEST(PhysicsSpring, ThrowSpringCarriesTheCardOffPastTheThreshold) {
    for (int side : {+1, -1}) {
        Engine engine;
        CardRig rig;
        engine.Frame();
        // Multiplying by side lets one set of checks serve both directions: for side = -1 the card
        // starts at -151, and side * x is 151 again.
        rig.Grab(side * 151.0f);
        engine.Frame();
        rig.Release(side > 0 ? 4 : 5);
        float last = rig.x();
        RunSeconds(engine, 0.3f);
        EXPECT_GT(side * rig.x(), side * last) << "moving outwards";
        EXPECT_GT(side * rig.x(), 150);
        RunSeconds(engine, 1.0f);
        EXPECT_GT(side * rig.x(), 1000) << "well off a 1080-unit-wide screen";
    }
}

TEST(PhysicsSpring, GravityScaleAndDrag) {
    Engine engine;
    auto& o = CreateObject("ball");
    auto& body = o.AddComponent<RigidBody2D>();
    auto& floating = CreateObject("floating").AddComponent<RigidBody2D>();
    floating.SetGravityScale(0);
    RunSeconds(engine, 1);
    // Semi-implicit Euler over 60 steps: 981 × (1 + 1/60) / 2 ≈ 498.6 units.
    EXPECT_NEAR(o.WorldPosition().y, -498.6f, 2);
    EXPECT_NEAR(body.velocity().y, -981, 1);
    EXPECT_EQ(floating.Owner().WorldPosition().y, 0);

    body.SetGravityScale(0);
    body.SetVelocity({100, 0});
    body.SetDrag(2);
    RunSeconds(engine, 1);
    // Box2D divides the velocity by 1 + drag × step in each step: 100 / (1 + 2/60)^60 is about 14,
    // inside the band from 5 to 20.
    EXPECT_LT(body.velocity().x, 20) << "drag slows it";
    EXPECT_GT(body.velocity().x, 5);
}

TEST(PhysicsSpring, TransformsAndBodiesStayInSyncBothWays) {
    Engine engine;
    auto& parent = CreateObject("canvas");
    parent.transform().SetLocalPosition({1000, 500, 0});
    parent.transform().SetLocalScale({2, 2, 1});
    auto& card = CreateObject("card", &parent);
    auto& body = card.AddComponent<RigidBody2D>();
    body.SetGravityScale(0);
    engine.Frame();
    EXPECT_FLOAT_EQ(body.position().x, 1000);

    // Code moves the transform: the body follows at the next step.
    card.transform().SetLocalPosition({50, 0, 0});
    card.transform().SetLocalRotation(10);
    engine.Frame();
    // The parent's offset and scale both count: 1000 + 2 × 50 = 1100. The parent isn't turned, so
    // the local 10 degrees are the body's as well.
    EXPECT_NEAR(body.position().x, 1100, 1e-3);
    EXPECT_NEAR(body.rotation(), 10, 1e-3);

    // Physics moves the body: the transform follows, in the parent's space.
    body.SetVelocity({120, 0});
    engine.Frame();
    // 120 units/s is 2 units in one frame, and the parent's scale of 2 makes that 1 in local
    // space, from 50 to 51.
    EXPECT_NEAR(card.WorldPosition().x, 1102, 1e-2);
    EXPECT_NEAR(card.transform().localPosition().x, 51, 1e-2);
    EXPECT_NEAR(card.transform().localRotation(), 10, 1e-3);
}

TEST(PhysicsSpring, DisabledSpringAndDestroyedAnchorDoNotPull) {
    Engine engine;
    auto& card = CreateObject("card");
    auto& body = card.AddComponent<RigidBody2D>();
    body.SetGravityScale(0);
    auto& anchor = Anchor("anchor", {500, 0});
    auto& spring = Spring(card, anchor, 0, 2, false);
    RunSeconds(engine, 0.5f);
    EXPECT_FALSE(spring.IsActing());
    EXPECT_EQ(card.WorldPosition().x, 0);

    spring.SetEnabled(true);
    RunSeconds(engine, 0.2f);
    EXPECT_TRUE(spring.IsActing());
    EXPECT_GT(card.WorldPosition().x, 10);

    // The spring sits on the card, so its reference stays usable after this call, but the anchor's
    // doesn't.
    DestroyNow(&anchor.Owner());
    float x = card.WorldPosition().x;
    float v = body.velocity().x;
    RunSeconds(engine, 0.5f);
    EXPECT_FALSE(spring.IsActing());
    EXPECT_NEAR(card.WorldPosition().x, x + v * 0.5f, 1) << "coasts on with no spring";
}

TEST(PhysicsSpring, AutoConfiguredDistanceHoldsTheStartingLength) {
    Engine engine;
    auto& card = CreateObject("card");
    card.transform().SetLocalPosition({0, -300, 0});
    auto& body = card.AddComponent<RigidBody2D>();
    body.SetDrag(5);
    // The distance is never set here: the spring takes it from where the card starts, 300 below
    // the anchor at the origin. Gravity stays on, so the rod has a load to carry.
    auto& spring = card.AddComponent<SpringJoint2D>();
    spring.SetConnectedAnchor({0, 0});  // no body: a fixed world point
    spring.SetFrequency(0);             // a rigid rod
    RunSeconds(engine, 1);
    EXPECT_NEAR(spring.distance(), 300, 1e-3);
    EXPECT_NEAR(card.WorldPosition().y, -300, 1.5f) << "hangs on the rod";
}
