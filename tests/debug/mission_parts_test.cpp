// The development scene of the mission HUD: what it shows, its keys, and that
// it leaves the player's progress alone.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/MissionPartsScene.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/TextShaper.h"
#include "engine/Tween.h"
#include "mission/BoosterItem.h"
#include "mission/StatusPanel.h"
#include "platform/Fonts.h"
#include "platform/HeadlessBackend.h"
#include "platform/Renderer.h"
#include "platform/ScriptRunner.h"
#include "progress/DataState.h"
#include "support/Fonts.h"
#include "support/TempDir.h"
#include "windows/RewardContents.h"
#include "windows/RewardWindow.h"

using namespace engine;

namespace velmora {
namespace {

// Each test gets its own data folder, one scene loaded and cleared process-wide state. The folder
// is declared before the engine, so it is removed only after the engine is gone.
struct MissionParts : ::testing::Test {
    testing_support::TempDir dir{"velmora-parts"};
    Engine engine;
    HeadlessBackend headless;

    void SetUp() override {
        Application::SetPersistentDataPath(dir.path());
        DataState::Reset();
        // Four FearStones in the player's own data, set before the scene loads. The scene's stock
        // has none, so a later count shows which of the two is in use.
        DataState::Data().boosters.Set(BoosterType::FearStone, 4);
        Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        Screen::SetSize(540, 960);
        Application::ResetQuit();
        Input::Reset();
        RegisterMissionPartsScene(engine, std::make_shared<LiveWindowServices>());
        // An empty scene to leave for, so that a test can see what goes when the parts scene is
        // unloaded.
        engine.RegisterScene("Empty", [] {});
        engine.LoadSceneNow(kMissionPartsSceneName);
    }
    void TearDown() override {
        Tweens::KillAll();
        Application::ResetQuit();
        Input::Reset();
        DataState::Reset();
    }
    // Runs a script through the real run loop on the engine that SetUp filled. Scene and windows
    // survive between calls, so successive scripts continue one another. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    void Play(const std::string& script) {
        ScriptRunner runner(script, "parts");
        ScriptedBackend backend(headless, runner, engine);
        RunOptions options;
        // A script that never finishes is cut off here instead of hanging the test.
        options.maxFrames = 1000;
        ASSERT_EQ(RunLoop(engine, backend, options), 0) << runner.failure().value_or("");
        // A quit request left standing would stop the next Play before its first frame.
        Application::ResetQuit();
    }
    // Lists the arrows whose own active flag is set, as "flask/arrow", in the fixed order of the
    // flasks below. The tests can therefore compare whole lists.
    std::vector<std::string> ShownArrows() const {
        std::vector<std::string> shown;
        for (const char* flask : {"MoneyFlask", "FearFlask", "MagicFlask", "MightFlask"}) {
            SceneObject* object = engine.FindObject(flask);
            // A missing flask becomes the entire result, such as "no FearFlask", so the comparison
            // fails with its name and nothing is dereferenced.
            if (!object) return {"no " + std::string(flask)};
            for (SceneObject* child : object->Children()) {
                if (child->Name().starts_with("Arrow_") && child->ActiveSelf())
                    shown.push_back(object->Name() + "/" + child->Name());
            }
        }
        return shown;
    }
    // The content of the open reward window: "boosters 2", "boosters 1", "cards", "characters".
    std::string OpenReward() const {
        auto windows = engine.FindObjectsOfType<RewardWindow>();
        // Anything but exactly one window is reported as a count. After a claim the expected text
        // is "0 windows".
        if (windows.size() != 1) return std::to_string(windows.size()) + " windows";
        SceneObject& container = *windows[0]->rewardContainer;
        if (auto* boosters = container.GetComponentInChildren<BoosterReward>()) {
            // Both booster fillings use the same component; the second icon, at index 1, is active
            // only when two boosters are shown.
            return std::string("boosters ") + (boosters->boosterIcons[1]->Owner().ActiveSelf() ? "2" : "1");
        }
        if (container.GetComponentInChildren<SetDeckCount>()) return "cards";
        if (container.GetComponentInChildren<SetTwoCardReward>()) return "characters";
        return "empty";
    }
};

TEST_F(MissionParts, ShowsTheHudPiecesAndCyclesTheRewardWindow) {
    Play("frames 40\nexpect-scene MissionParts\n");
    EXPECT_EQ(ShownArrows(), (std::vector<std::string>{"MoneyFlask/Arrow_More", "MagicFlask/Arrow_bitLess"}));
    std::vector<std::string> cells;
    auto* panel = engine.FindObjectOfType<StatusPanel>();
    ASSERT_NE(panel, nullptr);
    for (SceneObject* cell : panel->itemContainer->Children()) {
        auto* item = cell->GetComponent<BoosterItem>();
        cells.push_back(item ? ToString(item->Type()) : "-");
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"Oracle", "MoneyStone", "MagicStone", "-", "-", "-"}));

    EXPECT_EQ(OpenReward(), "boosters 2");
    // Four presses go once round the four fillings, so the last entry is the first one again.
    const char* next[] = {"boosters 1", "cards", "characters", "boosters 2"};
    for (const char* expected : next) {
        Play("key tab\nframes 2\n");
        EXPECT_EQ(OpenReward(), expected);
    }
    Play("click ClaimButton\nframes 2\n");
    EXPECT_EQ(OpenReward(), "0 windows");

    Play("key right\nframes 2\n");
    // One press moves both flasks that had an arrow, and the arrows shown before are off again:
    // the list would otherwise be longer than two.
    EXPECT_EQ(ShownArrows(), (std::vector<std::string>{"MoneyFlask/Arrow_bitLess", "MagicFlask/Arrow_bitMore"}));
}

TEST_F(MissionParts, ItsStockStaysInMemoryAndGoesWithTheScene) {
    Play("frames 5\nkey up\nframes 40\n");
    EXPECT_EQ(DataState::BoosterCount(BoosterType::MagicStone), 3);
    // Zero although SetUp stored four: while the scene lives, DataState answers from the scene's
    // stock.
    EXPECT_EQ(DataState::BoosterCount(BoosterType::FearStone), 0);
    engine.LoadSceneNow("Empty");
    EXPECT_EQ(DataState::BoosterCount(BoosterType::FearStone), 4) << "the player's stock is back";
    // The three MagicStones seen above were the scene's and must not leak into the player's data.
    EXPECT_EQ(DataState::BoosterCount(BoosterType::MagicStone), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "state.json")) << "nothing was saved";
}

// A misspelt art path gives an image without a sprite, drawn as a blank
// rectangle; a file the renderer can't read is logged when it is drawn.
TEST_F(MissionParts, EveryPictureIsFoundAndDecodes) {
    VELMORA_FONTS_OR_SKIP(fonts);
    OffscreenTarget target(540, 960, fonts);
    // Capturing starts before the first draw, since a picture that can't be read is only reported
    // while drawing.
    Log::Capture log;
    // One pass for each of the four fillings; the key at the end of a pass opens the filling that
    // the next pass draws.
    for (int filling = 0; filling < 4; ++filling) {
        Play("frames 40\n");
        target.Draw();
        for (Image* image : engine.FindObjectsOfType<Image>()) {
            // The window's backdrop is a plain colour.
            if (image->Owner().GetComponent<RewardWindow>()) continue;
            EXPECT_NE(image->sprite(), nullptr) << image->Owner().Name() << " in " << OpenReward();
        }
        Play("key tab\n");
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().front().text);
    // Leaves no current shaper behind for the tests that follow.
    TextShaper::SetCurrent(nullptr);
}

}  // namespace
}  // namespace velmora
