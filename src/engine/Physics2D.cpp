/*
 * Runs a Box2D world for an engine and keeps it matched with the scene. Bodies, joints and
 * colliders register through the free functions in physics_detail; the first Acquire makes the
 * world and the Release that brings the user count to zero destroys it. A per-frame hook
 * dispatches the pointer, pushes moved transforms into bodies, rebuilds dirty joints, steps, then
 * pulls the results back. Gravity and step length live in the engine's context apart from the
 * world, so they can be set before a world exists and outlast it.
 */
#include "engine/Physics2D.h"

#include <algorithm>
#include <memory>

#include <box2d/box2d.h>

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RigidBody2D.h"
#include "engine/SpringJoint2D.h"

namespace engine {
namespace {

// An engine's physics settings.
struct PhysicsSettings {
    Vec2 gravity{0, -9.81f * Physics2D::kUnitsPerMeter};
    float fixedDeltaTime = 1.0f / 60.0f;
};

PhysicsSettings& Settings(Engine& engine) {
    return engine.context().Get<PhysicsSettings>();
}
PhysicsSettings& Settings() {
    return Context::Current().Get<PhysicsSettings>();
}

// Box2D works in metres and the scene in world units, so 250 units become 2.5 m.
constexpr float kToMeters = 1.0f / Physics2D::kUnitsPerMeter;
constexpr float kRadToDeg = 1.0f / kDegToRad;

b2Vec2 ToMeters(Vec2 v) {
    return {v.x * kToMeters, v.y * kToMeters};
}
Vec2 ToUnits(b2Vec2 v) {
    return {v.x * Physics2D::kUnitsPerMeter, v.y * Physics2D::kUnitsPerMeter};
}

b2BodyType ToBox2d(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enumerators, which is treated as dynamic.
    return b2_dynamicBody;
}

// Disabled components stay registered with the world; this test is what makes hits, transform
// syncing and joint building pass over them.
bool Usable(const Component& c) {
    return c.IsAlive() && c.IsActiveAndEnabled();
}

}  // namespace

namespace physics_detail {

class World final : public b2DestructionListener {
public:
    explicit World(Engine& engine) : _engine(engine), _world(ToMeters(Settings(engine).gravity)) {
        // The event system's hook must run first, so that pointer callbacks
        // asking IsPointerOverUI get this frame's answer.
        EventSystem::Ensure();
        _world.SetDestructionListener(this);
        b2BodyDef def;
        def.type = b2_staticBody;
        // A static body at the origin with no rotation. Joints without a connected body are tied
        // to it.
        _ground = _world.CreateBody(&def);
        _hook = engine.AddFrameHook(FramePhase::PreUpdate, [this] { FrameStep(); });
    }
    ~World() override {
        // The hook captures this, so it has to go before the world does. Components still
        // registered then lose their pointers, which would otherwise refer to Box2D objects freed
        // with _world.
        _engine.RemoveFrameHook(_hook);
        for (auto* j : _joints) j->_joint = nullptr, j->_world = nullptr;
        for (auto* b : _bodies) b->_body = nullptr, b->_world = nullptr;
    }

    // Counted by Acquire and Release, not by the Add and Remove calls.
    int users = 0;

    b2World& box2d() { return _world; }

    void AddBody(RigidBody2D& body) {
        b2BodyDef def;
        def.type = ToBox2d(body._type);
        Vec3 p = body.Owner().WorldPosition();
        def.position = ToMeters(p.xy());
        def.angle = body.Owner().WorldRotation() * kDegToRad;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
        body._body = _world.CreateBody(&def);
        body._world = this;
        // Recording the starting pose as already synced keeps the first PushTransforms from
        // setting it again.
        body._synced = true;
        body._syncedPosition = p;
        body._syncedRotation = body.Owner().WorldRotation();
        body.ApplySettings();
        // A disabled body stays in the Box2D world but neither moves nor collides.
        body._body->SetEnabled(body.IsActiveAndEnabled());
        _bodies.push_back(&body);
        // Joints waiting for this body can now be made.
        for (auto* j : _joints) j->MarkDirty();
    }

