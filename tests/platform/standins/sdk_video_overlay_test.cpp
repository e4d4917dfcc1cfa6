// The desktop's rewarded video overlay: countdown, reward, close.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "platform/Renderer.h"
#include "platform/standins/RewardedVideoOverlay.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;

// Both callbacks write to one list, so a test can check their order and number as well as whether
// they ran. GoogleTest builds a new fixture for each test, so the engine and the list start
// afresh.
class VideoOverlayTest : public ::testing::Test {
protected:
    // The RewardedVideoOverlay object is a temporary that is gone when this returns; the countdown
    // component found in the engine carries on without it. The pointer is null if no countdown was
    // created, and must not be used once the overlay has closed.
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
    // The countdown shows whole seconds rounded up. If a frame lasts 1/60 second, one frame leaves
    // 1.98 and shows "2", and 61 frames leave 0.98 and show "1".
    Frames(60);
    EXPECT_EQ(video->countdownText->text(), "1");
    EXPECT_TRUE(events.empty());
    // That makes 123 frames, about 2.05 seconds, just past the end of the video. The reward comes
    // without a click, and the overlay stays open until the button is used.
    Frames(62);
    EXPECT_THAT(events, ElementsAre("reward"));
    EXPECT_EQ(video->countdownText->text(), "Reward earned");
    EXPECT_EQ(video->closeCaption->text(), "Close");

    video->closeButton->onClick.Invoke();
    engine.Frame();
    EXPECT_THAT(events, ElementsAre("reward", "closed"));
    EXPECT_EQ(engine.FindObject("RewardedVideoOverlay"), nullptr);
}

TEST_F(VideoOverlayTest, ClosingEarlyEndsWithoutTheReward) {
    auto* video = Present(5.0);
    Frames(30);
    video->closeButton->onClick.Invoke();
    video->closeButton->onClick.Invoke();  // a double click closes once
    // At 60 frames a second the five seconds would end after 300 frames, so 400 more would bring
    // out a reward from a countdown that had not been stopped.
    Frames(400);
    EXPECT_THAT(events, ElementsAre("closed"));
}

TEST_F(VideoOverlayTest, CoversTheWholeWindowWithItsTextsFromTheFrameItOpensIn) {
    engine::Screen::SetWindowSize(1280, 720);  // a wide window: bands beside the screen
    auto& camera = engine::CreateObject("Camera").AddComponent<engine::Camera>();
    // White behind and white on the card: a pixel that the dark backdrop misses can't be mistaken
    // for it.
    camera.backgroundColor = engine::Color::White();
    // The mission under it: a bright card in the middle of the screen.
    auto& scene = engine::CreateObject("Scene");
    scene.AddComponent<engine::Canvas>();
    auto& card = engine::CreateUIObject("Card", &scene);
    card.SetSizeDelta({300, 400});
    card.Owner().AddComponent<engine::Image>().SetColor(engine::Color::White());
    engine.Frame();

    auto* video = Present(5.0);  // as a swipe's handler opens it, before the frame is drawn
    ASSERT_NE(video, nullptr);
    // No frame has run since Present, so the text must be set on opening and not by the first
    // update.
    EXPECT_EQ(video->countdownText->text(), "5");
    OffscreenTarget target(engine::Screen::windowWidth(), engine::Screen::windowHeight(), nullptr);
    target.Draw();
    const engine::Color backdrop = engine::Color::FromRgba8(8, 6, 12);
    const int column = engine::Screen::offsetX();
    // The points lie in the left band, in the right band, on the card in the middle and near the
    // lower left corner of the screen itself.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{column / 2, 700}, std::pair{1275, 360}, std::pair{640, 360},
                        std::pair{column + 10, 710}}) {
        engine::Color c = target.PixelAt(x, y);
        EXPECT_NEAR(c.r, backdrop.r, 0.01f) << x << "," << y;
        EXPECT_NEAR(c.g, backdrop.g, 0.01f) << x << "," << y;
        EXPECT_NEAR(c.b, backdrop.b, 0.01f) << x << "," << y;
    }

    video->Close();
    engine.Frame();
    EXPECT_EQ(engine.FindObject("RewardedVideoOverlay"), nullptr);
    // The backdrop is an object of its own, so closing has to remove both.
    EXPECT_EQ(engine.FindObject("RewardedVideoBackdrop"), nullptr);
    engine::Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace velmora
