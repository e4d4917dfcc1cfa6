// The development gallery: its spring card, driven by the pointer in
// simulated time, and what the software renderer draws of it.

#include "debug/Gallery.h"

#include <cmath>

#include <gtest/gtest.h>

#include "debug/GalleryCard.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/TextShaper.h"
#include "platform/Fonts.h"
#include "platform/HeadlessBackend.h"
#include "platform/Renderer.h"
#include "platform/ScriptRunner.h"
#include "support/Fonts.h"
#include "support/TempDir.h"

using namespace engine;
using velmora::GalleryCard;

namespace {

// Holds one gallery scene for a whole test. Scripts played one after another act on the same card,
// so its position and state carry over between them.
struct Gallery : ::testing::Test {
    Engine engine;
    velmora::HeadlessBackend headless;
    // Both pointers belong to the loaded scene and hold only while it stays loaded.
    SceneObject* card = nullptr;
    GalleryCard* swipe = nullptr;

    void SetUp() override {
        Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        Screen::SetSize(540, 960);
        Application::ResetQuit();
        Input::Reset();
        velmora::RegisterGalleryScene(engine);
        engine.LoadSceneNow(velmora::kGallerySceneName);
        card = engine.FindObject("SwipeCard");
        ASSERT_NE(card, nullptr);
        swipe = card->GetComponent<GalleryCard>();
    }
    void TearDown() override {
        Application::ResetQuit();
        Input::Reset();
    }
    // Input isn't reset between calls, so a press in one script is still held in the next and can
    // be released there. A script that fails or outlasts 2000 frames is reported here, but the
    // calling test carries on.
    void Play(const std::string& script) {
        velmora::ScriptRunner runner(script, "gallery");
        velmora::ScriptedBackend backend(headless, runner, engine);
        RunOptions options;
        options.maxFrames = 2000;
        ASSERT_EQ(RunLoop(engine, backend, options), 0) << runner.failure().value_or("");
        Application::ResetQuit();
    }
    // In world units, which are twice the screen pixels used in the scripts.
    float x() const { return card->WorldPosition().x; }
    // This member hides the engine's class of the same name inside the fixture, hence the
    // qualified name.
    std::string Text(const char* name) const { return engine.FindObject(name)->GetComponent<engine::Text>()->text(); }
};

}  // namespace

// The camera shows two world units per pixel on a 960-pixel-high screen, and
// the card rests at the screen point (270, 785).
TEST_F(Gallery, CardReleasedAtTheThresholdSpringsBackToZero) {
    // The pointer travels 75 pixels, which is 150 units. Had the card jumped to the pointer, it
    // would stand at (325 - 270) * 2 = 110 instead. Exactly 150 still counts as not thrown.
    Play("frames 5\npress 250 780\nmove 325 780 0.2\nframes 2\n");
    EXPECT_FLOAT_EQ(x(), 150) << "grabbed off-centre, the card keeps its offset";
    EXPECT_EQ(swipe->state(), GalleryCard::State::Held);
    Play("release\nframes 6\n");
    // Six frames after the release the card is still on its way: it has left 150 but not reached
    // 0.
    EXPECT_LT(x(), 150);
    EXPECT_GT(x(), 0);
    Play("wait 3\n");
    EXPECT_NEAR(x(), 0, 0.5f);
    EXPECT_EQ(swipe->state(), GalleryCard::State::Resting);
    EXPECT_EQ(Text("CardState"), "Card: back at x = 0 · В центре");
}

