// The swipe card's development scene: the first mission's cards, one after
// another, played by a script as a person would (pointer and keys).

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "debug/SwipeCardScene.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Text.h"
#include "engine/TextShaper.h"
#include "mission/SwipeCard.h"
#include "platform/Fonts.h"
#include "platform/HeadlessBackend.h"
#include "platform/Presentation.h"
#include "platform/Renderer.h"
#include "platform/ScriptRunner.h"
#include "support/Fonts.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The system language is read when the fixture is built, before SetUp changes it, so that TearDown
// can put it back.
struct SwipeCardScene : ::testing::Test {
    Engine engine;
    velmora::HeadlessBackend headless;
    SystemLanguage language = Application::systemLanguage();

    // Language, screen size and world projection are all set before the scene loads, so it is
    // built with them. The texts the tests expect are the Russian ones.
    void SetUp() override {
        Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        Screen::SetSize(540, 960);
        Application::ResetQuit();
        Application::SetSystemLanguage(SystemLanguage::Russian);
        Input::Reset();
        velmora::InstallWorldProjection();
        velmora::RegisterSwipeCardScene(engine);
        engine.LoadSceneNow(velmora::kSwipeCardSceneName);
    }
    void TearDown() override {
        Application::SetSystemLanguage(language);
        Application::ResetQuit();
        Input::Reset();
        Canvas::SetWorldProjection(nullptr, nullptr);
    }
    // Plays a script on the same engine, so later calls go on from the card the earlier ones
    // reached. A failed step is recorded without stopping the test, and the exit code is returned
    // for callers that check it.
    int Play(const std::string& script, velmora::ScriptRunner::Screenshot screenshot = {}) {
        velmora::ScriptRunner runner(script, "swipe card stage");
        if (screenshot) runner.SetScreenshot(std::move(screenshot));
        velmora::ScriptedBackend backend(headless, runner, engine);
        RunOptions options;
        options.maxFrames = 2000;
        int code = RunLoop(engine, backend, options);
        EXPECT_EQ(runner.failure(), std::nullopt);
        Application::ResetQuit();
        return code;
    }
    // The type is written engine::Text because inside this class the plain name means this
    // function.
    std::string Text(const char* name) const { return engine.FindObject(name)->GetComponent<engine::Text>()->text(); }
    // Looked up anew at each call. A thrown card is replaced by another, so a pointer kept from
    // before a throw must not be used after it.
    velmora::SwipeCard* Card() const { return engine.FindObjectOfType<velmora::SwipeCard>(); }
};

}  // namespace

TEST_F(SwipeCardScene, ThrownCardsAnswerAndTheNextOneComes) {
    Play("frames 10\n");
    ASSERT_NE(Card(), nullptr);
    EXPECT_EQ(Card()->cardData->name, "k1m0p_01");
    EXPECT_EQ(Text("MissionTitle"), "Первый день тьмы");

    // Direction and answer are mirrored: a card thrown to the right gives its left answer. The
    // script checks the answer's text itself, and a mismatch shows up as the runner's failure.
    Play("swipe right\nframes 30\nexpect-text LastChoice Левый ответ: «Я проснулся»\n");
    EXPECT_EQ(Card()->cardData->name, "k1m0p_02");
    // The thrown card has to be gone by now, not just covered by the next one.
    EXPECT_EQ(engine.FindObjectsOfType<velmora::SwipeCard>().size(), 1u);

    // Keys: lean left, then left again.
    Play("key left\nframes 10\nkey left\nframes 30\nexpect-text LastChoice Правый ответ: «Очевидно»\n");
    EXPECT_EQ(Card()->cardData->name, "k1m0p_03");
}

TEST_F(SwipeCardScene, HighlightsOfTheGeneralsCardShowWhileLeaning) {
    // The names do not simply count the throws: four throws to the left, starting at k1m0p_01, end
    // on k1m0p_04.
    Play("frames 5\nswipe left\nframes 30\nswipe left\nframes 30\nswipe left\nframes 30\nswipe left\nframes 30\n");
    ASSERT_EQ(Card()->cardData->name, "k1m0p_04");
    // Its left answer costs money (−3) and adds might (+2).
    Play("key d\nframes 10\nexpect-text Highlights might: bitMore · money: Less\n");
    // The opposite key takes the lean back, and the highlights have to go out with it.
    Play("key a\nframes 60\nexpect-text Highlights \"\"\n");
}

TEST_F(SwipeCardScene, ShippedScreenshotScriptRunsHeadless) {
    VELMORA_FONTS_OR_SKIP(fonts);
    testing_support::TempDir dir{"velmora-card-shots"};
    auto text = ReadFile(VELMORA_SOURCE_DIR "/tests/debug/scripts/swipe_card_screenshots.txt");
    ASSERT_TRUE(text);
    std::string script = *text;
    const char* names[] = {"swipe_card_rest.png", "swipe_card_drag.png", "swipe_card_key_left.png",
                           "swipe_card_next.png"};
    for (const char* name : names) {
        // Sends each picture to the temporary directory. Every name has to occur in the script,
        // because replace throws when find has no match, and only the first occurrence is changed.
        script.replace(script.find(name), std::string(name).size(), (dir.path() / name).string());
    }
    velmora::OffscreenTarget target(540, 960, fonts);
    // The scene is drawn into the offscreen target at the moment the script asks for a picture, so
    // each file shows the frame of its own step.
    EXPECT_EQ(Play(script,
                   [&](const std::filesystem::path& file) {
                       target.Draw();
                       return target.SavePng(file);
                   }),
              0);
    // The lower limit catches a picture that was written but is almost blank. For a file that is
    // not there, file_size throws.
    for (const char* name : names) EXPECT_GT(std::filesystem::file_size(dir.path() / name), 10000u) << name;
    // Unset while the target and fonts still exist, since the current shaper is shared with later
    // tests.
    TextShaper::SetCurrent(nullptr);
}