    void RemoveBody(RigidBody2D& body) {
        std::erase(_bodies, &body);
        if (body._body) _world.DestroyBody(body._body);  // its joints go too (SayGoodbye)
        body._body = nullptr;
        body._world = nullptr;
    }

    // Only queues the joint: RebuildJoints makes the Box2D joint in the next frame step, once the
    // bodies it needs exist.
    void AddJoint(SpringJoint2D& joint) {
        joint._world = this;
        joint._dirty = true;
        _joints.push_back(&joint);
    }

    void RemoveJoint(SpringJoint2D& joint) {
        std::erase(_joints, &joint);
        DestroyJoint(joint);
        joint._world = nullptr;
    }

    void AddCollider(Collider2D& c) { _colliders.push_back(&c); }
    void RemoveCollider(Collider2D& c) { std::erase(_colliders, &c); }

    std::vector<Collider2D*> Hits(Vec2 world) const {
        std::vector<Collider2D*> out;
        for (auto* c : _colliders) {
            if (Usable(*c) && c->OverlapPoint(world)) out.push_back(c);
        }
        // Topmost first: highest sorting order, then the latest created.
        std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) {
            if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() > b->SortingOrder();
            return a->InstanceId() > b->InstanceId();
        });
        return out;
    }

    // Box2D calls this for joints it destroys along with a body, not for those passed to
    // DestroyJoint. The owner forgets the joint and is marked dirty, so RebuildJoints tries again.
    // The pointer comparison ignores a joint that its owner no longer holds.
    void SayGoodbye(b2Joint* joint) override {
        auto* owner = reinterpret_cast<SpringJoint2D*>(joint->GetUserData().pointer);
        if (owner && owner->_joint == joint) {
            owner->_joint = nullptr;
            owner->_dirty = true;
        }
    }
    void SayGoodbye(b2Fixture*) override {}

    void DestroyJoint(SpringJoint2D& joint) {
        if (joint._joint) _world.DestroyJoint(joint._joint);
        // Box2D sends no SayGoodbye for an explicit destroy, so the pointer is cleared here.
        joint._joint = nullptr;
    }

private:
    void FrameStep() {
        DispatchPointer();
        PushTransforms();
        // Comes after PushTransforms because Box2D turns the world anchors into body-local points
        // using the pose each body holds at that moment.
        RebuildJoints();
        const PhysicsSettings& settings = Settings(_engine);
        _world.SetGravity(ToMeters(settings.gravity));
        // Frame time is saved up and spent in whole steps. With a step of 1/60 s, a 0.04 s frame
        // runs two steps and leaves about 0.0067 s for the next frame.
        _accumulator += Time::deltaTime();
        const float step = settings.fixedDeltaTime;
        int steps = 0;
        while (_accumulator >= step && steps < Physics2D::kMaxStepsPerFrame) {
            // Eight velocity and three position iterations per step.
            _world.Step(step, 8, 3);
            _accumulator -= step;
            ++steps;
        }
        // After a 0.5 s stall, eight steps of 1/60 s use about 0.133 s, and the 0.367 s left is
        // cut to one step. A remainder already below one step is kept.
        if (steps == Physics2D::kMaxStepsPerFrame) _accumulator = std::min(_accumulator, step);
        if (steps > 0) PullTransforms();
    }

    void PushTransforms() {
        for (auto* b : _bodies) {
            if (!b->_body || !Usable(*b)) continue;
            Vec3 p = b->Owner().WorldPosition();
            float r = b->Owner().WorldRotation();
            // The comparison is with the pose last exchanged, so a pose written by PullTransforms
            // does not come back as a move made by code.
            if (b->_synced && p == b->_syncedPosition && r == b->_syncedRotation) continue;
            // Where only the position or only the rotation changed, the other is taken from the
            // body itself, which spares it a rounding trip through units or degrees.
            b2Vec2 pos = p.xy() == b->_syncedPosition.xy() ? b->_body->GetPosition() : ToMeters(p.xy());
            float angle = r == b->_syncedRotation ? b->_body->GetAngle() : r * kDegToRad;
            b->_body->SetTransform(pos, angle);
            // Box2D does not simulate sleeping bodies, so a moved one is woken to react to its new
            // place.
            b->_body->SetAwake(true);
            b->_synced = true;
            b->_syncedPosition = p;
            b->_syncedRotation = r;
        }
    }

