// The software renderer: world sprites through the camera, interface quads,
// silhouettes, vector art in size buckets, freeing unused textures, debug
// buttons, and fonts found through fontconfig.

#include "platform/Renderer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Gui.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "platform/Fonts.h"
#include "support/TempDir.h"

using namespace engine;
using velmora::OffscreenTarget;
using velmora::SpriteCache;

namespace {

// A folder of assets: a solid red 8×8 PNG with a transparent left half, and an SVG.
struct Art {
    // Created before the constructor body writes into it and removed after the destructor body has
    // pointed Assets elsewhere.
    testing_support::TempDir dir{"velmora-render"};
    Art() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_Rect left{0, 0, 4, 8};
        // SDL_FillRect overwrites pixels and does not blend, so filling with alpha 0 really clears
        // the left half.
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        // IMG_SavePNG does not create folders, so this one must exist first.
        std::filesystem::create_directories(dir.path() / "UI");
        IMG_SavePNG(s, (dir.path() / "UI/red.png").c_str());
        SDL_FreeSurface(s);
        dir.Write("UI/box.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                  "<rect width='40' height='20' fill='#00ff00'/></svg>");
        Assets::SetRoot(dir.path());
    }
    // The asset root is shared by the whole process; later tests expect the project's own assets.
    ~Art() { Assets::SetRoot(VELMORA_SOURCE_DIR "/assets"); }
};

// The tolerance of 0.02 is about five levels of 255, enough for rounding in blending. Alpha is not
// compared.
bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

}  // namespace

