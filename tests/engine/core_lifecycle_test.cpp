/*
 * Drives an engine frame by frame and compares the order in which components get their hooks.
 * Probes append to the vector behind g_events, which the fixture points at its own list for the
 * length of a test. Tests empty that list between steps, so an expectation covers only what
 * happened since the last look. Objects created outside a scene belong to the current engine, here
 * the fixture's. The last test checks that broken invariants end the process in a debug build.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Assert.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

std::vector<std::string>* g_events = nullptr;

// Records every hook it gets as "<tag>:<hook>".
class Probe : public Component {
public:
    std::string tag;
    int wired = 0;  // set by a template after AddComponent
    // Stays -1 if OnCreate never ran, which tells that case from running too early, when it would
    // be 0.
    int wiredAtCreate = -1;

protected:
    void OnCreate() override {
        wiredAtCreate = wired;
        Log("create");
    }
    void OnEnable() override { Log("enable"); }
    void OnStart() override { Log("start"); }
    void OnUpdate() override { Log("update"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }
    void OnPause(bool paused) override { Log(paused ? "pause" : "resume"); }

private:
    // The tag is read when the hook runs. A hook that ran inside AddComponent, before the caller
    // could set the tag, would be recorded with an empty one.
    void Log(const std::string& hook) {
        if (g_events) g_events->push_back(tag + ":" + hook);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // Runs before the fixture's members are destroyed, so hooks called while the engine goes down
    // are not recorded.
    void TearDown() override { g_events = nullptr; }

    Probe& AddProbe(SceneObject& object, const std::string& tag) {
        auto& p = object.AddComponent<Probe>();
        p.tag = tag;
        return p;
    }
    // Returns what was recorded and leaves the same vector empty. Its address does not change, so
    // g_events stays valid.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    Engine engine;
};

TEST_F(LifecycleTest, SceneObjectsAreAllCreatedBeforeAnyStartsAndStartRunsOnce) {
    engine.RegisterScene("A", [this] {
        AddProbe(CreateObject("one"), "a");
        AddProbe(CreateObject("two"), "b");
    });
    engine.LoadSceneNow("A");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
    engine.Frame();
    // Every start comes before the first update, even across objects; the order a:start, a:update,
    // b:start would be wrong.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
    engine.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:update", "b:update"}));
}

TEST_F(LifecycleTest, TemplateFieldsAreWiredBeforeOnCreate) {
    Template probeTemplate = [](SceneObject* parent) -> SceneObject& {
        auto& root = CreateObject("card", parent);
        auto& p = root.AddComponent<Probe>();
        p.tag = "t";
        // Set after AddComponent has returned. The probe can only see 7 in OnCreate if Instantiate
        // holds creation back until the template is done.
        p.wired = 7;
        return root;
    };
    auto& made = engine.Instantiate(probeTemplate, nullptr);
    EXPECT_EQ(made.GetComponent<Probe>()->wiredAtCreate, 7);
}

TEST_F(LifecycleTest, ActiveFlagsFollowTheHierarchy) {
    auto& parent = CreateObject("parent");
    auto& child = CreateObject("child", &parent);
    AddProbe(child, "c");
    engine.Frame();
    Take();

    // Only the parent's own flag changes. The child keeps its own, which is why switching the
    // parent on again is enough to bring it back.
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    engine.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:disable"}));

    parent.SetActive(true);
    engine.Frame();
    // Enabled again, but neither created nor started a second time.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:enable", "c:update"}));
}

TEST_F(LifecycleTest, ObjectBuiltInactiveIsCreatedWhenFirstActivated) {
    auto& object = CreateObject("later");
    // The object must be off before the probe is added, or the probe would not be waiting for its
    // first activation.
    object.SetActive(false);
    AddProbe(object, "l");
    engine.Frame();
    EXPECT_TRUE(Take().empty());
    object.SetActive(true);
    // Both hooks have run by the time SetActive returns, without a frame in between.
    EXPECT_EQ(Take(), (std::vector<std::string>{"l:create", "l:enable"}));
}

TEST_F(LifecycleTest, DisabledComponentStopsUpdatingButKeepsItsObject) {
    auto& object = CreateObject("o");
    auto& probe = AddProbe(object, "p");
    engine.Frame();
    Take();
    probe.SetEnabled(false);
    engine.Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:disable"}));
}

TEST_F(LifecycleTest, SceneChangeDestroysAllButKeptObjects) {
    engine.RegisterScene("A", [this] {
        AddProbe(CreateObject("scene-a"), "a");
        auto& kept = CreateObject("kept");
        // The probe sits on a child of the kept object, so the test also shows that keeping an
        // object keeps what is below it.
        AddProbe(CreateObject("kept-child", &kept), "k");
        KeepAcrossScenes(kept);
    });
    engine.RegisterScene("B", [this] { AddProbe(CreateObject("scene-b"), "b"); });
    engine.LoadSceneNow("A");
    engine.Frame();
    Take();

    engine.LoadScene("B");
    EXPECT_EQ(engine.ActiveSceneName(), "A") << "the load waits for the end of the frame";
    engine.Frame();
    auto events = Take();
    // Looks for single events and not a whole sequence, so the order of destroying and creating is
    // left open here.
    EXPECT_NE(std::find(events.begin(), events.end(), "a:destroy"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "k:destroy"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "b:create"), events.end());
    EXPECT_EQ(engine.ActiveSceneName(), "B");
    EXPECT_NE(engine.FindObject("kept-child"), nullptr);
    EXPECT_EQ(engine.FindObject("scene-a"), nullptr);
}

TEST_F(LifecycleTest, UnknownSceneNameIsAnErrorNamingIt) {
    try {
        // The error comes from the call itself, not from the end of the frame where a known scene
        // would be loaded.
        engine.LoadScene("Nowhere");
        FAIL() << "expected an error";
    } catch (const SceneError& error) {
        EXPECT_NE(std::string(error.what()).find("Nowhere"), std::string::npos);
    }
}

TEST_F(LifecycleTest, PauseReachesEveryCreatedComponent) {
    AddProbe(CreateObject("a"), "a");
    auto& off = CreateObject("off");
    off.SetActive(false);
    // Never activated and so never created: it must get neither pause nor resume.
    AddProbe(off, "never-created");
    Take();
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:pause", "a:resume"}));
}

// Calls the frame it is updated in, which a debug build stops at once.
class NestedFrame : public Component {
protected:
    void OnUpdate() override { Engine::Current().Frame(); }
};

TEST(AssertTest, ADebugBuildStopsAtABrokenInvariantWithItsSentence) {
#ifdef NDEBUG
    GTEST_SKIP() << "an optimised build checks no invariant";
#else
    ENGINE_ASSERT(1 + 1 == 2, "never shown");
    // The expected text is a regular expression, hence the escaped brackets and plus signs.
    EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3, "Arithmetic broke"),
                 "Arithmetic broke \\(1 \\+ 1 == 3 is false at .*core_lifecycle_test.cpp:[0-9]+\\)");
    // The statement runs in a child process, so this engine never becomes current in the test's
    // own process.
    EXPECT_DEATH(
        {
            Engine engine;
            CreateObject("nested").AddComponent<NestedFrame>();
            engine.Frame();
        },
        "Frame\\(\\) was called from inside a frame");
#endif
}

}  // namespace
