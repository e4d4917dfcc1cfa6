// The orthographic camera and pointer hits on world colliders.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/SpriteRenderer.h"

using namespace engine;

namespace {

// Sets the screen size for one test and puts the old one back on leaving, even after a failed
// assertion. The size is shared by the whole program, so a leftover would affect later tests.
struct ScreenSize {
    ScreenSize(int w, int h) : w0(Screen::width()), h0(Screen::height()) { Screen::SetSize(w, h); }
    ~ScreenSize() { Screen::SetSize(w0, h0); }
    int w0, h0;
};

// Leaves z out: the expected points are given in x and y alone.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace

TEST(WorldCamera, ScreenAndWorldPointsMapThroughSizePositionAndAspect) {
    ScreenSize screen(1080, 1920);
    Engine engine;
    auto& o = CreateObject("Main Camera");
    o.transform().SetLocalPosition({100, 50, -10});
    auto& camera = o.AddComponent<Camera>();
    // The size is half the visible height, so 960 shows 1920 units on 1920 pixels.
    camera.orthographicSize = 960;  // one unit per pixel
    EXPECT_EQ(Camera::main(), &camera);
    EXPECT_FLOAT_EQ(camera.aspect(), 0.5625f);
    ExpectNear(camera.ScreenToWorldPoint({540, 960, 0}), {100, 50});
    // Screen y grows downward and world y upward, so the screen's origin is the top-left corner of
    // the view, at (−440, 1010).
    ExpectNear(camera.ScreenToWorldPoint({0, 0, 0}), {100 - 540, 50 + 960});
    ExpectNear(camera.ScreenToWorldPoint({1080, 1920, 0}), {100 + 540, 50 - 960});

    camera.orthographicSize = 1920;  // two units per pixel
    // Ten pixels right and down of the centre are 20 units each: 100 + 20 and 50 − 20.
    ExpectNear(camera.ScreenToWorldPoint({540 + 10, 960 + 10, 0}), {120, 30});
    for (Vec3 p : {Vec3{0, 0}, Vec3{33, 1700}, Vec3{1080, 5}}) {
        ExpectNear(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(p)), p);
    }
    Rect view = camera.WorldBounds();
    // The height is 2 × 1920 = 3840, and the width is that times the aspect, 3840 × 0.5625 = 2160.
    EXPECT_FLOAT_EQ(view.width, 2160);
    EXPECT_FLOAT_EQ(view.height, 3840);

    // A set aspect stretches the view across the screen width.
    camera.SetAspect(1.0f);
    ExpectNear(camera.ScreenToWorldPoint({540, 960, 0}), {100, 50});
    EXPECT_FLOAT_EQ(camera.WorldBounds().width, 3840);
}