TEST_F(Gallery, CardReleasedPastTheThresholdIsThrownOff) {
    for (int side : {+1, -1}) {
        // A quarter pixel beyond the last test's distance: 75.25 * 2 = 150.5 units, just past the
        // threshold. The pointer ends at 345.25 or 194.75.
        float px = 270 + side * 75.25f;  // x = ±150.5
        Play("frames 5\npress 270 785\nmove " + std::to_string(px) + " 785 0.2\nframes 1\nrelease\nframes 1\n");
        EXPECT_EQ(swipe->state(), GalleryCard::State::Thrown);
        Play("wait 0.3\n");
        // Multiplying by side turns a throw to the left into a positive distance, so one bound
        // serves both directions.
        EXPECT_GT(side * x(), 200) << "carried outwards by the throw spring";
        Play("wait 0.6\n");
        EXPECT_GT(side * x(), 700) << "off the 1080-unit-wide view";
        EXPECT_EQ(Text("CardState"), side > 0 ? "Card: thrown right · Вправо" : "Card: thrown left · Влево");
        // A thrown card comes back to the middle for the next try.
        Play("wait 3\n");
        // The second pass presses at the middle again without reloading the scene, so the card has
        // to be back by then.
        EXPECT_NEAR(x(), 0, 0.5f);
    }
}

TEST_F(Gallery, ScriptSwipeThrowsTheCard) {
    // The text is checked by the script itself, and a mismatch comes out as a failed run in Play.
    Play("frames 5\nswipe right\nframes 30\nexpect-text CardState Card: thrown right · Вправо\n");
    EXPECT_GT(x(), 300);
}

TEST_F(Gallery, SoftwareRendererDrawsTheCardAndCyrillicText) {
    VELMORA_FONTS_OR_SKIP(fonts);
    Play("frames 3\n");
    velmora::OffscreenTarget target(540, 960, fonts);
    target.Draw();
    // The card face (parchment) at its centre, the background beside it.
    Color face = target.PixelAt(270, 860);
    // Loose bounds leave room for shading, yet the card's red above 0.75 and the background's
    // below 0.2 can't be met by one flat colour.
    EXPECT_GT(face.r, 0.75f);
    EXPECT_GT(face.g, 0.65f);
    Color background = target.PixelAt(480, 900);
    EXPECT_LT(background.r, 0.2f);
    // Some pixels of the Russian paragraph are drawn in its light violet.
    int lit = 0;
    // The area holds 220 * 145 = 31900 pixels, so 500 lit ones are under 2 percent: enough for
    // thin strokes without tying the test to exact glyph shapes.
    for (int y = 215; y < 360; ++y) {
        for (int x = 30; x < 250; ++x) lit += target.PixelAt(x, y).r > 0.6f;
    }
    EXPECT_GT(lit, 500);
    EXPECT_GT(target.renderer().TextTextureCount(), 50u);
    TextShaper::SetCurrent(nullptr);
}

// Held over the pulsing emblem and its label, the card is drawn over them.
TEST_F(Gallery, HeldCardDrawsOverThePage) {
    VELMORA_FONTS_OR_SKIP(fonts);
    velmora::OffscreenTarget target(540, 960, fonts);
    Play("frames 3\n");
    target.Draw();
    const Vec2 emblem{95, 740};  // the emblem's middle, in screen pixels
    // Sampled while the card rests elsewhere, to compare with the same pixel once the card covers
    // it.
    const Color star = target.PixelAt(emblem.x, emblem.y);
    Play("press 270 785\nmove 120 760 0.3\nframes 2\n");
    ASSERT_EQ(swipe->state(), GalleryCard::State::Held);
    target.Draw();
    const Color over = target.PixelAt(emblem.x, emblem.y);
    // The emblem pulses, so its own colour may shift a little; the three channels together must
    // differ by more than 0.3 to count as covered.
    EXPECT_GT(std::fabs(over.r - star.r) + std::fabs(over.g - star.g) + std::fabs(over.b - star.b), 0.3f)
        << "the emblem shows through the card";
    // The card's face comes after every item of the page.
    std::vector<DrawItem> items;
    // Items are listed in drawing order, so a later one is painted over an earlier one. This
    // checks the whole page, where the pixel above checks one point.
    Canvas::CollectDrawList(items);
    const SceneObject* face = engine.FindObject("CardFace");
    // Gives the index of the last match, or -1 without one, so a face that isn't drawn at all
    // fails the comparison below.
    auto last = [&](auto match) {
        int at = -1;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (match(items[i].source)) at = i;
        }
        return at;
    };
    const int faceAt = last([&](const SceneObject* s) { return s == face; });
    // Items without a source are passed over, as are the face and its children. Anything else
    // counts as page, including parts of the card outside the face.
    const int pageAt = last([&](const SceneObject* s) { return s && s != face && !s->IsChildOf(face); });
    EXPECT_GT(faceAt, pageAt);
    Play("release\nwait 3\n");
    TextShaper::SetCurrent(nullptr);
}

