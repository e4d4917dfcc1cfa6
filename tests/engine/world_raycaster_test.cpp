// World colliders through the event system: world sprites get pointer
// handlers, and interface elements over them take the pointer first.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Physics2DRaycaster.h"
#include "engine/RectTransform.h"

using namespace engine;

namespace {
// Counts the clicks that reach this object through the pointer handler interface, so a test can
// tell a delivered click from one taken by something in front.
struct Clicked : Component, IPointerClickHandler {
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};
}  // namespace

TEST(WorldRaycaster, WorldObjectsTakeClicksUnlessTheInterfaceCoversThem) {
    // Screen and Input are static and outlive the test, so both are set before the engine is made
    // and set again at the end.
    Screen::SetSize(200, 200);
    Input::Reset();
    Engine engine;
    auto& cam = CreateObject("cam");
    cam.AddComponent<Camera>().orthographicSize = 100;  // one unit per pixel, origin at the centre
    cam.AddComponent<Physics2DRaycaster>();
    // A 200-wide building across the middle of the screen.
    auto& building = CreateObject("building");
    // Centred on the origin, the collider spans screen x 0 to 200 and y 80 to 120.
    building.AddComponent<BoxCollider2D>(Vec2{200, 40});
    auto& clicked = building.AddComponent<Clicked>();
    // An interface panel over the building's left half.
    auto& canvasObject = CreateObject("canvas");
    canvasObject.AddComponent<Canvas>().SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvasObject.AddComponent<GraphicRaycaster>();
    auto& panel = CreateUIObject("panel", &canvasObject);
    // With a zero size delta the panel fills its anchors exactly: x 0 to 100 of the 200 pixels, at
    // full height. A tap at x 50 is under it and one at x 150 is not.
    panel.SetAnchors({0, 0}, {0.5f, 1});
    panel.SetSizeDelta({0, 0});
    panel.Owner().AddComponent<Image>();

    // Press and release go into separate frames, so the engine handles the press before the
    // release arrives. BeginFrame has to come before the feed in both halves.
    auto tap = [&](Vec2 p) {
        Input::BeginFrame();
        Input::FeedPointerDown(p);
        engine.Frame();
        Input::BeginFrame();
        Input::FeedPointerUp(p);
        engine.Frame();
    };
    tap({150, 100});
    EXPECT_EQ(clicked.clicks, 1);
    EXPECT_FALSE(EventSystem::IsPointerOverUI()) << "a world hit is not the interface";
    tap({50, 100});
    // The count is cumulative: staying at 1 means that this tap added nothing.
    EXPECT_EQ(clicked.clicks, 1) << "the panel covers it";
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    // y 10 is outside the collider's 80 to 120 and x 150 is right of the panel, so neither takes
    // this tap.
    tap({150, 10});
    EXPECT_EQ(clicked.clicks, 1) << "off the building";
    Input::Reset();
    Screen::SetSize(540, 960);
}

namespace {
// Asks about the interface inside the callback, not after the frame, because the answer at that
// moment is what the test is about.
struct PressUnderInterface : Component, PointerHandler2D {
    std::vector<bool> overUI;
    void OnMouseDown() override { overUI.push_back(EventSystem::IsPointerOverUI()); }
};
}  // namespace

TEST(WorldRaycaster, ColliderCallbacksSeeThisFramesInterfaceHit) {
    Screen::SetSize(200, 200);
    Input::Reset();
    Engine engine;
    // This camera has no Physics2DRaycaster, so OnMouseDown does not depend on one. The callback
    // also comes for a press under the panel, unlike the click in the test above.
    CreateObject("cam").AddComponent<Camera>().orthographicSize = 100;
    // The world first, the interface after: the press still sees the panel.
    auto& building = CreateObject("building");
    building.AddComponent<BoxCollider2D>(Vec2{200, 200});
    auto& press = building.AddComponent<PressUnderInterface>();
    auto& canvasObject = CreateObject("canvas");
    canvasObject.AddComponent<Canvas>().SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvasObject.AddComponent<GraphicRaycaster>();
    auto& panel = CreateUIObject("panel", &canvasObject);
    panel.SetAnchors({0, 0}, {0.5f, 1});
    panel.SetSizeDelta({0, 0});
    panel.Owner().AddComponent<Image>();
    // The points alternate between uncovered and covered so that a stale answer shows. If the
    // callback saw the previous frame's hit, the record would be false, false, true.
    for (Vec2 p : {Vec2{150, 100}, Vec2{50, 100}, Vec2{150, 100}}) {
        Input::BeginFrame();
        Input::FeedPointerDown(p);
        engine.Frame();
        Input::BeginFrame();
        Input::FeedPointerUp(p);
        engine.Frame();
    }
    // Comparing the whole vector also checks that the three presses gave exactly three callbacks.
    EXPECT_EQ(press.overUI, (std::vector<bool>{false, true, false}));
    Input::Reset();
    Screen::SetSize(540, 960);
}
