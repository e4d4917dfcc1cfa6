// Panning the castle: the drag, the glide after release, the bounds, a drag
// that begins on the interface, and the keys. Simulated frames of 1/60 s.

#include <cmath>

#include <gtest/gtest.h>

#include "castle/CastleCamera.h"
#include "castle_fixture.h"

namespace velmora::testing {
namespace {

using engine::Vec2;

class CameraMovementTest : public CastleTest {
protected:
    CameraMovementTest() {
        Enter();
        camera = &engine::Camera::main()->Owner();
        movement = camera->GetComponent<CameraMovement>();
        // 1920 world units over 1920 pixels: one unit per pixel.
        LookAt(BuildingType::Treas);
        startX = X();
    }
    float X() const { return camera->WorldPosition().x; }
    void Drag(Vec2 from, Vec2 to, int frames) {
        Press(from);
        for (int i = 1; i <= frames; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / frames));
    }

    engine::SceneObject* camera = nullptr;
    CameraMovement* movement = nullptr;
    float startX = 0;
};

TEST_F(CameraMovementTest, TheViewFollowsTheFingerAndStaysInsideThePanorama) {
    // 540 units either side of the middle on a 9:16 screen: the panorama's edges.
    EXPECT_FLOAT_EQ(movement->minX, 540);
    EXPECT_FLOAT_EQ(movement->maxX, 3240 - 540);
    EXPECT_FLOAT_EQ(movement->minY, 960);
    EXPECT_FLOAT_EQ(movement->maxY, 960);

    Drag({800, 1000}, {500, 1000}, 10);
    EXPECT_NEAR(X(), startX + 300, 0.01) << "the picture moves with the finger, one to one";
    EXPECT_FLOAT_EQ(camera->WorldPosition().y, 960);

    // Far to the left, faster than the bounds allow, then let it glide.
    for (int swipe = 0; swipe < 3; ++swipe) {
        Drag({100, 1000}, {1000, 1000}, 4);
        Release({1000, 1000});
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            ASSERT_GE(X(), movement->minX) << "swipe " << swipe << " frame " << i;
        }
    }
    EXPECT_FLOAT_EQ(X(), movement->minX);
}

TEST_F(CameraMovementTest, ARaisedFingerLetsTheViewGlideSlowerAndSlowerUntilATouchStopsIt) {
    Drag({700, 1000}, {600, 1000}, 5);  // 20 units a frame
    float atRelease = X();
    float remaining = movement->RemainingDelta().x;
    Release({600, 1000});
    std::vector<float> steps;
    float last = X();
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        steps.push_back(X() - last);
        last = X();
    }
    EXPECT_GT(steps.front(), 0);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-4f) << i;
    EXPECT_LT(steps.back(), steps.front() / 100) << "it comes to rest";
    // The whole glide is the movement remaining at release ÷ (1 − inertia).
    EXPECT_NEAR(X() - atRelease, remaining / (1 - movement->inertia), 2.0f);

    // A new glide, stopped by a touch that holds still.
    Drag({700, 1000}, {600, 1000}, 5);
    Release({600, 1000});
    Frames(3);
    Press({300, 1000});
    float held = X();
    Frames(10);
    EXPECT_FLOAT_EQ(X(), held) << "no glide while a finger is down";
    MoveTo({350, 1000});
    EXPECT_NEAR(X(), held - 50, 0.01) << "the new drag starts from the touch";
}

TEST_F(CameraMovementTest, ADragThatBeginsOnTheInterfaceNeverPans) {
    // The middle of the "MapButton" at the bottom of the screen.
    auto corners = engine::RectTransform::Of(*engine.FindObject("MapButton")).GetWorldCorners();
    Vec2 onButton = (corners[0] + corners[2]) / 2;
    onButton.y = 1920 - onButton.y;
    Drag(onButton, {onButton.x - 400, 900}, 10);
    Release({onButton.x - 400, 900});
    Frames(30);
    EXPECT_FLOAT_EQ(X(), startX);
}

TEST_F(CameraMovementTest, ArrowKeysGlideTheViewByAStepUnlessAWindowIsOpen) {
    auto* keys = camera->GetComponent<CastleKeyboardPan>();
    Key(engine::Key::Right);
    Frames(300);
    EXPECT_NEAR(X(), startX + keys->step, 1.0f);
    Key(engine::Key::Left);
    Key(engine::Key::Left);
    Frames(300);
    EXPECT_NEAR(X(), startX - keys->step, 1.0f);

    auto* castle = engine.FindObjectOfType<CastleController>();
    castle->OpenMissions();
    Frames(2);
    float before = X();
    Key(engine::Key::Right);
    Frames(60);
    EXPECT_FLOAT_EQ(X(), before) << "arrows belong to the window";
}

TEST_F(CameraMovementTest, TheCastleFillsTheWindowAndAWideOneComesCloserUntilThePictureFillsItsWidth) {
    struct Case {
        int w, h;
        float viewWidth, viewHeight;
    };
    auto* view = engine::Camera::main();
    for (const Case& c : {Case{1080, 1920, 1080, 1920}, Case{960, 960, 1920, 1920}, Case{1920, 1080, 3240, 1822.5f},
                          Case{4000, 1000, 3240, 810}}) {
        engine::Screen::SetWindowSize(c.w, c.h);
        Frames(1);
        engine::Rect seen = view->WorldBounds();
        EXPECT_NEAR(seen.width, c.viewWidth, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(seen.height, c.viewHeight, 0.01f) << c.w << "x" << c.h;
        EXPECT_GE(seen.x, -0.01f) << "never past the panorama";
        EXPECT_LE(seen.xMax(), 3240.01f);
        EXPECT_GE(seen.y, -0.01f);
        EXPECT_LE(seen.yMax(), 1920.01f);
    }
    // A wide window's view can go up and down, and a point in the band beside the
    // interface's column is a point of the castle.
    EXPECT_FLOAT_EQ(movement->minY, 405);
    EXPECT_FLOAT_EQ(movement->maxY, 1920 - 405);
    const engine::Vec3 centre = camera->WorldPosition();
    const float columnLeft = static_cast<float>(engine::Screen::offsetX());
    EXPECT_NEAR(view->ScreenToWorldPoint({-columnLeft, 500, 0}).x, centre.x - 1620, 0.01f) << "the window's left edge";
    engine::Screen::SetSize(1080, 1920);
}

}  // namespace
}  // namespace velmora::testing