TEST(WorldCamera, MainIsTheActiveCameraWithTheLowestDepth) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    auto& a = CreateObject("a").AddComponent<Camera>();
    auto& b = CreateObject("b").AddComponent<Camera>();
    b.depth = -1;
    EXPECT_EQ(Camera::main(), &b);
    // An inactive owner, a disabled component and a destroyed object must each take a camera out
    // of the choice; they are tried in turn.
    b.Owner().SetActive(false);
    EXPECT_EQ(Camera::main(), &a);
    a.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again before being destroyed, so that the null afterwards comes from the
    // destruction.
    a.SetEnabled(true);
    DestroyNow(&a.Owner());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(WorldCamera, CamerasOfAnotherEngineAreNotMain) {
    {
        // The inner scope ends the first engine with its camera still in place, so no pointer to
        // it may survive into the second.
        Engine first;
        CreateObject("cam").AddComponent<Camera>();
        EXPECT_NE(Camera::main(), nullptr);
    }
    Engine second;
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(WorldCollider, BoxAndPolygonHitsUnderScaleAndRotation) {
    Engine engine;
    auto& parent = CreateObject("castle");
    parent.transform().SetLocalScale({2, 2, 1});
    auto& o = CreateObject("tower", &parent);
    // The parent's scale applies to this offset as well as to the box, which puts the centre at x
    // 200.
    o.transform().SetLocalPosition({100, 0, 0});
    o.transform().SetLocalRotation(90);
    auto& box = o.AddComponent<BoxCollider2D>(Vec2{40, 10});
    // Tower centre at world (200, 0); its 40×10 box, rotated and doubled, is 20 wide and 80 tall.
    EXPECT_TRUE(box.OverlapPoint({200, 0}));
    EXPECT_TRUE(box.OverlapPoint({209, 39}));
    // The box covers x 190..210 and y −40..40, so this is its very corner.
    EXPECT_TRUE(box.OverlapPoint({210, 40})) << "the edge counts";
    EXPECT_FALSE(box.OverlapPoint({212, 0}));
    EXPECT_FALSE(box.OverlapPoint({200, 42}));

    auto& tri = CreateObject("roof").AddComponent<PolygonCollider2D>(std::vector<Vec2>{{0, 0}, {100, 0}, {0, 100}});
    EXPECT_TRUE(tri.OverlapPoint({10, 10}));
    EXPECT_TRUE(tri.OverlapPoint({50, 50})) << "on the slanted edge";
    // The slanted edge is the line x + y = 100; this point adds up to 120 and lies beyond it.
    EXPECT_FALSE(tri.OverlapPoint({60, 60}));
    EXPECT_FALSE(tri.OverlapPoint({-1, 10}));
}

namespace {
// Records pointer callbacks in the order they arrive, so a whole gesture can be compared at once.
struct Clicks : Component, PointerHandler2D {
    std::vector<std::string> log;
    void OnMouseDown() override { log.push_back("down"); }
    void OnMouseDrag() override { log.push_back("drag"); }
    void OnMouseUp() override { log.push_back("up"); }
    void OnMouseUpAsButton() override { log.push_back("button"); }
};

// Without a move the 100 × 100 box is centred on the origin, so buildings overlap there and the
// sorting order has to decide.
SceneObject& Building(const char* name, int order) {
    auto& o = CreateObject(name);
    o.AddComponent<SpriteRenderer>().sortingOrder = order;
    o.AddComponent<BoxCollider2D>(Vec2{100, 100});
    o.AddComponent<Clicks>();
    return o;
}
}  // namespace

TEST(WorldCollider, PointerGoesToTheTopmostColliderUntilReleased) {
    ScreenSize screen(200, 200);
    // Input is shared between tests, so it is cleared before and after this one.
    Input::Reset();
    Engine engine;
    CreateObject("cam").AddComponent<Camera>().orthographicSize = 100;  // one unit per pixel
    auto& back = Building("back", 0);
    auto& front = Building("front", 5);
    auto& later = Building("later", 0);  // same order as back, created later
    // Now at x −350..−250, outside the camera's view of −100..100, so the clicks below concern
    // just the other two.
    later.transform().SetLocalPosition({-300, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), front.GetComponent<Collider2D>());

    // Input is fed between BeginFrame and the engine's frame, so that it belongs to the frame that
    // handles it.
    auto frame = [&](auto feed) {
        Input::BeginFrame();
        feed();
        engine.Frame();
    };
    frame([] { Input::FeedPointerDown({100, 100}); });
    // Pixel (120, 100) is world (20, 0), still inside the box's ±50, so the release counts as a
    // button press.
    frame([] { Input::FeedPointerMove({120, 100}); });
    frame([] { Input::FeedPointerUp({120, 100}); });
    EXPECT_EQ(front.GetComponent<Clicks>()->log, (std::vector<std::string>{"down", "drag", "up", "button"}));
    EXPECT_TRUE(back.GetComponent<Clicks>()->log.empty());

    // Released off the collider: up, but no button.
    front.SetActive(false);
    frame([] { Input::FeedPointerDown({100, 100}); });
    // Pixel (190, 190) is world (90, −90), outside the box. The collider that took the press still
    // gets its "up".
    frame([] { Input::FeedPointerUp({190, 190}); });
    EXPECT_EQ(back.GetComponent<Clicks>()->log, (std::vector<std::string>{"down", "up"}));
    Input::Reset();
}
