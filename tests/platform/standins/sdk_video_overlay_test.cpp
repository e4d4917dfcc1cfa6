// The desktop's rewarded video overlay: countdown, reward, close.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "platform/standins/RewardedVideoOverlay.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;

// Shows the overlay in a headless engine and notes its callbacks in one list, so a test can check
// both which of them ran and in what order. Present opens the overlay and returns the countdown
// component found in the scene; time then moves only through the frames a test runs.
class VideoOverlayTest : public ::testing::Test {
protected:
    RewardedVideoCountdown* Present(double seconds) {
        RewardedVideoOverlay().Present(
            seconds, [this] { events.push_back("reward"); }, [this] { events.push_back("closed"); });
        return engine.FindObjectOfType<RewardedVideoCountdown>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }
    engine::Engine engine;
    std::vector<std::string> events;
};

TEST_F(VideoOverlayTest, CountsDownGrantsTheRewardAndClosesOnTheButton) {
    auto* video = Present(2.0);
    ASSERT_NE(video, nullptr);
    auto* canvas = engine.FindObject("RewardedVideoOverlay")->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->sortingOrder(), RewardedVideoOverlay::SortingOrder);
    engine.Frame();
    EXPECT_EQ(video->countdownText->text(), "2");
    // 61 frames so far leave the two-second video unfinished and the reward ungranted. The 62 that
    // follow take it past the end.
    Frames(60);
    EXPECT_EQ(video->countdownText->text(), "1");
    EXPECT_TRUE(events.empty());
    Frames(62);
    EXPECT_THAT(events, ElementsAre("reward"));
    EXPECT_EQ(video->countdownText->text(), "Reward earned");
    EXPECT_EQ(video->closeCaption->text(), "Close");

    video->closeButton->onClick.Invoke();
    // The overlay's object must be gone once this frame has run.
    engine.Frame();
    EXPECT_THAT(events, ElementsAre("reward", "closed"));
    EXPECT_EQ(engine.FindObject("RewardedVideoOverlay"), nullptr);
}

TEST_F(VideoOverlayTest, ClosingEarlyEndsWithoutTheReward) {
    auto* video = Present(5.0);
    Frames(30);
    video->closeButton->onClick.Invoke();
    video->closeButton->onClick.Invoke();  // a double click closes once
    // Runs well past the five seconds, so a countdown that outlived the close would show up as a
    // late reward.
    Frames(400);
    EXPECT_THAT(events, ElementsAre("closed"));
}

}  // namespace
}  // namespace velmora
