/*
 * Steps tweens and sequences through a live engine, one frame at a time, and checks the values
 * they write and how often their callbacks run. A tween starts by being made, takes its start
 * value at its first update and moves on with each engine frame, by game time unless told
 * otherwise. The later tests are about how it ends: finishing or being killed by hand runs OnKill,
 * while losing its object, component or scene ends it with no callback. The callbacks count into
 * locals captured by reference, which must outlive the tween. The time scale is shared state, so a
 * test that stops it sets it back to 1.
 */
#include "engine/Tween.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"

using namespace engine;

namespace {

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // The values follow from the usual formulas: OutQuad at 0.5 is 1 - 0.5² = 0.75, InOutCubic at
    // 0.25 is 4 × 0.25³ = 0.0625, and OutExpo at 0.5 is 1 - 2^-5 = 0.96875. InOutBack dips below
    // zero early on.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    }
    // The loop relies on InOutBack being the last enumerator; an ease added after it isn't
    // covered. The ends need care in OutExpo, where 1 - 2^(-10t) gives about 0.999 at t = 1, well
    // outside this tolerance.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBack); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-6f) << e;
    }
    EXPECT_EQ(ParseEase("in-out-cubic"), Ease::InOutCubic);
    EXPECT_EQ(ParseEase("OutExpo"), Ease::OutExpo);
    EXPECT_FALSE(ParseEase("wobbly").has_value());
}

class TweenTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }
    // A member, so each test gets a new engine along with its new fixture.
    Engine engine;  // 1/60 s a frame
};

