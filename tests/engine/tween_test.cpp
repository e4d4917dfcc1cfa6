#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, value;
    };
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
    Frames(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuadAndStartValuesAreTakenAtTheStart) {
    SceneObject& o = CreateObject("Card");
    DoLocalMoveX(o, 100, 1);
    o.transform().localPosition.x = 20;  // before the first update: the tween starts from here
    Frames(30);
    EXPECT_NEAR(o.transform().localPosition.x, 20 + 80 * 0.75f, 1e-3f);
}

TEST_F(TweenTest, SnappingRoundsEveryStep) {
    auto& rect = CreateUIObject("Fill", nullptr);
    rect.SetSizeDelta({40, 0});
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
    s.Append(DoLocalMoveX(o, 100, 1).SetEase(Ease::Linear))
        .Join(DoLocalMoveY(o, 50, 1).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calledAt.push_back(Time::time()); })
        .Append(DoLocalMoveX(o, 0, 0.5f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(s.Duration(), 2);

    Frames(30);
    EXPECT_NEAR(o.transform().localPosition.x, 50, 1e-3f);
    EXPECT_NEAR(o.transform().localPosition.y, 25, 1e-3f) << "joined: runs alongside";
    Frames(30);
    EXPECT_NEAR(o.transform().localPosition.x, 100, 1e-3f);
    Frames(29);
    EXPECT_TRUE(calledAt.empty());
    Frames(1);
    ASSERT_EQ(calledAt.size(), 1u);
    EXPECT_NEAR(calledAt[0], 1.5f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(o.transform().localPosition.x, 50, 1e-3f) << "the last move starts from where the first ended";
    Frames(15);
    EXPECT_NEAR(o.transform().localPosition.x, 0, 1e-3f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(calledAt.size(), 1u);
}

TEST_F(TweenTest, ASequenceEaseBendsItsWholeTimeline) {
    SceneObject& badge = CreateObject("Badge");
    Sequence s = Tweens::NewSequence();
    s.Append(DoScale(badge, 1.2f, 0.5f).SetEase(Ease::Linear)).Append(DoScale(badge, 1, 0.5f).SetEase(Ease::Linear));
    s.SetEase(Ease::OutExpo);
    Frames(15);  // linear 0.25 → eased 0.82: well into the way back
    EXPECT_NEAR(badge.transform().localScale.x, 1.2f - 0.2f * (EaseValue(Ease::OutExpo, 0.25f) - 0.5f) / 0.5f, 1e-3f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    SceneObject& title = CreateObject("Title");
    SceneObject& other = CreateObject("Other");
    CanvasGroup& group = title.AddComponent<CanvasGroup>();
    DoFade(group, 0, 1);
    DoLocalMoveY(title, -100, 1);
    DoLocalMoveY(other, -100, 1);
    Sequence identified = Tweens::NewSequence();
    identified.AppendInterval(1).SetTarget(&other);
    Frames(10);
    EXPECT_EQ(Tweens::Kill(&title), 2) << "the object's own tweens and its components'";
    float y = title.transform().localPosition.y;
    Frames(10);
    EXPECT_EQ(title.transform().localPosition.y, y);
    EXPECT_LT(other.transform().localPosition.y, -10);
    EXPECT_TRUE(Tweens::IsTweening(&other));

    EXPECT_EQ(Tweens::Kill(&other, true), 2);
    EXPECT_FLOAT_EQ(other.transform().localPosition.y, -100) << "completed on the spot";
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
    Frames(90);
    EXPECT_FALSE(shrink.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, UnscaledTweensAndYoyoLoops) {
    SceneObject& hand = CreateObject("Hand");
    DoLocalMoveX(hand, 100, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(hand.transform().localPosition.x, 100, 1e-3f);
    Frames(15);
    EXPECT_NEAR(hand.transform().localPosition.x, 50, 1e-3f);
    Frames(15);
    EXPECT_NEAR(hand.transform().localPosition.x, 0, 1e-3f);
    Time::SetTimeScale(1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
