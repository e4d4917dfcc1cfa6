/*
 * Checks how an Animator plays clips, moves between states and fires events, using small
 * controllers built in the tests. Each test attaches a controller to an object, sets a trigger or
 * bool, runs a number of engine frames and then reads the state name or the property that the clip
 * drives. Frame counts stand for time at 60 frames a second, so 30 frames are half a second, and
 * many of the counts are chosen to stop just before or just after a clip's end. A parameter has to
 * be declared in the controller before it can be set.
 */
#include "engine/Animator.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/Log.h"

using namespace engine;

namespace {

// The scene fade: "Fade Out" covers the screen in 0.5 s and calls back at the
// end; "Fade In" uncovers it and returns to idle.
std::shared_ptr<AnimatorController> FadeController() {
    // A clip of no length with a single key: it just holds alpha at 0, which keeps the overlay
    // invisible in Idle.
    auto hidden = std::make_shared<AnimationClip>();
    hidden->length = 0;
    // The empty path means the animated object itself; a name, like "Glow" further down, means a
    // child.
    hidden->Curve("", AnimatedProperty::CanvasGroupAlpha, {{0, 0}});
    auto fadeOut = std::make_shared<AnimationClip>();
    fadeOut->length = 0.5f;
    // The event sits on the clip's last instant, so it arrives when alpha has reached 1 and the
    // screen is fully covered.
    fadeOut->Curve("", AnimatedProperty::CanvasGroupAlpha, {{0, 0}, {0.5f, 1}}).Event(0.5f, "OnFadeComplete");
    auto fadeIn = std::make_shared<AnimationClip>();
    fadeIn->length = 0.5f;
    fadeIn->Curve("", AnimatedProperty::CanvasGroupAlpha, {{0, 1}, {0.5f, 0}});
    auto c = std::make_shared<AnimatorController>();
    // A transition with an empty source starts from whatever state is current, including its own
    // target, which lets a repeated "Fade Out" restart the fade. FadeOut has no exit transition,
    // so the screen stays covered until "Fade In" is set, while FadeIn goes back to Idle by itself
    // when it ends.
    c->AddParameter("Fade Out", AnimatorParameterType::Trigger)
        .AddParameter("Fade In", AnimatorParameterType::Trigger)
        .AddState("Idle", hidden)
        .AddState("FadeOut", fadeOut)
        .AddState("FadeIn", fadeIn)
        .AddTransition("", "FadeOut", {{"Fade Out"}})
        .AddTransition("", "FadeIn", {{"Fade In"}})
        .AddExitTransition("FadeIn", "Idle");
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }
    Engine engine;
};

TEST_F(AnimatorTest, SceneFadeCallsBackOnceWhenCoveredAndFadesIn) {
    SceneObject& overlay = CreateObject("Fade");
    CanvasGroup& group = overlay.AddComponent<CanvasGroup>();
    Animator& animator = overlay.AddComponent<Animator>();
    animator.SetController(FadeController());
    // The hash stands for the name: this trigger is set by hash and "Fade In" by string, and both
    // have to work.
    static const int FadeOut = Animator::StringToHash("Fade Out");
    std::vector<float> covered;
    // Alpha is recorded inside the callback, to show its value at that very moment. Setting a
    // trigger from within an event must also work, although the animator is in the middle of its
    // update.
    animator.AddEventListener("OnFadeComplete", [&] {
        covered.push_back(group.alpha());
        animator.SetTrigger("Fade In");
    });

    Frames(2);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetTrigger(FadeOut);
    // This frame only takes the transition. The clip's time runs from the next one, so 15 + 14 + 1
    // frames make the full half second.
    Frames(1);
    EXPECT_EQ(animator.CurrentStateName(), "FadeOut");
    Frames(15);
    EXPECT_NEAR(group.alpha(), 0.5f, 0.05f);
    // 29 frames into the clip, one short of its end, so the event must not have come yet.
    Frames(14);
    EXPECT_TRUE(covered.empty());
    Frames(1);
    ASSERT_EQ(covered.size(), 1u);
    EXPECT_FLOAT_EQ(covered[0], 1);
    EXPECT_EQ(animator.CurrentStateName(), "FadeIn") << "the trigger set by the event is taken at once";
    // FadeIn needs 30 frames, and the rest is room for the exit to Idle. The overlay is clear
    // again and no second call has come.
    Frames(35);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(group.alpha(), 0);
    EXPECT_EQ(covered.size(), 1u);
}

