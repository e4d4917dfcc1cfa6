// The development scene of the collection: its prepared progress, its keys,
// its pictures, and that the player's progress file is left alone.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "castle/CollectionWindow.h"
#include "castle/LiveGameServices.h"
#include "content/CardModel.h"
#include "debug/CollectionScene.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/TextShaper.h"
#include "engine/Tween.h"
#include "platform/HeadlessBackend.h"
#include "platform/Renderer.h"
#include "platform/ScriptRunner.h"
#include "progress/DataState.h"
#include "support/Fonts.h"
#include "support/TempDir.h"
#include "windows/RewardWindow.h"

using namespace engine;

namespace velmora {
namespace {

// Written as text and later compared as text, so even a save that kept the same values in another
// layout would be noticed.
constexpr const char* kPlayerFile = R"({"boosters":{"FearStone":4}})";

// Runs the collection scene headless over a temporary progress folder. The folder is the first
// member, so it is destroyed last, after the engine that may still use it.
struct CollectionScene : ::testing::Test {
    testing_support::TempDir dir{"velmora-collection"};
    Engine engine;
    HeadlessBackend headless;
    bool prepared = false;

    void SetUp() override {
        Application::SetPersistentDataPath(dir.path());
        DataState::Reset();
        // The file has to be in place before Load, so that the player owns four FearStones in
        // memory before the scene swaps in its prepared progress.
        dir.Write("state.json", kPlayerFile);
        DataState::Load();
        Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        Screen::SetSize(540, 960);
        Application::ResetQuit();
        Input::Reset();
        // Called while the scene prepares; the flag lets a test prove that this step ran at all,
        // since an expectation inside a callback that isn't called can't fail.
        RegisterCollectionScene(engine, std::make_shared<LiveGameServices>(), [this] {
            EXPECT_NE(CardModel::Instance(), nullptr) << "the catalogue is live when the scene prepares";
            prepared = true;
        });
        // A scene with nothing in it, so that a test can leave the collection and see what leaving
        // restores.
        engine.RegisterScene("Empty", [] {});
        engine.LoadSceneNow(kCollectionSceneName);
    }
    void TearDown() override {
        Tweens::KillAll();
        Application::ResetQuit();
        Input::Reset();
        DataState::Reset();
    }
    // Runs one input script to its end on the same engine, so a test can call it several times and
    // look at the state in between. The ASSERT leaves only this helper: after a failed script the
    // calling test goes on.
    void Play(const std::string& script) {
        ScriptRunner runner(script, "collection");
        ScriptedBackend backend(headless, runner, engine);
        RunOptions options;
        // Bounds the loop, so a script waiting for something that doesn't come ends the run and
        // can't hang the suite.
        options.maxFrames = 1000;
        ASSERT_EQ(RunLoop(engine, backend, options), 0) << runner.failure().value_or("");
        // Clears the quit request, so the next Play on this engine doesn't begin with one pending.
        Application::ResetQuit();
    }
    CollectionWindow* Window() const { return engine.FindObjectOfType<CollectionWindow>(); }
};

TEST_F(CollectionScene, ClaimsStayInMemoryAndTheProgressComesBack) {
    Play("frames 30\n");
    EXPECT_TRUE(prepared);
    const std::string first = CardModel::GetCharacters().front()->id;
    Play("click Claim:" + first + "\nframes 5\nclick ClaimButton\nframes 30\n");
    const DataCharacter* record = DataState::characters().TryGet(CardModel::GetCharacters().front()->characterType);
    ASSERT_NE(record, nullptr);
    // The claim takes 10 points off: 23 - 10 = 13.
    EXPECT_EQ(record->nextBonusCount, 13) << "23 points, one reward taken";
    EXPECT_EQ(testing_support::ReadText(dir / "state.json"), kPlayerFile) << "nothing was saved";

    // Loading another scene is what ends the collection; the player's own progress must then
    // replace the prepared one in memory.
    engine.LoadSceneNow("Empty");
    EXPECT_TRUE(DataState::characters().empty()) << "the player's progress is back";
    EXPECT_EQ(DataState::BoosterCount(BoosterType::FearStone), 4);
    // Saving was held back while the scene lived. A changed file shows that the hold is gone; the
    // test asks only for a difference, not for an exact text.
    DataState::Save();
    EXPECT_NE(testing_support::ReadText(dir / "state.json"), kPlayerFile) << "saving works again";
}

TEST_F(CollectionScene, TabOpensTheWindowAtTheNextCharacter) {
    Play("frames 20\n");
    ASSERT_NE(Window(), nullptr);
    // An empty DisplayCharacter means that the window opens at its top, with no character chosen.
    EXPECT_FALSE(Window()->DisplayCharacter);
    // Tab walks the characters in catalogue order, so n characters take n presses, and press n + 1
    // comes back to the top.
    for (Character* character : CardModel::GetCharacters()) {
        Play("key tab\nframes 20\n");
        ASSERT_NE(Window(), nullptr);
        EXPECT_EQ(Window()->DisplayCharacter, character->characterType);
        EXPECT_EQ(engine.FindObjectsOfType<CollectionWindow>().size(), 1u) << "the old one went";
    }
    Play("key tab\nframes 20\n");
    EXPECT_FALSE(Window()->DisplayCharacter) << "after the last: the top";
}

// A misspelt art path gives an image without a sprite; a file the renderer
// can't read is logged when it is drawn.
TEST_F(CollectionScene, EveryPictureIsFoundAndDecodes) {
    // Drawing needs real fonts; without them the test is skipped, not failed.
    VELMORA_FONTS_OR_SKIP(fonts);
    OffscreenTarget target(540, 960, fonts);
    // Starts before the first frame, so errors from loading as well as from drawing are counted.
    Log::Capture log;
    Play("frames 30\n");
    target.Draw();
    // Drags 700 pixels upwards to bring lower rows into view, then draws again, because an
    // unreadable file is reported only when its picture is drawn.
    Play("drag 270 800 270 100 0.3\nframes 60\n");
    target.Draw();
    // The argument takes in inactive objects too, so pictures that are hidden at this moment are
    // checked as well.
    for (Image* image : engine.FindObjectsOfType<Image>(true)) {
        const std::string& name = image->Owner().Name();
        for (const char* art : {"Plate", "Avatar", "Frame", "Icon", "Mystery", "Progress", "Fill", "ClaimLocked",
                                "Banner", "CloseButton"}) {
            if (name == art) {
                EXPECT_NE(image->sprite(), nullptr) << name;
            }
        }
        // Claim buttons carry the character's id after the colon, so they are matched by prefix.
        if (name.starts_with("Claim:")) {
            EXPECT_NE(image->sprite(), nullptr) << name;
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().front().text);
    // The current shaper is global, so it is cleared for the tests that follow.
    TextShaper::SetCurrent(nullptr);
}

}  // namespace
}  // namespace velmora