// Each picture of the images row has its caption under it.
TEST_F(Gallery, EveryImageIsCaptioned) {
    Play("frames 2\n");
    const std::pair<const char*, const char*> images[] = {
        {"PngImage", "PNG"}, {"SvgImage", "SVG, two sizes"}, {"Silhouette", "silhouette"}, {"FillBack", "fill 0.6"}};
    const SceneObject* row = engine.FindObject("Images");
    ASSERT_NE(row, nullptr);
    for (const auto& [name, caption] : images) {
        // As used below, corner 0 is the lower left, 1 the upper left and 2 the upper right.
        const auto picture = row->Find(name)->GetComponent<RectTransform>()->GetWorldCorners();
        // The right words aren't enough: the caption's top may touch the picture's bottom edge but
        // not rise above it, and the two must share some width.
        bool found = false;
        for (const auto* text : row->GetComponentsInChildren<engine::Text>()) {
            const auto box = text->GetComponent<RectTransform>()->GetWorldCorners();
            // Below the picture (y up), overlapping it across.
            if (text->text() == caption && box[1].y <= picture[0].y && box[0].x < picture[2].x &&
                box[2].x > picture[0].x) {
                found = true;
            }
        }
        EXPECT_TRUE(found) << name << " has no caption \"" << caption << "\" under it";
    }
}

TEST_F(Gallery, ShippedScreenshotScriptRunsHeadless) {
    VELMORA_FONTS_OR_SKIP(fonts);
    testing_support::TempDir dir{"velmora-shots"};
    auto text = ReadFile(VELMORA_SOURCE_DIR "/tests/debug/scripts/gallery_screenshots.txt");
    ASSERT_TRUE(text);
    // The script names files relative to where it runs.
    std::string script = *text;
    for (const char* name : {"gallery_rest.png", "gallery_drag.png"}) {
        // Only the first mention of each name is replaced. A name the script doesn't contain makes
        // replace throw, so renaming a picture there means changing both lists here.
        script.replace(script.find(name), std::string(name).size(), (dir.path() / name).string());
    }
    velmora::OffscreenTarget target(540, 960, fonts);
    velmora::ScriptRunner runner(script, "gallery_screenshots.txt");
    // Draws at the moment the script asks, so each file shows the scene as it is then. The
    // callback refers to target, which must outlive the run.
    runner.SetScreenshot([&](const std::filesystem::path& file) {
        target.Draw();
        return target.SavePng(file);
    });
    // Play makes its own runner and has no place for the screenshot callback, so the loop is set
    // up by hand.
    velmora::ScriptedBackend backend(headless, runner, engine);
    RunOptions options;
    options.maxFrames = 1000;
    EXPECT_EQ(RunLoop(engine, backend, options), 0) << runner.failure().value_or("");
    for (const char* name : {"gallery_rest.png", "gallery_drag.png"}) {
        // A file that was never written makes file_size throw, and a nearly empty one fails the
        // bound. The pixels themselves aren't compared.
        EXPECT_GT(std::filesystem::file_size(dir.path() / name), 10000u) << name;
    }
    TextShaper::SetCurrent(nullptr);
}