// The scene is drawn three times into one target: plain, then with tint and flip on the sprite,
// then with the quad turned into a silhouette. Every expected pixel follows from one unit being
// one pixel.
TEST(Renderer, WorldSpritesGoThroughTheCameraAndInterfaceQuadsOnTop) {
    Art art;
    Screen::SetSize(200, 100);
    Engine engine;
    auto& cam = CreateObject("cam");
    // Far from the origin, so a sprite drawn without subtracting the camera's position would miss
    // the 200 px wide screen.
    cam.transform().SetLocalPosition({1000, 0, 0});
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 50;  // one unit per pixel
    camera.backgroundColor = Color::Black();
    auto& sprite = CreateObject("sprite");
    sprite.transform().SetLocalPosition({1000 - 50, 0, 0});  // 50 px left of the centre
    auto& sr = sprite.AddComponent<SpriteRenderer>();
    sr.sprite = Assets::Load<Sprite>("UI/red");
    sr.size = {40, 40};

    // A screen-space canvas at one pixel per unit: a blue quad 10 px from the bottom-right.
    auto& canvasObject = CreateObject("canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    auto& quad = CreateUIObject("quad", &canvasObject);
    quad.SetAnchors({1, 0}, {1, 0});
    quad.SetPivot({1, 0});
    quad.SetSizeDelta({20, 20});
    // Offsets run from the bottom-right corner with y upwards: the right edge is at 200 − 10 = 190
    // and the bottom edge at 100 − 10 = 90 counted from the top.
    quad.SetAnchoredPosition({-10, 10});
    quad.Owner().AddComponent<Image>().SetColor({0, 0, 1, 1});
    // No engine frame runs in this test, so the canvas layout is brought up to date by hand before
    // drawing.
    Canvas::ForceUpdateCanvases();

    OffscreenTarget target(200, 100, nullptr);
    target.Draw();
    // Sprite spans x 30..70, y 30..70; its left half is transparent.
    EXPECT_TRUE(Near(target.PixelAt(60, 50), {1, 0, 0, 1}));
    // x 40 is inside the sprite but in its transparent half; x 80 is outside it. Both show the
    // black background.
    EXPECT_TRUE(Near(target.PixelAt(40, 50), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(target.PixelAt(80, 50), {0, 0, 0, 1}));
    // Quad spans x 170..190, y 70..90 (top-left origin).
    EXPECT_TRUE(Near(target.PixelAt(180, 80), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(target.PixelAt(180, 60), {0, 0, 0, 1}));

    // Tint, flip and silhouette.
    sr.color = {1, 1, 1, 0.5f};
    sr.flipX = true;
    target.Draw();
    EXPECT_TRUE(Near(target.PixelAt(40, 50), {0.5f, 0, 0, 1}))
        << "flipped: the red half is on the left, half see-through";
    EXPECT_TRUE(Near(target.PixelAt(60, 50), {0, 0, 0, 1}));

    // This is the quad's own object, so the silhouette keeps the blue quad's place, x 170..190.
    auto& silhouette = quad.Owner().GetComponent<Image>()->Owner();
    silhouette.GetComponent<Image>()->SetSprite(Assets::Load<Sprite>("UI/red"));
    silhouette.GetComponent<Image>()->SetMaterial(ImageMaterial::Silhouette);
    silhouette.GetComponent<Image>()->SetColor({0, 1, 0, 1});
    target.Draw();
    EXPECT_TRUE(Near(target.PixelAt(185, 80), {0, 1, 0, 1})) << "the shape in the flat colour";
    // The picture is stretched over 20 px, so its transparent left half covers x 170..180 and its
    // red half x 180..190.
    EXPECT_TRUE(Near(target.PixelAt(174, 80), {0, 0, 0, 1})) << "its transparent part stays clear";
    // The screen size outlives the test, so each test that changes it puts back 540 × 960.
    Screen::SetSize(540, 960);
}

// First the bucket function alone, then a cache over a real software renderer: which requests
// share a texture, when unused ones go, and what a missing file gives.
TEST(Renderer, VectorArtIsRasterisedPerSizeBucketAndUnusedTexturesAreFreed) {
    struct Case {
        float drawn;
        int bucket;
    };
    // Buckets grow by a factor of √2 from 16 and stop at 4096; a size goes up to the next one. So
    // 17 gives 16·√2 ≈ 23, 129 gives 128·√2 ≈ 181, and 16 and 1024 stay as they are. Zero still
    // gets the smallest bucket.
    for (Case c : {Case{0, 16}, Case{10, 16}, Case{16, 16}, Case{17, 23}, Case{100, 128}, Case{129, 181},
                   Case{1024, 1024}, Case{1025, 1448}, Case{9000, 4096}}) {
        EXPECT_EQ(SpriteCache::SizeBucket(c.drawn), c.bucket) << c.drawn;
    }

    Art art;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner block ends the cache, and with it its textures, before the renderer that made
        // them is destroyed below.
        SpriteCache cache(sdl);
        auto svg = Assets::Load<Sprite>("UI/box");
        ASSERT_TRUE(svg && svg->isVector);
        EXPECT_EQ(cache.NativeSize(*svg), (Vec2{40, 20}));
        SDL_Texture* a = cache.Texture(*svg, 100, false);
        ASSERT_NE(a, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(a, nullptr, nullptr, &w, &h);
        // The longer side takes the bucket for 100, which is 128; the shorter is 128 · 20 / 40 =
        // 64.
        EXPECT_EQ(w, 128) << "rasterised at the bucket, keeping the aspect";
        EXPECT_EQ(h, 64);
        EXPECT_EQ(cache.Texture(*svg, 120, false), a) << "same bucket, same texture";
        // 300 lies above 256 and goes to the 362 bucket, so this is a second texture.
        EXPECT_NE(cache.Texture(*svg, 300, false), a);
        EXPECT_EQ(cache.TextureCount(), 2u);
        auto png = Assets::Load<Sprite>("UI/red");
        cache.Texture(*png, 10, false);
        cache.Texture(*png, 500, false);
        EXPECT_EQ(cache.TextureCount(), 3u) << "a bitmap has one texture whatever its size";

        // The PNG is requested in every frame and stays in use, while the two SVG textures are not
        // requested again. Two frames beyond the limit make sure it has passed for them.
        for (std::int64_t i = 0; i < SpriteCache::kUnusedFrames + 2; ++i) {
            cache.Texture(*png, 10, false);
            cache.EndFrame();
        }
        EXPECT_EQ(cache.TextureCount(), 1u) << "the SVG textures went unused and were freed";

        Sprite missing{"UI/nothing", art.dir.path() / "UI/nothing.png", false};
        // Opened before the first request for the missing file, so the count covers both requests.
        Log::Capture capture;
        SDL_Texture* placeholder = cache.Texture(missing, 10, false);
        EXPECT_NE(placeholder, nullptr) << "the missing-art checker";
        EXPECT_EQ(cache.Texture(missing, 10, false), placeholder);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << "reported once";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

namespace {

// A 64×64 gradient (red across, green down) whose alpha falls from 255 at the
// top to 129 at the bottom: smooth, so SDL's nearest texels and our bilinear
// samples agree within a few levels.
void WriteGradient(const std::filesystem::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y) {
        // The pitch is in bytes and may include padding, so the row is found through a byte
        // pointer before it is read as 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 64; ++x) {
            // With x and y up to 63 the colours end at 40 + 3 · 63 = 229 and alpha at 255 − 126 =
            // 129, so no channel wraps round.
            row[x] = SDL_MapRGBA(s->format, static_cast<std::uint8_t>(40 + 3 * x),
                                 static_cast<std::uint8_t>(40 + 3 * y), 200, static_cast<std::uint8_t>(255 - 2 * y));
        }
    }
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

// Copies row by row and leaves out any padding the pitch adds, so pixel (x, y) is at y · width + x
// and two pictures can be compared as plain vectors.
std::vector<std::uint32_t> Pixels(const OffscreenTarget& target) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < target.height(); ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(target.surface()->pixels) +
                                                           y * target.surface()->pitch);
        out.insert(out.end(), row, row + target.width());
    }
    return out;
}

// The largest difference in the three low bytes; the top byte, alpha, is skipped. For 0x102030 and
// 0x122930 the channels differ by 2, 9 and 0, so the answer is 9.
int ChannelDiff(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return most;
}

}  // namespace

// The same still scene is drawn directly, drawn again until stretched copies are in use, then
// drawn by SDL. The first two must match exactly; the SDL picture only closely, because the two
// sample textures differently.
TEST(Renderer, DirectDrawingOfTheSoftwareTargetLooksLikeSdlsOwn) {
    Art art;
    WriteGradient(art.dir.path() / "UI/gradient.png");
    const int W = 200, H = 160;
    Screen::SetSize(W, H);
    Engine engine;
    auto& cam = CreateObject("cam");
    cam.transform().SetLocalPosition({1000, 0, 0});
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = H / 2.0f;  // one unit per pixel
    camera.backgroundColor = {0.2f, 0.3f, 0.4f, 1};
    auto gradient = Assets::Load<Sprite>("UI/gradient");
    // Screen (x, y) from the top-left → world.
    auto sprite = [&](const char* name, Vec2 at, Vec2 size, float degrees) -> SpriteRenderer& {
        auto& object = CreateObject(name);
        // The sprite's centre is given in screen pixels and turned into world units, with y
        // flipped: (60, 70) becomes (1000 + 60 − 100, 80 − 70) = (960, 10).
        object.transform().SetLocalPosition({1000 + at.x - W / 2.0f, H / 2.0f - at.y, 0});
        object.transform().SetLocalRotation(degrees);
        auto& sr = object.AddComponent<SpriteRenderer>();
        sr.sprite = gradient;
        sr.size = size;
        return sr;
    };
    sprite("rotated", {60, 70}, {70, 90}, 17);  // rotated and shrunk a little
    sprite("corner", {4, 6}, {50, 40}, -30);    // hangs over the top-left edges
    sprite("mirrored", {150, 40}, {58, 58}, 200).flipX = true;

    auto& canvasObject = CreateObject("canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    // Unlike the sprites above, these are placed by their bottom-left corner, with y running
    // upwards from the bottom of the screen.
    auto image = [&](const char* name, Vec2 bottomLeft, Vec2 size, Color color) {
        auto& quad = CreateUIObject(name, &canvasObject);
        quad.SetAnchors({0, 0}, {0, 0});
        quad.SetPivot({0, 0});
        quad.SetSizeDelta(size);
        quad.SetAnchoredPosition(bottomLeft);
        auto& img = quad.Owner().AddComponent<Image>();
        img.SetSprite(gradient);
        img.SetColor(color);
    };
    image("stretched", {105, 20}, {90, 50}, {1, 0.6f, 1, 0.7f});  // stretched, tinted, see-through
    // Spans x 170..215 on a 200 px wide surface and starts 12 px below it, so it covers the
    // bottom-right corner pixel tested at the end.
    image("edge", {170, -12}, {45, 30}, {1, 1, 1, 1});            // hangs over the bottom-right edges
    Canvas::ForceUpdateCanvases();

    OffscreenTarget target(W, H, nullptr);
    // Without this, a target that already used SDL's drawing would be compared with itself and
    // pass.
    ASSERT_TRUE(target.renderer().DirectDrawing());
    target.Draw();
    auto first = Pixels(target);
    // Nothing moves between these frames, so the image sizes stay steady long enough for a
    // stretched copy to be made and used.
    for (int i = 0; i < 4; ++i) target.Draw();
    EXPECT_GT(target.renderer().StretchedCopyCount(), 0u) << "a steady size is drawn from a stretched copy";
    EXPECT_EQ(Pixels(target), first) << "the copy is stretched as the frame stretches";

    target.renderer().SetDirectDrawing(false);
    target.Draw();
    auto sdl = Pixels(target);

    // Away from edges (where a neighbour differs a lot) the two agree within
    // a few levels; along them coverage may differ by a pixel.
    auto at = [&](const std::vector<std::uint32_t>& p, int x, int y) { return p[static_cast<std::size_t>(y * W + x)]; };
    int interior = 0, interiorOff = 0, worst = 0, edgeOff = 0, edges = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = std::clamp(x + dx, 0, W - 1), ny = std::clamp(y + dy, 0, H - 1);
                    // A pixel counts as an edge when any of its neighbours in SDL's picture
                    // differs by more than 24 levels in a channel. At the border the neighbour is
                    // clamped to the surface, so a border pixel is compared with itself there.
                    if (ChannelDiff(at(sdl, nx, ny), at(sdl, x, y)) > 24) edge = true;
                }
            }
            int diff = ChannelDiff(at(first, x, y), at(sdl, x, y));
            if (edge) {
                ++edges;
                // The comparison adds 1 or 0, so this counts the edge pixels that are more than 6
                // levels apart.
                edgeOff += diff > 6;
            } else {
                ++interior;
                interiorOff += diff > 6;

                // Kept only for the failure message, to show how far off the picture is.
                worst = std::max(worst, diff);
            }
        }
    }
    // Away from edges not one pixel may be more than 6 levels apart.
    EXPECT_EQ(interiorOff, 0) << "worst " << worst << " over " << interior << " pixels";
    EXPECT_LT(edgeOff, edges / 3) << "most edge pixels agree too";

    // The tinted see-through image: gradient · (1, 0.6, 1) at 0.7 alpha over the background.
    // Its top-left pixel shows texel (0, 0) (red 40, green 40, blue 200, alpha 255).
    auto expect = [](float tex, float tint, float bg) { return (tex * tint * 0.7f + bg * 0.3f); };
    // Both ways of drawing are held to the calculated colour, so they can't pass by sharing the
    // same mistake.
    for (bool direct : {true, false}) {
        target.renderer().SetDirectDrawing(direct);
        target.Draw();
        // The image's top-left corner is at x 105, y 160 − 20 − 50 = 90, so this pixel, (106, 91),
        // is one in from each side.
        Color c = target.PixelAt(106, H - 69);
        EXPECT_NEAR(c.r, expect(40 / 255.0f, 1, 0.2f), 0.02f) << direct;
        EXPECT_NEAR(c.g, expect(40 / 255.0f, 0.6f, 0.3f), 0.02f) << direct;
        EXPECT_NEAR(c.b, expect(200 / 255.0f, 1, 0.4f), 0.02f) << direct;
    }
    // What hangs over the surface's edges is cut there; the rest is drawn.
    EXPECT_FALSE(Near(target.PixelAt(1, 1), camera.backgroundColor));
    // Covered by the image that hangs over the bottom-right edges.
    EXPECT_FALSE(Near(target.PixelAt(W - 1, H - 1), camera.backgroundColor));
    Screen::SetSize(540, 960);
}

