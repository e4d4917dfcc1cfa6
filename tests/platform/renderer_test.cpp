// The software renderer: world sprites through the camera, interface quads,
// silhouettes, vector art in size buckets, freeing unused textures, debug
// buttons, and fonts found through fontconfig.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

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
#include "platform/Renderer.h"
#include "support/TempDir.h"

using namespace engine;
using velmora::OffscreenTarget;
using velmora::SpriteCache;

namespace {

// A folder of assets: a solid red 8×8 PNG with a transparent left half, and an SVG.
struct Art {
    testing_support::TempDir dir{"velmora-render"};
    Art() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_Rect left{0, 0, 4, 8};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        std::filesystem::create_directories(dir.path() / "UI");
        IMG_SavePNG(s, (dir.path() / "UI/red.png").c_str());
        SDL_FreeSurface(s);
        dir.Write("UI/box.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                  "<rect width='40' height='20' fill='#00ff00'/></svg>");
        Assets::SetRoot(dir.path());
    }
    ~Art() { Assets::SetRoot(VELMORA_SOURCE_DIR "/assets"); }
};

bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

}  // namespace

TEST(Renderer, WorldSpritesGoThroughTheCameraAndInterfaceQuadsOnTop) {
    Art art;
    Screen::SetSize(200, 100);
    Engine engine;
    auto& cam = CreateObject("cam");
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
    quad.SetAnchoredPosition({-10, 10});
    quad.Owner().AddComponent<Image>().SetColor({0, 0, 1, 1});
    Canvas::ForceUpdateCanvases();

    OffscreenTarget target(200, 100, nullptr);
    target.Draw();
    // Sprite spans x 30..70, y 30..70; its left half is transparent.
    EXPECT_TRUE(Near(target.PixelAt(60, 50), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(target.PixelAt(40, 50), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(target.PixelAt(80, 50), {0, 0, 0, 1}));
    // Quad spans x 170..190, y 70..90 (top-left origin).
    EXPECT_TRUE(Near(target.PixelAt(180, 80), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(target.PixelAt(180, 60), {0, 0, 0, 1}));

    // Tint, flip and silhouette.
    sr.color = {1, 1, 1, 0.5f};
    sr.flipX = true;
    target.Draw();
    EXPECT_TRUE(Near(target.PixelAt(40, 50), {0.5f, 0, 0, 1})) << "flipped: the red half is on the left, half see-through";
    EXPECT_TRUE(Near(target.PixelAt(60, 50), {0, 0, 0, 1}));

    auto& silhouette = quad.Owner().GetComponent<Image>()->Owner();
    silhouette.GetComponent<Image>()->SetSprite(Assets::Load<Sprite>("UI/red"));
    silhouette.GetComponent<Image>()->SetMaterial(ImageMaterial::Silhouette);
    silhouette.GetComponent<Image>()->SetColor({0, 1, 0, 1});
    target.Draw();
    EXPECT_TRUE(Near(target.PixelAt(185, 80), {0, 1, 0, 1})) << "the shape in the flat colour";
    EXPECT_TRUE(Near(target.PixelAt(174, 80), {0, 0, 0, 1})) << "its transparent part stays clear";
    Screen::SetSize(540, 960);
}

TEST(Renderer, VectorArtIsRasterisedPerSizeBucketAndUnusedTexturesAreFreed) {
    struct Case {
        float drawn;
        int bucket;
    };
    for (Case c : {Case{0, 16}, Case{10, 16}, Case{16, 16}, Case{17, 23}, Case{100, 128}, Case{129, 181},
                   Case{1024, 1024}, Case{1025, 1448}, Case{9000, 4096}}) {
        EXPECT_EQ(SpriteCache::SizeBucket(c.drawn), c.bucket) << c.drawn;
    }

    Art art;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        SpriteCache cache(sdl);
        auto svg = Assets::Load<Sprite>("UI/box");
        ASSERT_TRUE(svg && svg->isVector);
        EXPECT_EQ(cache.NativeSize(*svg), (Vec2{40, 20}));
        SDL_Texture* a = cache.Texture(*svg, 100, false);
        ASSERT_NE(a, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(a, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 128) << "rasterised at the bucket, keeping the aspect";
        EXPECT_EQ(h, 64);
        EXPECT_EQ(cache.Texture(*svg, 120, false), a) << "same bucket, same texture";
        EXPECT_NE(cache.Texture(*svg, 300, false), a);
        EXPECT_EQ(cache.TextureCount(), 2u);
        auto png = Assets::Load<Sprite>("UI/red");
        cache.Texture(*png, 10, false);
        cache.Texture(*png, 500, false);
        EXPECT_EQ(cache.TextureCount(), 3u) << "a bitmap has one texture whatever its size";

        for (std::int64_t i = 0; i < SpriteCache::kUnusedFrames + 2; ++i) {
            cache.Texture(*png, 10, false);
            cache.EndFrame();
        }
        EXPECT_EQ(cache.TextureCount(), 1u) << "the SVG textures went unused and were freed";

        Sprite missing{"UI/nothing", art.dir.path() / "UI/nothing.png", false};
        Log::Capture capture;
        EXPECT_EQ(cache.Texture(missing, 10, false), nullptr);
        EXPECT_EQ(cache.Texture(missing, 10, false), nullptr);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << "reported once";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

namespace {
struct TwoButtons : Component, GuiBehaviour {
    int a = 0, b = 0;
    void OnGUI() override {
        if (GUI::Button({10, 10, 100, 40}, "a")) ++a;
        if (GUI::Button({10, 60, 100, 40}, "b")) ++b;
    }
};
}  // namespace

TEST(Renderer, DebugButtonsClickOnReleaseOverThePressedButtonAndDrawLast) {
    Screen::SetSize(200, 120);
    Input::Reset();
    Engine engine;
    GUI::Install(engine);
    auto& buttons = CreateObject("gui").AddComponent<TwoButtons>();
    auto frame = [&](auto feed) {
        Input::BeginFrame();
        feed();
        engine.Frame();
    };
    frame([] { Input::FeedPointerDown({20, 20}); });
    frame([] { Input::FeedPointerUp({30, 25}); });
    EXPECT_EQ(buttons.a, 1);
    frame([] { Input::FeedPointerDown({20, 20}); });
    frame([] { Input::FeedPointerUp({20, 70}); });  // released over the other one
    frame([] { Input::FeedPointerDown({20, 70}); });
    frame([] { Input::FeedPointerUp({150, 70}); });  // released outside
    EXPECT_EQ(buttons.a, 1);
    EXPECT_EQ(buttons.b, 0);
    ASSERT_EQ(GUI::DrawList().size(), 2u);
    EXPECT_EQ(GUI::DrawList()[1].text, "b");

    OffscreenTarget target(200, 120, nullptr);
    target.Draw();
    Color c = target.PixelAt(50, 30);
    EXPECT_NEAR(c.r, GUI::skin().button.normal.r * GUI::skin().button.normal.a, 0.03f);
    Input::Reset();
    Screen::SetSize(540, 960);
}

TEST(Fonts, FontconfigFindsAFaceForLatinAndCyrillic) {
    auto file = velmora::FindInterfaceFont();
    ASSERT_TRUE(file) << "fonts-dejavu-core is in the package list";
    velmora::FontLibrary fonts(*file);
    float latin = fonts.MeasureWidth("Overlord", 32);
    float cyrillic = fonts.MeasureWidth("Повелитель", 32);
    EXPECT_GT(latin, 60);
    EXPECT_GT(cyrillic, 60);
    EXPECT_NEAR(fonts.MeasureWidth("Overlord", 64), 2 * latin, 1) << "widths scale with the size";
    EXPECT_GT(fonts.LineHeight(32), 32);
    SDL_Surface* line = fonts.RenderLine("Ж", 40);
    ASSERT_NE(line, nullptr);
    EXPECT_GT(line->w, 10);
    SDL_FreeSurface(line);
}

TEST(Fonts, NoSuitableFontIsAClearError) {
    testing_support::TempDir dir{"velmora-fonts"};
    auto config = dir.Write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + dir.path().string() +
                                              "/none</dir><cachedir>" + dir.path().string() +
                                              "/cache</cachedir></fontconfig>");
    const char* old = std::getenv("FONTCONFIG_FILE");
    std::string saved = old ? old : "";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    EXPECT_FALSE(velmora::FindInterfaceFont());
    try {
        velmora::FontLibrary fonts;
        ADD_FAILURE() << "opened a font";
    } catch (const velmora::FontError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "No installed font covers Latin and Cyrillic text (fontconfig found none); install fonts-dejavu-core");
    }
    if (old) {
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    } else {
        unsetenv("FONTCONFIG_FILE");
    }
}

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
        cover.SetAnchors({0, 0}, {1, 1});
        cover.SetSizeDelta({0, 0});
        cover.Owner().AddComponent<Image>().SetColor(color);
    };
    panel("background", 0, {0, 1, 0, 1}, true);
    panel("front", 1, {0, 0, 1, 1}, false);

    OffscreenTarget target(Screen::windowWidth(), Screen::windowHeight(), nullptr);
    target.Draw();
    EXPECT_EQ(Screen::width(), 56);
    EXPECT_EQ(Screen::offsetX(), 132);
    for (auto [x, color] : {std::pair{5, Color{0, 1, 0, 1}}, std::pair{131, Color{0, 1, 0, 1}},
                            std::pair{132, Color{0, 0, 1, 1}}, std::pair{187, Color{0, 0, 1, 1}},
                            std::pair{188, Color{0, 1, 0, 1}}, std::pair{315, Color{0, 1, 0, 1}}}) {
        EXPECT_TRUE(Near(target.PixelAt(x, 50), color)) << "x " << x;
    }
    Screen::SetSize(540, 960);
}