TEST_F(TweenTest, AFadeRunsOnGameTimeAndCompletesOnce) {
    SceneObject& o = CreateObject("Window");
    CanvasGroup& group = o.AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    int completed = 0;
    Tween fade = DoFade(group, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(30);
    EXPECT_NEAR(group.alpha(), 0.5f, 1e-4f);
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(group.alpha(), 0.5f, 1e-4f) << "game time stands still";
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_FLOAT_EQ(group.alpha(), 1);
    EXPECT_FALSE(fade.IsActive());
    // A few frames past the end would show a second completion if the finished tween were still
    // being updated.
    Frames(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuadAndStartValuesAreTakenAtTheStart) {
    SceneObject& o = CreateObject("Card");
    DoLocalMoveX(o, 100, 1);
    o.transform().SetLocalPositionX(20);  // before the first update: the tween starts from here
    Frames(30);
    // OutQuad is 0.75 at half time, so this is 80. A start value taken when the tween was made, at
    // x = 0, would give 75.
    EXPECT_NEAR(o.transform().localPosition().x, 20 + 80 * 0.75f, 1e-3f);
}

TEST_F(TweenTest, SnappingRoundsEveryStep) {
    auto& rect = CreateUIObject("Fill", nullptr);
    rect.SetSizeDelta({40, 0});
    // 0.3 s is 18 frames, so the last two of the 20 check that the size stays at its end value.
    // Frame 6 is a third of the way: 55 × 4/27 is about 8.15, which snaps to 8.
    DoSize(rect, {40, 55}, 0.3f).SetEase(Ease::InOutCubic).SetSnapping(true);
    for (int i = 0; i < 20; ++i) {
        engine.Frame();
        float h = rect.size().y;
        EXPECT_EQ(h, std::round(h)) << "frame " << i;
    }
    EXPECT_EQ(rect.size().y, 55);
}

TEST_F(TweenTest, SequencesAppendJoinWaitAndCallBack) {
    SceneObject& o = CreateObject("Title");
    std::vector<float> calledAt;
    Sequence s = Tweens::NewSequence();
    // Join starts its move together with the one appended before it and adds no length here. The
    // sum is 1 + 0.5 + 0 + 0.5 = 2 s, with the callback at 1.5 s, which is frame 90.
    s.Append(DoLocalMoveX(o, 100, 1).SetEase(Ease::Linear))
        .Join(DoLocalMoveY(o, 50, 1).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calledAt.push_back(Time::time()); })
        .Append(DoLocalMoveX(o, 0, 0.5f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(s.Duration(), 2);

    Frames(30);
    EXPECT_NEAR(o.transform().localPosition().x, 50, 1e-3f);
    EXPECT_NEAR(o.transform().localPosition().y, 25, 1e-3f) << "joined: runs alongside";
    Frames(30);
    EXPECT_NEAR(o.transform().localPosition().x, 100, 1e-3f);
    Frames(29);
    EXPECT_TRUE(calledAt.empty());
    Frames(1);
    ASSERT_EQ(calledAt.size(), 1u);
    EXPECT_NEAR(calledAt[0], 1.5f, 1e-3f);
    // 15 frames are half of the last move, so from 100 to 0 it stands at 50. A start value read
    // when the sequence was built, at x = 0, would leave it standing at 0 instead.
    Frames(15);
    EXPECT_NEAR(o.transform().localPosition().x, 50, 1e-3f) << "the last move starts from where the first ended";
    Frames(15);
    EXPECT_NEAR(o.transform().localPosition().x, 0, 1e-3f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(calledAt.size(), 1u);
}

TEST_F(TweenTest, ASequenceEaseBendsItsWholeTimeline) {
    SceneObject& badge = CreateObject("Badge");
    Sequence s = Tweens::NewSequence();
    s.Append(DoScale(badge, 1.2f, 0.5f).SetEase(Ease::Linear)).Append(DoScale(badge, 1, 0.5f).SetEase(Ease::Linear));
    s.SetEase(Ease::OutExpo);
    Frames(15);  // linear 0.25 → eased 0.82: well into the way back
    // OutExpo at 0.25 is 1 - 2^-2.5, about 0.823. That is 0.646 of the way through the second
    // half, so the scale is 1.2 - 0.2 × 0.646, about 1.07. Without the sequence's ease it would
    // still be growing, at 1.1.
    EXPECT_NEAR(badge.transform().localScale().x, 1.2f - 0.2f * (EaseValue(Ease::OutExpo, 0.25f) - 0.5f) / 0.5f, 1e-3f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    SceneObject& title = CreateObject("Title");
    SceneObject& other = CreateObject("Other");
    CanvasGroup& group = title.AddComponent<CanvasGroup>();
    DoFade(group, 0, 1);
    DoLocalMoveY(title, -100, 1);
    DoLocalMoveY(other, -100, 1);
    Sequence identified = Tweens::NewSequence();
    // An interval moves nothing, so SetTarget is what lets Kill and IsTweening find this sequence
    // by object.
    identified.AppendInterval(1).SetTarget(&other);
    Frames(10);
    EXPECT_EQ(Tweens::Kill(&title), 2) << "the object's own tweens and its components'";
    float y = title.transform().localPosition().y;
    Frames(10);
    // A plain Kill leaves the value where the last update put it.
    EXPECT_EQ(title.transform().localPosition().y, y);
    EXPECT_LT(other.transform().localPosition().y, -10);
    EXPECT_TRUE(Tweens::IsTweening(&other));

    // The second argument completes the tweens instead of leaving them halfway. The count of 2 is
    // the move and the sequence that was given this target.
    EXPECT_EQ(Tweens::Kill(&other, true), 2);
    EXPECT_FLOAT_EQ(other.transform().localPosition().y, -100) << "completed on the spot";
    EXPECT_FALSE(identified.IsActive());
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensQuietly) {
    SceneObject& item = CreateObject("Item");
    int completed = 0;
    Tween shrink = DoScale(item, 0, 1).OnComplete([&] { ++completed; });
    Sequence s = Tweens::NewSequence();
    s.Append(DoLocalMoveX(item, 10, 1));
    Frames(5);
    DestroyNow(&item);
    // 90 frames run past the 1 s that both would have taken, so a tween still alive would have
    // reached its completion by now.
    Frames(90);
    EXPECT_FALSE(shrink.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, UnscaledTweensAndYoyoLoops) {
    SceneObject& hand = CreateObject("Hand");
    // SetUpdate(true) puts the tween on unscaled time, so it runs with the time scale at 0. Each
    // of the two loops takes 30 frames, the second one backwards: 100 at frame 30, 50 at frame 45
    // and 0 at frame 60.
    DoLocalMoveX(hand, 100, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(hand.transform().localPosition().x, 100, 1e-3f);
    Frames(15);
    EXPECT_NEAR(hand.transform().localPosition().x, 50, 1e-3f);
    Frames(15);
    EXPECT_NEAR(hand.transform().localPosition().x, 0, 1e-3f);
    Time::SetTimeScale(1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// ---- lifetime: tweens die with what they are linked to ----------------------

struct Calls {
    int callback = 0, completed = 0, killed = 0;
};

// A sequence over one object: [what the case puts in] + interval + callback.
Sequence WatchedSequence(Calls& calls, float seconds = 1) {
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(seconds).AppendCallback([&calls] { ++calls.callback; });
    s.OnComplete([&calls] { ++calls.completed; }).OnKill([&calls] { ++calls.killed; });
    return s;
}

TEST_F(TweenTest, ASequenceLinkedToAnObjectDestroyedMidwayNeverCallsBack) {
    enum class LinkBy { SetLink, SetTarget, ChildTween, ChildFade, ComponentLink };
    enum class Kill { Destroy, DestroyNow, DestroyComponent };
    struct Case {
        const char* name;
        LinkBy link;
        Kill kill;
    };
    const Case cases[] = {
        {"SetLink, Destroy", LinkBy::SetLink, Kill::Destroy},
        {"SetLink, DestroyNow", LinkBy::SetLink, Kill::DestroyNow},
        {"SetTarget(object), Destroy", LinkBy::SetTarget, Kill::Destroy},
        {"a move of the object inside", LinkBy::ChildTween, Kill::DestroyNow},
        {"a fade of its component inside", LinkBy::ChildFade, Kill::Destroy},
        {"a fade of its component inside, the component destroyed", LinkBy::ChildFade, Kill::DestroyComponent},
        {"SetLink(component), the component destroyed", LinkBy::ComponentLink, Kill::DestroyComponent},
    };
    for (const auto& c : cases) {
        SceneObject& card = CreateObject("Card");
        CanvasGroup& group = card.AddComponent<CanvasGroup>();
        Calls calls;
        Sequence s = Tweens::NewSequence();
        // The first two and the last tie the sequence itself to the card or its component. The two
        // child cases link nothing on the sequence: it has to end because a tween inside it lost
        // its target.
        switch (c.link) {
            case LinkBy::SetLink:
                s.SetLink(card);
                break;
            case LinkBy::SetTarget:
                s.SetTarget(&card);
                break;
            case LinkBy::ChildTween:
                s.Append(DoLocalMoveX(card, 100, 0.5f));
                break;
            case LinkBy::ChildFade:
                s.Append(DoFade(group, 0, 0.5f));
                break;
            case LinkBy::ComponentLink:
                s.SetLink(group);
                break;
        }
        // The callback reads the card's name, so if it ran after the destroy it would use an
        // object that no longer exists as well as raise the count.
        s.AppendInterval(0.5f).AppendCallback([&calls, &card] { calls.callback += card.Name() == "Card"; });
        s.OnComplete([&calls] { ++calls.completed; }).OnKill([&calls] { ++calls.killed; });
        // 20 frames are a third of a second, before the earliest callback at 0.5 s, so the destroy
        // hits a running sequence.
        Frames(20);
        ASSERT_TRUE(s.IsActive()) << c.name;
        switch (c.kill) {
            case Kill::Destroy:
                Destroy(&card);
                break;
            case Kill::DestroyNow:
                DestroyNow(&card);
                break;
            case Kill::DestroyComponent:
                DestroyNow(&group);
                break;
        }
        EXPECT_FALSE(s.IsActive()) << c.name << ": killed from the destroy call on";
        Frames(90);
        EXPECT_EQ(calls.callback, 0) << c.name;
        EXPECT_EQ(calls.completed, 0) << c.name;
        EXPECT_EQ(calls.killed, 0) << c.name << ": no OnKill for a dead link either";
        EXPECT_EQ(Tweens::ActiveCount(), 0) << c.name;
        // Here only the component was destroyed, so the card is still there and has to be removed.
        if (c.kill == Kill::DestroyComponent) DestroyNow(&card);
    }
}

TEST_F(TweenTest, KillingByHandRunsOnKillButNeverOnComplete) {
    SceneObject& card = CreateObject("Card");
    Calls calls;
    Sequence s = WatchedSequence(calls);
    s.SetLink(card);
    Frames(10);
    // The link is alive at this point, which is what sets this apart from the destroyed cases:
    // OnKill runs once.
    s.Kill();
    Frames(90);
    EXPECT_EQ(calls.callback, 0);
    EXPECT_EQ(calls.completed, 0);
    EXPECT_EQ(calls.killed, 1);

    Calls finished;
    WatchedSequence(finished, 0.5f).SetLink(card);
    Frames(40);
    EXPECT_EQ(finished.callback, 1);
    EXPECT_EQ(finished.completed, 1);
    EXPECT_EQ(finished.killed, 1) << "a finished tween is killed too";
}

class TweenSceneTest : public TweenTest {
protected:
    void SetUp() override {
        engine.RegisterScene("First", [] { CreateObject("Title"); });
        engine.RegisterScene("Second", [] { CreateObject("Menu"); });
        engine.LoadSceneNow("First");
    }
    // The lookup result is used without a null check, so this needs the "First" scene to be
    // loaded. A reference kept from before a load must be fetched again.
    SceneObject& Title() { return *engine.FindObject("Title"); }
};

TEST_F(TweenSceneTest, ASceneLoadInTheMiddleKillsTheScenesTweensQuietly) {
    struct Case {
        const char* name;
        std::function<Tween(Calls&, SceneObject& title)> make;
    };
    const Case cases[] = {
        {"a sequence linked to nothing", [](Calls& calls, SceneObject&) { return WatchedSequence(calls); }},
        {"a sequence linked to a scene object",
         [](Calls& calls, SceneObject& title) { return WatchedSequence(calls).SetLink(title); }},
        {"a sequence moving a scene object",
         [](Calls& calls, SceneObject& title) {
             Sequence s = WatchedSequence(calls);
             s.Insert(0, DoLocalMoveY(title, 100, 1));
             return s;
         }},
        {"a move with callbacks",
         [](Calls& calls, SceneObject& title) {
             // OnUpdate counts only the updates that find the title dead, so ordinary frames add
             // nothing and one late update would show.
             return DoLocalMoveY(title, 100, 1)
                 .OnComplete([&calls] { ++calls.completed; })
                 .OnKill([&calls] { ++calls.killed; })
                 .OnUpdate([&calls, gone = Ref<SceneObject>(title)] { calls.callback += gone.IsDead(); });
         }},
        {"a value tween linked to nothing",
         [](Calls& calls, SceneObject&) {
             // The getter and setter touch no object, so nothing but the scene change can end this
             // tween early.
             return Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1).OnComplete([&calls] { ++calls.completed; });
         }},
    };
    for (const auto& c : cases) {
        // The case before ended in "Second", so the title has to be made anew.
        engine.LoadSceneNow("First");
        Calls calls;
        Tween tween = c.make(calls, Title());
        Frames(20);
        engine.LoadScene("Second");
        Frames(90);
        EXPECT_FALSE(tween.IsActive()) << c.name;
        EXPECT_EQ(calls.callback, 0) << c.name;
        EXPECT_EQ(calls.completed, 0) << c.name;
        EXPECT_EQ(calls.killed, 0) << c.name;
    }
    // The new scene's own tweens run.
    Calls fresh;
    // Started after the last load, so it shows that a load ends the tweens running at that time
    // and not later ones.
    WatchedSequence(fresh, 0.5f);
    Frames(40);
    EXPECT_EQ(fresh.callback, 1);
}

TEST_F(TweenSceneTest, AKeptObjectsTweensSurviveASceneLoad) {
    SceneObject& fader = CreateObject("Fader");
    KeepAcrossScenes(fader);
    Calls linked, moved;
    Tween move = DoLocalMoveX(fader, 100, 1).SetEase(Ease::Linear);
    WatchedSequence(linked).SetLink(fader);
    Sequence throughChild = WatchedSequence(moved);
    // The sequence itself has no link; it survives through the kept object that its inner scale
    // works on. The 30 + 45 frames go past the full second, so both sequences finish in the new
    // scene.
    throughChild.Insert(0, DoScale(fader, 2, 1));
    Frames(30);
    engine.LoadScene("Second");
    Frames(45);
    EXPECT_EQ(engine.ActiveSceneName(), "Second");
    EXPECT_NEAR(fader.transform().localPosition().x, 100, 1e-3f);
    for (const Calls* calls : {&linked, &moved}) {
        EXPECT_EQ(calls->callback, 1);
        EXPECT_EQ(calls->completed, 1);
        EXPECT_EQ(calls->killed, 1);
    }
}

TEST_F(TweenTest, DestroyingTheLinkInsideItsOwnCallbackIsSafe) {
    // Each case destroys the card from one of the tween's callbacks; whatever
    // would run after it touches the card, which must not happen.
    enum class Hook { OnUpdate, OnComplete, SequenceCallback, InnerOnComplete };
    const Hook hooks[] = {Hook::OnUpdate, Hook::OnComplete, Hook::SequenceCallback, Hook::InnerOnComplete};
    for (Hook hook : hooks) {
        SceneObject& card = CreateObject("Card");
        int after = 0, killed = 0;
        bool gone = false;
        auto destroy = [&gone, &card] {
            gone = true;
            DestroyNow(&card);
        };
        // Before the destroy this does nothing, so it can also hang on an OnUpdate that runs in
        // every frame. Afterwards, a single run would be counted.
        auto touch = [&after, &gone, &card] {
            if (gone) after += card.Name() == "Card";
        };
        Tween tween;
        switch (hook) {
            case Hook::OnUpdate:
                tween = DoLocalMoveX(card, 10, 1).OnUpdate(destroy).OnComplete(touch);
                break;
            case Hook::OnComplete:
                tween = DoLocalMoveX(card, 10, 0.2f).OnComplete(destroy);
                break;
            case Hook::SequenceCallback: {
                Sequence s = Tweens::NewSequence();
                s.SetLink(card);
                // Both callbacks are due at the same moment, 0.2 s. Once the first has destroyed
                // the card, the second must be dropped in that same update, and the scale after it
                // must not start.
                s.AppendInterval(0.2f).AppendCallback(destroy).AppendCallback(touch).Append(DoScale(card, 2, 1));
                tween = s.OnComplete(touch);
                break;
            }
            case Hook::InnerOnComplete: {
                Sequence s = Tweens::NewSequence();
                // The two moves end in the same update, so the joined scale and the callback after
                // it fall due just as the first move's completion destroys the card.
                s.Append(DoLocalMoveX(card, 10, 0.2f).OnComplete(destroy)).Join(DoScale(card, 2, 0.2f));
                s.AppendCallback(touch);
                tween = s.OnUpdate(touch);
                break;
            }
        }
        // Set after the switch, so it covers each of the hooks. It stays at zero, since a lost
        // link ends a tween without OnKill even from inside its own callback.
        tween.OnKill([&killed] { ++killed; });
        Frames(90);
        EXPECT_FALSE(tween.IsActive()) << static_cast<int>(hook);
        EXPECT_EQ(after, 0) << static_cast<int>(hook);
        EXPECT_TRUE(gone) << static_cast<int>(hook);
        EXPECT_EQ(killed, 0) << static_cast<int>(hook);
    }
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