// SDL's own drawing copies fills at full alpha instead of blending them: the
// same picture, opaque and see-through fills overlapping, on the camera's
// background and over a sprite, and reaching past the surface's edges.
TEST(Renderer, OpaqueFillsCopiedThroughSdlLookTheSameAsBlended) {
    Art art;
    WriteGradient(art.dir.path() / "UI/gradient.png");
    const int W = 120, H = 90;
    Screen::SetSize(W, H);
    Engine engine;
    auto& cam = CreateObject("cam");
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = H / 2.0f;
    camera.backgroundColor = {0.2f, 0.3f, 0.4f, 1};
    auto& canvasObject = CreateObject("canvas");
    canvasObject.AddComponent<Canvas>().SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    // Quads without a sprite are plain fills; the gradient is used for the first one only, as
    // something for the fills to lie over.
    auto quad = [&](Vec2 bottomLeft, Vec2 size, Color color, bool sprite) {
        auto& rect = CreateUIObject("quad", &canvasObject);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(bottomLeft);
        auto& image = rect.Owner().AddComponent<Image>();
        if (sprite) image.SetSprite(Assets::Load<Sprite>("UI/gradient"));
        image.SetColor(color);
    };
    quad({10, 10}, {60, 40}, {1, 1, 1, 1}, true);
    // Fractional position and size put the edges between pixels, so copying and blending must
    // round to the same covered pixels.
    quad({30.6f, 20.3f}, {50.5f, 30.7f}, {0.9f, 0.1f, 0.3f, 1}, false);
    // At half alpha this one can't simply be copied: it has to mix with the opaque fill already
    // beneath it.
    quad({40, 5}, {30, 60}, {0.1f, 0.8f, 0.2f, 0.5f}, false);
    // Starts left of the surface and ends beyond its right and top edges.
    quad({-5, 70}, {200, 30}, {1, 1, 0, 1}, false);
    quad({55, 15}, {20, 20}, {0, 0, 0, 1}, false);
    Canvas::ForceUpdateCanvases();

    OffscreenTarget target(W, H, nullptr);
    // The switch below concerns fills drawn through SDL, so direct drawing has to be off for it to
    // matter.
    target.renderer().SetDirectDrawing(false);
    target.renderer().SetBlendOpaqueFills(true);
    target.Draw();
    auto blended = Pixels(target);
    target.renderer().SetBlendOpaqueFills(false);
    target.Draw();
    // Exact equality, with no tolerance: at full alpha a blend gives the source colour itself.
    EXPECT_EQ(Pixels(target), blended);
    // Three other quads also cover this point, so black here shows that the last one created is on
    // top and that the fills were drawn at all.
    EXPECT_TRUE(Near(target.PixelAt(60, H - 30), Color::Black()));
    Screen::SetSize(540, 960);
}