TEST_F(AnimatorTest, ARepeatedTriggerRestartsTheFadeAndCallsBackOnce) {
    SceneObject& overlay = CreateObject("Fade");
    overlay.AddComponent<CanvasGroup>();
    Animator& animator = overlay.AddComponent<Animator>();
    animator.SetController(FadeController());
    int covered = 0;
    animator.AddEventListener("OnFadeComplete", [&] { ++covered; });
    animator.SetTrigger("Fade Out");
    Frames(20);
    // Set again after 20 of the 30 frames, which starts the clip over. By the next check 40 frames
    // have passed since the first trigger, more than a whole fade, and still nothing is called.
    animator.SetTrigger("Fade Out");
    Frames(20);
    EXPECT_EQ(covered, 0);
    // 35 frames after the second trigger the restarted fade has ended, and the interrupted one
    // adds no call of its own.
    Frames(15);
    EXPECT_EQ(covered, 1);
    Frames(60);
    EXPECT_EQ(covered, 1) << "a finished clip holds its end";
}

TEST_F(AnimatorTest, BoolParameterSwitchesTheFlaskHighlight) {
    // One key is enough to switch the child off for as long as the state lasts.
    auto idle = std::make_shared<AnimationClip>();
    idle->Curve("Glow", AnimatedProperty::Active, {{0, 0}});
    auto active = std::make_shared<AnimationClip>();
    active->length = 1;
    active->loop = true;
    active->Curve("Glow", AnimatedProperty::Active, {{0, 1}})
        .Curve("", AnimatedProperty::LocalScale, {{0, 1}, {0.5f, 1.2f}, {1, 1}});
    auto c = std::make_shared<AnimatorController>();
    // A bool keeps its value when a transition uses it, so each direction needs its own condition:
    // If to enter Active and IfNot to leave it.
    c->AddParameter("isActive", AnimatorParameterType::Bool)
        .AddState("Idle", idle)
        .AddState("Active", active)
        .AddTransition("Idle", "Active", {{"isActive", ConditionMode::If}})
        .AddTransition("Active", "Idle", {{"isActive", ConditionMode::IfNot}});

    SceneObject& flask = CreateObject("Flask");
    SceneObject& glow = CreateObject("Glow", &flask);
    Animator& animator = flask.AddComponent<Animator>();
    animator.SetController(c);
    Frames(1);
    EXPECT_FALSE(glow.ActiveSelf());

    static const int IsActive = Animator::StringToHash("isActive");
    animator.SetBool(IsActive, true);
    Frames(1);
    EXPECT_TRUE(animator.IsInState("Active"));
    EXPECT_TRUE(glow.ActiveSelf());
    // Half a second into the one-second clip, which is the peak of the scale curve.
    Frames(30);
    EXPECT_NEAR(flask.transform().localScale().x, 1.2f, 0.01f);
    // 90 frames are 1.5 s, which wraps to 0.5 s and so to the peak again. If the state were
    // entered anew on each frame, the scale would stay near 1.
    Frames(60);
    EXPECT_TRUE(animator.IsInState("Active")) << "the bool stays set: no re-entry, it loops";
    EXPECT_NEAR(flask.transform().localScale().x, 1.2f, 0.01f);

    animator.SetBool(IsActive, false);
    Frames(1);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_FALSE(glow.ActiveSelf());
}

TEST_F(AnimatorTest, LoopingClipsFireTheirEventsEveryCycle) {
    auto wave = std::make_shared<AnimationClip>();
    wave->length = 1;
    wave->loop = true;
    // The easing flattens the curve near its peak: one frame before it, x is already about 99.7,
    // within the tolerance of the check below.
    wave->Curve("", AnimatedProperty::LocalPositionX, {{0, 0}, {0.5f, 100, Ease::InOutSine}, {1, 0}})
        .Event(0, "Press")
        .Event(0.5f, "Release");
    auto c = std::make_shared<AnimatorController>();
    // With no transitions at all, the first state added is the one that plays.
    c->AddState("Hint", wave);
    SceneObject& hand = CreateObject("Hand");
    Animator& animator = hand.AddComponent<Animator>();
    animator.SetController(c);
    std::vector<std::string> events;
    // onEvent passes on every event with its name, so a single list shows their order across both
    // events.
    animator.onEvent.Add([&](const std::string& name) { events.push_back(name); });
    Frames(30);
    EXPECT_NEAR(hand.transform().localPosition().x, 100, 0.5f);
    // 30 + 151 frames make 181, just over 3 s. Three cycles give three pairs, and the seventh
    // entry is the Press at time 0 of the fourth, so an event on the first instant fires at each
    // wrap.
    Frames(151);  // through 3 s in all, and one frame into the fourth cycle
    EXPECT_EQ(events, (std::vector<std::string>{"Press", "Release", "Press", "Release", "Press", "Release", "Press"}));
}

TEST_F(AnimatorTest, UnknownParametersAreReportedNotFatal) {
    SceneObject& o = CreateObject("Flask");
    Animator& animator = o.AddComponent<Animator>();
    animator.SetController(FadeController());
    // Capturing starts after the controller is set, so the warning can only come from the SetBool
    // below.
    Log::Capture capture;
    animator.SetBool("isActive", true);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no parameter"));
    // The refused value is not kept: an unknown bool reads as false even after being set to true.
    EXPECT_FALSE(animator.GetBool("isActive"));
}

}  // namespace
