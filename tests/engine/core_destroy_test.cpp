/*
 * Exercises the ways an object or component can end: deferred to the end of the frame, at once,
 * together with its parent, or by rejecting a second singleton. The components count their own
 * hooks, and Ref handles observe objects that may already be gone. Each test declares its Engine
 * before it creates anything, because CreateObject and Destroy are free functions that take no
 * engine argument.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

class Counter : public Component {
public:
    // Points at a count outside the component, so it can still be read once the component is gone.
    // Null means nobody is counting.
    int* destroyed = nullptr;
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

// Destroys its own object from inside its update.
class SelfDestroyer : public Component {
public:
    bool now = false;

protected:
    void OnUpdate() override {
        if (now) {
            // The component may be gone when this returns, so nothing after it touches a member.
            DestroyNow(&Owner());
        } else {
            Destroy(&Owner());
        }
    }
};

TEST(Destroy, EndOfFrameVersusImmediate) {
    Engine engine;
    int destroyed = 0;
    auto& later = CreateObject("later");
    later.AddComponent<Counter>().destroyed = &destroyed;
    auto& now = CreateObject("now");
    now.AddComponent<Counter>().destroyed = &destroyed;

    // Plain references must not be used after the destruction, so these handles are taken first.
    Ref<SceneObject> laterRef(later), nowRef(now);
    Destroy(&later);
    EXPECT_TRUE(laterRef) << "Destroy waits for the end of the frame";
    EXPECT_EQ(destroyed, 0);

    DestroyNow(&now);
    EXPECT_FALSE(nowRef);
    EXPECT_TRUE(nowRef.IsDead());
    EXPECT_EQ(destroyed, 1);

    // The pending Destroy is carried out within this frame and raises the count from 1 to 2.
    engine.Frame();
    EXPECT_FALSE(laterRef);
    EXPECT_EQ(destroyed, 2);
}

TEST(Destroy, DestroyedObjectIsSkippedByTheRestOfTheFrame) {
    Engine engine;
    auto& object = CreateObject("o");
    auto& counter = object.AddComponent<Counter>();
    engine.Frame();
    EXPECT_EQ(counter.updates, 1);
    Destroy(&object);
    // No frame has run since Destroy, yet the lookup by name already leaves the object out.
    EXPECT_EQ(engine.FindObject("o"), nullptr);
}

TEST(Destroy, ReferencesToChildrenAndComponentsDieWithTheParent) {
    Engine engine;
    auto& parent = CreateObject("parent");
    auto& child = CreateObject("child", &parent);
    Ref<Counter> component(child.AddComponent<Counter>());
    Ref<SceneObject> childRef(child);
    DestroyNow(&parent);
    EXPECT_FALSE(component);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(component.Get(), nullptr);
}

TEST(Destroy, ComponentCanDestroyItsOwnObjectMidUpdate) {
    for (bool now : {false, true}) {
        Engine engine;
        auto& object = CreateObject("self");
        object.AddComponent<SelfDestroyer>().now = now;
        Ref<SceneObject> ref(object);
        engine.Frame();
        EXPECT_FALSE(ref) << (now ? "DestroyNow" : "Destroy");
        engine.Frame();  // nothing left to run, nothing freed twice
    }
}

TEST(Destroy, DestroyingOnlyAComponentKeepsTheObject) {
    Engine engine;
    int destroyed = 0;
    auto& object = CreateObject("o");
    auto& counter = object.AddComponent<Counter>();
    counter.destroyed = &destroyed;
    Destroy(&counter);
    engine.Frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(object.GetComponent<Counter>(), nullptr);
    EXPECT_NE(engine.FindObject("o"), nullptr);
}

// Service following the singleton rule.
class Service : public Component {
public:
    // Static, so it outlives each test's Engine. A later test relies on it reading as empty once
    // its component is dead.
    static Ref<Service> _instance;
    bool claimed = false;

protected:
    void OnCreate() override { claimed = ClaimInstance(*this, _instance); }
};
Ref<Service> Service::_instance;

TEST(Singleton, FirstInstanceWinsAcrossTwoSceneLoads) {
    Engine engine;
    engine.RegisterScene("Preloader", [] { CreateObject("services").AddComponent<Service>(); });
    engine.RegisterScene("Castle", [] { CreateObject("castle"); });
    engine.LoadSceneNow("Preloader");
    Service* first = Service::_instance.Get();
    ASSERT_NE(first, nullptr);

    // "Castle" builds no Service, so the instance can only be found afterwards if it was kept
    // across the load.
    engine.LoadScene("Castle");
    engine.Frame();
    EXPECT_EQ(Service::_instance.Get(), first) << "survives a scene load";

    engine.LoadScene("Preloader");  // builds a second copy
    engine.Frame();
    // The first frame carries out the load; the second leaves time for the copy to be removed
    // before the count is taken.
    engine.Frame();
    EXPECT_EQ(Service::_instance.Get(), first);
    EXPECT_EQ(engine.FindObjectsOfType<Service>().size(), 1u) << "the copy destroyed its own object";
}

TEST(Singleton, DeadInstanceIsReplaced) {
    {
        Engine engine;
        // The closing brace ends this engine and with it the object, which must leave the static
        // Ref empty.
        CreateObject("a").AddComponent<Service>();
    }
    EXPECT_FALSE(Service::_instance);
    Engine engine;
    auto& s = CreateObject("b").AddComponent<Service>();
    EXPECT_TRUE(s.claimed);
}

}  // namespace