namespace {
// Counts the clicks each button reports. The rectangles are in pixels from the top-left: a covers
// y 10..50, b covers y 60..100, both x 10..110.
struct TwoButtons : Component, GuiBehaviour {
    int a = 0, b = 0;
    void OnGUI() override {
        if (GUI::Button({10, 10, 100, 40}, "a")) ++a;
        if (GUI::Button({10, 60, 100, 40}, "b")) ++b;
    }
};
}  // namespace

// Clicks come first, fed one pointer event to a frame, then drawing: the buttons left in the draw
// list by the last frame are painted among two canvases with neighbouring sorting orders.
TEST(Renderer, DebugButtonsClickOnReleaseOverThePressedButtonAndDrawAtTheirLayer) {
    Screen::SetSize(200, 120);
    Input::Reset();
    Engine engine;
    GUI::Install(engine);
    auto& buttons = CreateObject("gui").AddComponent<TwoButtons>();
    // The order matters: a new input frame begins, the event is fed into it, and only then does
    // the engine run and the buttons see it.
    auto frame = [&](auto feed) {
        Input::BeginFrame();
        feed();
        engine.Frame();
    };
    frame([] { Input::FeedPointerDown({20, 20}); });
    // The pointer moved between press and release but is still over a, so this counts as a click.
    frame([] { Input::FeedPointerUp({30, 25}); });
    EXPECT_EQ(buttons.a, 1);
    frame([] { Input::FeedPointerDown({20, 20}); });
    frame([] { Input::FeedPointerUp({20, 70}); });  // released over the other one
    // The press is on b this time and the release at x 150 lies past its right edge at 110, so b
    // is not clicked either.
    frame([] { Input::FeedPointerDown({20, 70}); });
    frame([] { Input::FeedPointerUp({150, 70}); });  // released outside
    EXPECT_EQ(buttons.a, 1);
    EXPECT_EQ(buttons.b, 0);
    // Two entries after several frames: the list holds one frame's buttons, in the order they were
    // called.
    ASSERT_EQ(GUI::DrawList().size(), 2u);
    EXPECT_EQ(GUI::DrawList()[1].text, "b");

    // A red square of the scene's interface under button a, a green one of a window over it.
    auto square = [&](int sortingOrder, Vec2 bottomLeft, Color color) {
        auto& object = CreateObject("canvas");
        auto& canvas = object.AddComponent<Canvas>();
        canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        canvas.SetSortingOrder(sortingOrder);
        auto& rect = CreateUIObject("square", &object);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({20, 20});
        rect.SetAnchoredPosition(bottomLeft);
        rect.Owner().AddComponent<Image>().SetColor(color);
    };
    // The canvas is 120 px high, so a square whose bottom is at 80 spans y 20..40 from the top,
    // inside button a. This one has the buttons' own sorting order; the next is one higher.
    square(GUI::SortingOrder, {20, 80}, {1, 0, 0, 1});
    square(GUI::SortingOrder + 1, {70, 80}, {0, 1, 0, 1});
    Canvas::ForceUpdateCanvases();

    OffscreenTarget target(200, 120, nullptr);
    target.Draw();
    // Between the squares, which cover x 20..40 and 70..90, so only the button is here. Nothing
    // lies behind it, so its red shows at its own alpha over black.
    Color c = target.PixelAt(50, 30);
    EXPECT_NEAR(c.r, GUI::skin().button.normal.r * GUI::skin().button.normal.a, 0.03f);
    EXPECT_LT(target.PixelAt(30, 30).r, 0.5f) << "the debug button covers the scene's own interface";
    EXPECT_TRUE(Near(target.PixelAt(80, 30), {0, 1, 0, 1})) << "a window covers the debug button";
    Input::Reset();
    Screen::SetSize(540, 960);
}

