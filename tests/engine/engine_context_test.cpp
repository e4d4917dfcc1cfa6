// One engine is the whole state: a second engine, made after the first or
// beside it, starts from nothing, and Step runs one whole frame.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Backend.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Navigation.h"
#include "engine/Physics2D.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

// What each engine is given: a camera, a tween, an event system, an open
// navigation group, input, gravity and a quit request.
struct Furnished {
    // Holds what Furnish made, for comparing by address. The tween writes to value and uses the
    // struct's address as its id, so the struct must not move while that tween can run.
    Camera* camera = nullptr;
    EventSystem* events = nullptr;
    NavigationGroup* group = nullptr;
    float value = 0;
};

// Fills whichever engine is current, as the static calls carry no engine of their own. The caller
// has to make the right one current first.
void Furnish(Furnished& f) {
    f.camera = &CreateObject("Camera").AddComponent<Camera>();
    f.events = &EventSystem::Ensure();
    auto& window = CreateObject("Window");
    window.AddComponent<Canvas>();
    window.AddComponent<GraphicRaycaster>();
    f.group = &window.AddComponent<NavigationGroup>();
    Tweens::To([&f] { return f.value; }, [&f](float v) { f.value = v; }, 1, 10).SetId(&f);
    Input::FeedKeyDown(Key::Enter);
    Input::FeedPointerDown({5, 6});
    Physics2D::SetGravity({0, -1});
    Application::Quit(3);
}

// Nothing of another engine is seen.
void ExpectFresh() {
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(EventSystem::current(), nullptr);
    EXPECT_EQ(NavigationGroup::Topmost(), nullptr);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(Input::GetKeyDown(Key::Enter));
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2{});
    EXPECT_EQ(Physics2D::gravity().x, 0);
    // The default pull is far stronger than the -1 that Furnish sets, so gravity carried over from
    // another engine fails here.
    EXPECT_LT(Physics2D::gravity().y, -100);
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
}

// Meant for an engine that has not run a frame since Furnish, because the key press counts for one
// frame only.
void ExpectFurnished(const Furnished& f) {
    EXPECT_EQ(Camera::main(), f.camera);
    EXPECT_EQ(EventSystem::current(), f.events);
    EXPECT_EQ(NavigationGroup::Topmost(), f.group);
    EXPECT_TRUE(Tweens::IsTweening(&f));
    EXPECT_TRUE(Input::GetKeyDown(Key::Enter));
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Physics2D::gravity().y, -1);
    EXPECT_EQ(Application::ExitCode(), 3);
}

// Stands in for a window: it feeds one key per pump, counts the calls, and notes at Present
// whether the frame just run still saw that key. Setting open to false plays a closed window.
class CountingBackend final : public Backend {
public:
    bool PumpEvents() override {
        ++pumps;
        Input::FeedKeyDown(Key::Space);
        return open;
    }
    void Present() override {
        ++presents;
        spaceSeen = Input::GetKeyDown(Key::Space);
    }
    bool IsHeadless() const override { return true; }
    int pumps = 0, presents = 0;
    bool open = true;
    bool spaceSeen = false;
};

}  // namespace

TEST(EngineContext, AnEngineMadeAfterAnotherStartsFromNothing) {
    {
        Engine first;
        Furnished f;
        Furnish(f);
        ExpectFurnished(f);
    }
    Engine second;
    ExpectFresh();
}

TEST(EngineContext, EnginesSideBySideKeepTheirOwnStateAsTheCurrentOneSwitches) {
    Engine a;
    Furnished fa;
    Furnish(fa);
    Engine b;  // the newest is current
    ExpectFresh();
    Furnished fb;
    Furnish(fb);
    ExpectFurnished(fb);
    a.MakeCurrent();
    ExpectFurnished(fa);
    // A frame of one engine moves its own tweens only.
    a.Frame();
    EXPECT_GT(fa.value, 0);
    EXPECT_EQ(fb.value, 0);
    // Kill returns how many tweens it ended. The same id gives 0 while a is current and 1 once b
    // is.
    EXPECT_EQ(Tweens::Kill(&fb), 0) << "b's tween is not a's to kill";
    b.MakeCurrent();
    EXPECT_EQ(Tweens::Kill(&fb), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(EngineContext, TheOtherEngineIsCurrentAgainWhenTheCurrentOneGoes) {
    Engine a;
    Furnished fa;
    Furnish(fa);
    {
        Engine b;
        Furnished fb;
        Furnish(fb);
        EXPECT_EQ(&Engine::Current(), &b);
    }
    EXPECT_EQ(&Engine::Current(), &a);
    ExpectFurnished(fa);
    // Gone out of turn: the current engine stays current.
    auto c = std::make_unique<Engine>();
    // With d made after c, destroying c removes an engine that is not current, unlike b above.
    Engine d;
    c.reset();
    EXPECT_EQ(&Engine::Current(), &d);
}

TEST(EngineContext, StepRunsOneFrameWithTheBackendsInputUntilQuit) {
    Engine other;
    Engine engine;
    CountingBackend backend;
    // Makes the wrong engine current on purpose, so that Step has to switch.
    other.MakeCurrent();
    ASSERT_TRUE(engine.Step(backend));
    EXPECT_EQ(&Engine::Current(), &engine) << "the stepped engine is current";
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_EQ(backend.presents, 1);
    EXPECT_TRUE(backend.spaceSeen) << "the frame sees the input pumped before it";
    // Fed between two steps, so it must be dropped before the backend is pumped again.
    Input::FeedKeyDown(Key::Enter);
    ASSERT_TRUE(engine.Step(backend));
    EXPECT_FALSE(Input::GetKeyDown(Key::Enter)) << "each step starts with this frame's input only";

    Application::Quit(4);
    EXPECT_FALSE(engine.Step(backend));
    // Still 2 after the third call: a quit request is noticed before the backend is asked for
    // events.
    EXPECT_EQ(backend.pumps, 2) << "no frame once quit was asked";

    // A new engine has no quit request of its own, so the false below comes from the closed window
    // and not from the Quit above.
    Engine closing;
    backend.open = false;
    EXPECT_FALSE(closing.Step(backend));
    EXPECT_EQ(backend.presents, 2) << "a closed window presents nothing";
    EXPECT_EQ(Time::frameCount(), 0);
}