    void PullTransforms() {
        for (auto* b : _bodies) {
            // Stepping never moves a static body, so there is nothing to read back.
            if (!b->_body || !Usable(*b) || b->_type == RigidbodyType2D::Static) continue;
            SceneObject& o = b->Owner();
            Vec2 p = ToUnits(b->_body->GetPosition());
            Vec3 current = o.WorldPosition();
            // Physics has no depth, so the object's own z is kept.
            if (p != b->_syncedPosition.xy()) o.SetWorldPosition({p.x, p.y, current.z});
            if (!b->_freezeRotation) {
                float r = b->_body->GetAngle() * kRadToDeg;
                float parent = o.Parent() ? o.Parent()->WorldRotation() : 0;
                // The body's angle is in world space: 50 degrees under a parent turned by 20 is
                // stored as a local 30.
                if (r != b->_syncedRotation) o.transform().SetLocalRotation(r - parent);
            }
            // Remember what the transform now reads, so only real changes by code are pushed.
            b->_syncedPosition = o.WorldPosition();
            b->_syncedRotation = o.WorldRotation();
        }
    }

    void RebuildJoints() {
        for (auto* j : _joints) {
            if (!j->_dirty) continue;
            // Cleared first and set again only where the joint must wait for a body. A disabled
            // joint loses its Box2D joint here and needs marking dirty again to come back.
            j->_dirty = false;
            DestroyJoint(*j);
            if (!Usable(*j)) continue;
            RigidBody2D* self = j->attachedRigidbody();
            if (!self || !self->_body) {
                j->_dirty = true;  // try again once the body exists
                continue;
            }
            b2Body* other = _ground;
            // Tested before the ground fallback, so a joint whose partner was destroyed is not
            // tied to the ground instead.
            if (j->_connected.IsDead()) continue;  // the connected body is gone
            if (RigidBody2D* c = j->_connected.Get()) {
                if (!c->_body) {
                    j->_dirty = true;
                    continue;
                }
                other = c->_body;
            }
            // Box2D does not allow a joint between a body and itself.
            if (other == self->_body) continue;
            Vec2 worldA = self->Owner().LocalToWorld(j->_anchor);
            Vec2 worldB =
                other == _ground ? j->_connectedAnchor : j->_connected->Owner().LocalToWorld(j->_connectedAnchor);
            // Measured on the first build only. Later rebuilds reuse that distance, even if the
            // bodies have drifted apart since.
            if (j->_autoDistance && !j->_distanceConfigured) {
                j->_distance = Vec2::Distance(worldA, worldB);
                j->_distanceConfigured = true;
            }
            b2DistanceJointDef def;
            def.Initialize(self->_body, other, ToMeters(worldA), ToMeters(worldB));
            def.collideConnected = j->enableCollision;
            // Replaces the length Initialize took from the anchors. 150 units give 1.5 m, and
            // b2_linearSlop is the floor, so the length is never zero.
            def.length = std::max(j->_distance * kToMeters, b2_linearSlop);
            // A positive frequency makes a spring, with the length limits opened so that only
            // stiffness and damping act. Otherwise equal limits make a rigid rod.
            if (j->_frequency > 0) {
                def.minLength = 0;
                def.maxLength = FLT_MAX;
                b2LinearStiffness(def.stiffness, def.damping, j->_frequency, j->_dampingRatio, self->_body, other);
            } else {
                def.minLength = def.maxLength = def.length;
            }
            // SayGoodbye finds the owning component through this pointer.
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(j);
            j->_joint = _world.CreateJoint(&def);
            // Creating a joint does not wake its bodies, so sleeping ones would ignore it.
            self->_body->SetAwake(true);
            other->SetAwake(true);
        }
    }