// Opens the font that fontconfig finds and measures and draws with it, so a file that is found but
// can't be used fails here too.
TEST(Fonts, FontconfigFindsAFaceForLatinAndCyrillic) {
    auto file = velmora::FindInterfaceFont();
    ASSERT_TRUE(file) << "fonts-dejavu-core is in the package list";
    velmora::FontLibrary fonts(*file);
    float latin = fonts.MeasureWidth("Overlord", 32);
    float cyrillic = fonts.MeasureWidth("Повелитель", 32);
    EXPECT_GT(latin, 60);
    EXPECT_GT(cyrillic, 60);
    // Doubling the size may be off by one pixel in total, which leaves room for rounding of glyph
    // widths.
    EXPECT_NEAR(fonts.MeasureWidth("Overlord", 64), 2 * latin, 1) << "widths scale with the size";
    EXPECT_GT(fonts.LineHeight(32), 32);
    SDL_Surface* line = fonts.RenderLine("Ж", 40);
    ASSERT_NE(line, nullptr);
    EXPECT_GT(line->w, 10);
    // The caller owns the surface that RenderLine returns.
    SDL_FreeSurface(line);
}

TEST(Fonts, NoSuitableFontIsAClearError) {
    testing_support::TempDir dir{"velmora-fonts"};
    // The configuration names one font folder that does not exist and keeps its cache in the
    // temporary folder, so the fonts installed on the machine are out of reach.
    auto config =
        dir.Write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + dir.path().string() +
                                    "/none</dir><cachedir>" + dir.path().string() + "/cache</cachedir></fontconfig>");
    const char* old = std::getenv("FONTCONFIG_FILE");
    // Copied before setenv, which may invalidate the text getenv points to. Afterwards the pointer
    // only tells whether the variable was set.
    std::string saved = old ? old : "";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    EXPECT_FALSE(velmora::FindInterfaceFont());
    try {
        // Without a file the library looks for a font itself, and finding none must throw and not
        // leave a half-made object.
        velmora::FontLibrary fonts;
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "opened a font";
    } catch (const velmora::FontError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "No installed font covers Latin and Cyrillic text (fontconfig found none); install fonts-dejavu-core");
    }
    if (old) {
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    } else {
        // A variable that was not set is removed again; setting it to an empty text would not be
        // the same.
        unsetenv("FONTCONFIG_FILE");
    }
}

// The screen keeps the 540 : 960 shape at the window's height: 100 · 540 / 960 = 56.25, cut to 56,
// and (320 − 56) / 2 = 132 px are left on each side.
TEST(Renderer, AWideWindowShowsTheScreenInTheMiddleAndFillingCanvasesBesideIt) {
    Screen::SetWindowSize(320, 100);  // a 56 × 100 screen at x 132
    Engine engine;
    CreateObject("cam").AddComponent<Camera>().backgroundColor = Color::Black();
    auto panel = [](const char* name, int order, Color color, bool fill) {
        auto& object = CreateObject(name);
        auto& canvas = object.AddComponent<Canvas>();
        canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        canvas.SetSortingOrder(order);
        canvas.SetFillWindow(fill);
        auto& cover = CreateUIObject("cover", &object);
        // Anchors at opposite corners with no extra size make the cover exactly as large as its
        // canvas, so its colour shows how far the canvas reaches.
        cover.SetAnchors({0, 0}, {1, 1});
        cover.SetSizeDelta({0, 0});
        cover.Owner().AddComponent<Image>().SetColor(color);
    };
    // The lower canvas fills the window and the upper one keeps to the screen, so green can show
    // only beside the screen and blue only on it.
    panel("background", 0, {0, 1, 0, 1}, true);
    panel("front", 1, {0, 0, 1, 1}, false);

    // The target has the window's size, not the screen's; otherwise the strips at the sides could
    // not be looked at.
    OffscreenTarget target(Screen::windowWidth(), Screen::windowHeight(), nullptr);
    target.Draw();
    EXPECT_EQ(Screen::width(), 56);
    EXPECT_EQ(Screen::offsetX(), 132);
    // The pairs 131/132 and 187/188 sit on either side of the screen's edges, 132 and 132 + 56 =
    // 188, so a shift of one pixel fails. The outer two check that green goes on towards the
    // window's sides.
    for (auto [x, color] :
         {std::pair{5, Color{0, 1, 0, 1}}, std::pair{131, Color{0, 1, 0, 1}}, std::pair{132, Color{0, 0, 1, 1}},
          std::pair{187, Color{0, 0, 1, 1}}, std::pair{188, Color{0, 1, 0, 1}}, std::pair{315, Color{0, 1, 0, 1}}}) {
        EXPECT_TRUE(Near(target.PixelAt(x, 50), color)) << "x " << x;
    }
    Screen::SetSize(540, 960);
}