    // The topmost collider under a press is remembered and receives the drag and release
    // callbacks, wherever the pointer goes meanwhile. A press and release in one frame gives both
    // callbacks and no drag.
    void DispatchPointer() {
        auto handlers = [](Collider2D* c) {
            std::vector<PointerHandler2D*> out;
            for (auto& comp : c->Owner().Components()) {
                if (!comp->IsAlive() || !comp->IsActiveAndEnabled()) continue;
                if (auto* h = dynamic_cast<PointerHandler2D*>(comp.get())) out.push_back(h);
            }
            return out;
        };
        Camera* camera = nullptr;
        auto worldPointer = [&]() -> std::optional<Vec2> {
            if (!camera) camera = Camera::main();
            if (!camera) return std::nullopt;
            return camera->ScreenToWorldPoint(Input::pointerPosition()).xy();
        };
        if (Input::pointerDown() && !_colliders.empty()) {
            _pressed.Reset();
            if (auto p = worldPointer()) {
                auto hits = Hits(*p);
                if (!hits.empty()) {
                    _pressed = Ref<Collider2D>(hits.front());
                    for (auto* h : handlers(hits.front())) h->OnMouseDown();
                }
            }
        }
        Collider2D* pressed = _pressed.Get();
        if (!pressed) return;
        if (Input::pointerHeld() && !Input::pointerDown()) {
            for (auto* h : handlers(pressed)) h->OnMouseDrag();
        }
        // Also ends the press when the pointer is no longer held but no release was reported.
        if (Input::pointerUp() || !Input::pointerHeld()) {
            auto p = worldPointer();
            // Without a camera there is no world point, so the release does not count as over the
            // collider.
            bool over = p && _pressed && _pressed->OverlapPoint(*p);
            for (auto* h : handlers(pressed)) {
                h->OnMouseUp();
                if (over) h->OnMouseUpAsButton();
            }
            _pressed.Reset();
        }
    }

    Engine& _engine;
    b2World _world;
    b2Body* _ground = nullptr;
    std::uint64_t _hook = 0;
    // Game time in seconds not yet simulated.
    float _accumulator = 0;
    std::vector<RigidBody2D*> _bodies;
    std::vector<SpringJoint2D*> _joints;
    std::vector<Collider2D*> _colliders;
    Ref<Collider2D> _pressed;
};

namespace {
// An engine's world, while a body, joint or collider uses it.
struct WorldSlot {
    std::unique_ptr<World> world;
};
std::unique_ptr<World>& WorldOf(Engine& engine) {
    return engine.context().Get<WorldSlot>().world;
}
}  // namespace

World& Acquire(Engine& engine) {
    auto& slot = WorldOf(engine);
    if (!slot) slot = std::make_unique<World>(engine);
    ++slot->users;
    return *slot;
}

// Dropping the last user runs the destructor, which also removes the frame hook. Does nothing when
// there is no world.
void Release(Engine& engine) {
    auto& slot = WorldOf(engine);
    if (slot && --slot->users <= 0) slot.reset();
}

// Never creates a world; null means nothing is using one.
World* Find(Engine& engine) {
    return WorldOf(engine).get();
}

void AddBody(World& w, RigidBody2D& b) {
    w.AddBody(b);
}
void RemoveBody(World& w, RigidBody2D& b) {
    w.RemoveBody(b);
}
void AddJoint(World& w, SpringJoint2D& j) {
    w.AddJoint(j);
}
void RemoveJoint(World& w, SpringJoint2D& j) {
    w.RemoveJoint(j);
}
void AddCollider(World& w, Collider2D& c) {
    w.AddCollider(c);
}
void RemoveCollider(World& w, Collider2D& c) {
    w.RemoveCollider(c);
}

}  // namespace physics_detail

Vec2 Physics2D::gravity() {
    return Settings().gravity;
}
// Reaches Box2D at the next frame step, which rereads the setting.
void Physics2D::SetGravity(Vec2 gravity) {
    Settings().gravity = gravity;
}
float Physics2D::fixedDeltaTime() {
    return Settings().fixedDeltaTime;
}
void Physics2D::SetFixedDeltaTime(float seconds) {
    // A step of zero would never use up the accumulated time, so zero and negative values leave
    // the old step in place.
    if (seconds > 0) Settings().fixedDeltaTime = seconds;
}

// Empty when there is no current engine or it has no world.
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 world) {
    Engine* engine = Engine::TryCurrent();
    physics_detail::World* w = engine ? physics_detail::Find(*engine) : nullptr;
    return w ? w->Hits(world) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 world) {
    auto hits = OverlapPointAll(world);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace engine
