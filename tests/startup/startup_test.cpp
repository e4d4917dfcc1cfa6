/*
 * Runs the app's start-up on a temporary data folder and checks the language, scene and mission it
 * arrives at, how failed saves are retried, and how a broken start is reported. A Launch resets
 * the static progress, configuration and platform services, registers the scenes and loads the
 * first one; the tests then advance it frame by frame. Two launches on one folder therefore share
 * what the files kept, not what was in memory. GameSettings is not among the things Launch resets,
 * so the save test does that itself.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "content/SceneNames.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "platform/standins/AdsSdk.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/AttributionSdk.h"
#include "platform/standins/CloudAnalyticsSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "platform/standins/NotificationSdk.h"
#include "platform/standins/SocialEventsSdk.h"
#include "progress/DataState.h"
#include "progress/GameSettings.h"
#include "rules/GameManager.h"
#include "startup/GameScenes.h"
#include "startup/Preloader.h"
#include "startup/SaveService.h"
#include "startup/platform_sdks.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using engine::SystemLanguage;

// One start of the app with the shipped assets on a data folder.
class Launch {
public:
    // The paths, the device language and the resets come before the engine is made, so that
    // start-up code meets none of the previous run's state. The scenes must be registered before
    // the first one is loaded by name.
    Launch(const std::filesystem::path& data, SystemLanguage device) {
        engine::Application::SetPersistentDataPath(data);
        engine::Application::SetSystemLanguage(device);
        engine::Application::ResetQuit();
        // The environment variable takes precedence over the source tree's assets; the
        // broken-table test uses it to point a launch at its own copy.
        const char* assets = std::getenv("VELMORA_ASSETS");
        engine::Assets::SetRoot(assets ? assets : VELMORA_SOURCE_DIR "/assets");
        DataState::Reset();
        GameConfig::Reset();
        ResetPlatformSdks();
        SceneChanger::currentScene = SceneType::preloader;
        engine = std::make_unique<engine::Engine>();
        RegisterGameScenes(*engine);
        engine->LoadSceneNow(FirstSceneName());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Frame();
    }
    std::string Scene() const { return engine->ActiveSceneName(); }

    // Destroying the Launch ends the run. Tests that start twice put the first one in its own
    // block, so that two engines never share the static state.
    std::unique_ptr<engine::Engine> engine;
};

class StartupTest : public ::testing::Test {
protected:
    // A Launch local to the test body is already gone here, while the data folder still exists, so
    // the services are dropped before the folder they write into.
    void TearDown() override { ResetPlatformSdks(); }
    testing_support::TempDir data{"velmora-startup"};
};

TEST_F(StartupTest, EverySceneTheSettingsMayNameIsRegistered) {
    Launch launch(data.path(), SystemLanguage::English);
    for (std::string_view name : SceneNames::All()) EXPECT_TRUE(launch.engine->HasScene(name)) << name;
    EXPECT_TRUE(SceneNames::IsGameScene(FirstSceneName()));
}

TEST_F(StartupTest, FirstLaunchStoresTheLanguageAndStartsTheFirstMission) {
    Launch launch(data.path(), SystemLanguage::Ukrainian);
    launch.Frames(2);
    EXPECT_EQ(DataState::Language(), SystemLanguage::Russian) << "Ukrainian falls back to Russian";
    EXPECT_TRUE(std::filesystem::exists(data / "state.json"));
    ASSERT_NE(GameManager::CurrentMission(), nullptr);
    EXPECT_EQ(GameManager::CurrentMission()->name, "k1m0p");
    // The target scene type is checked after 2 frames, but the loaded scene only after 60 more,
    // which leaves time for the transition.
    EXPECT_EQ(SceneChanger::currentScene, SceneType::mission);
    launch.Frames(60);
    EXPECT_EQ(launch.Scene(), "MissionScene");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Russian");
}

TEST_F(StartupTest, AfterTheFirstMissionIsWonTheCastleOpensDirectly) {
    {
        Launch first(data.path(), SystemLanguage::German);
        first.Frames(2);
        // The win is recorded directly, without playing, and no frame follows it. It must
        // therefore be in the file by the time the first run has ended, because the second Launch
        // resets the progress in memory.
        DataState::WinMission("k1m0p");
    }
    Launch second(data.path(), SystemLanguage::German);
    second.Frames(2);
    EXPECT_EQ(second.Scene(), "CastleScene") << "no fade: loaded in the frame the preloader starts";
    EXPECT_TRUE(SceneChanger::PendingSceneName().empty());
}

TEST_F(StartupTest, SavesThatFailAreRetriedUntilTheyLandWithANoticeMeanwhile) {
    namespace fs = std::filesystem;
    // Root ignores a read-only folder: these make every write there fail for anyone.
    const auto foldersAtTheFiles = [](const fs::path& folder, bool broken) {
        // Breaking deletes the file already written and puts a folder at its path. Mending only
        // removes the folder, so afterwards no file exists until a save succeeds.
        for (const char* name : {"state.json", "settings.json"}) {
            fs::remove_all(folder / name);
            if (broken) fs::create_directory(folder / name);
        }
    };
    // The whole folder is moved to a sibling, because += extends the name where / would point
    // inside the folder. With a plain file in its place, no path below it can be opened. Mending
    // brings the folder back with the old files in it.
    const auto fileAtTheDataFolder = [](const fs::path& folder, bool broken) {
        fs::path away = folder;
        away += ".away";
        if (broken) {
            fs::rename(folder, away);
            std::ofstream(folder) << "not a folder";
        } else {
            fs::remove(folder);
            fs::rename(away, folder);
        }
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&, bool)> breakOrMend;
        SystemLanguage language;
        const char* progressNotice;
        const char* settingsNotice;
    };
    const Case cases[] = {
        {"folders at the progress and settings files", foldersAtTheFiles, SystemLanguage::English,
         "Progress not saved yet — retrying", "Settings not saved yet — retrying"},
        {"a file at the data folder", fileAtTheDataFolder, SystemLanguage::Russian,
         "Прогресс ещё не сохранён — повторяю", "Настройки ещё не сохранены — повторяю"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case keeps the first case's saved win out of the second.
        const fs::path folder = data / c.what;
        fs::create_directories(folder);
        GameSettings::Reset();
        Launch launch(folder, c.language);
        launch.Frames(2);
        ASSERT_NE(GameManager::CurrentMission(), nullptr);
        // The name is copied before the win, since the current mission may be another one
        // afterwards.
        const std::string missionId = GameManager::CurrentMission()->name;
        // Looks up the service and the text anew on each call, as the scene may have changed. A
        // missing service, a missing text and a notice not shown all read as "(hidden)".
        auto notice = [&] {
            SaveService* service = SaveService::Instance();
            engine::SceneObject* text = launch.engine->FindObject("SaveNotice");
            if (!service || !text || !service->IsNoticeShown()) return std::string("(hidden)");
            return text->GetComponent<engine::Text>()->text();
        };
        EXPECT_EQ(notice(), "(hidden)");

        // Starts after the launch and before the break, so the counts at the end cover the
        // failures and recoveries of this case alone.
        engine::Log::Capture log;
        c.breakOrMend(folder, true);
        // The settings fail first and alone, so their notice is seen before the progress fails too
        // and takes its place.
        GameSettings::SetMusic(false);
        launch.Frames(1);
        EXPECT_EQ(notice(), c.settingsNotice);
        GameManager::WinMission(*GameManager::CurrentMission());
        launch.Frames(1);
        EXPECT_EQ(notice(), c.progressNotice) << "the progress says so first";
        launch.Frames(60 * 10);  // three retries that fail too
        EXPECT_EQ(notice(), c.progressNotice) << "it lasts";

        c.breakOrMend(folder, false);
        // Mending does not trigger a save by itself. The win must still be absent after 120 frames
        // and present after 240, so the retry falls in the second half.
        launch.Frames(60 * 2);
        // Both kinds of breakage pass through here: with the folders removed there is no
        // state.json and the read is skipped, while the restored data folder has its old file,
        // which must not list the mission yet.
        EXPECT_FALSE(fs::exists(folder / "state.json") &&
                     ParseProgressJson(testing_support::ReadText(folder / "state.json")).missions.contains(missionId))
            << "not before the next retry";
        launch.Frames(60 * 2);
        const DataProgress saved = ParseProgressJson(testing_support::ReadText(folder / "state.json"));
        ASSERT_TRUE(saved.missions.contains(missionId));
        EXPECT_TRUE(saved.missions.at(missionId).isCompleted) << "the win reached the file";
        EXPECT_NE(testing_support::ReadText(folder / "settings.json").find("\"music\": false"), std::string::npos);
        EXPECT_EQ(notice(), "(hidden)");

        // One line when each starts failing and one when it lands.
        std::map<std::string, int> lines;
        // Lines are matched by their beginning, so details may follow. A message that never
        // appears has no entry in the map, so the comparison catches missing lines as well as
        // repeated ones.
        for (const auto& line : log.Lines()) {
            for (const char* what : {"Progress could not be saved", "Settings could not be saved",
                                     "Progress saved again", "Settings saved again"}) {
                if (line.text.starts_with(what)) ++lines[what];
            }
        }
        EXPECT_EQ(lines, (std::map<std::string, int>{{"Progress could not be saved", 1},
                                                     {"Progress saved again", 1},
                                                     {"Settings could not be saved", 1},
                                                     {"Settings saved again", 1}}));
    }
}

TEST_F(StartupTest, TheStoredLanguageWinsOverANewDeviceLanguage) {
    {
        Launch first(data.path(), SystemLanguage::German);
        first.Frames(2);
        EXPECT_EQ(DataState::Language(), SystemLanguage::English) << "German is not shipped: the default";
    }
    Launch second(data.path(), SystemLanguage::Russian);
    second.Frames(2);
    // Russian is shipped and would be chosen on a fresh folder, so English here can only come from
    // the stored choice.
    EXPECT_EQ(DataState::Language(), SystemLanguage::English);
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "English");
    ASSERT_NE(GameManager::CurrentMission(), nullptr);
    // The mission's name in English shows that the content tables follow the stored language too,
    // not just the interface.
    EXPECT_EQ(GameManager::CurrentMission()->missionName, "The First Day of Darkness");
}

TEST_F(StartupTest, AStoredLanguageThatIsNoLongerValidIsChosenAgain) {
    {
        Launch first(data.path(), SystemLanguage::English);
        first.Frames(2);
    }
    std::string text = testing_support::ReadText(data / "state.json");
    auto at = text.find("\"language\":\"English\"");
    // The search needs this exact spelling without spaces. If the file's format changes, the test
    // stops here instead of going on with an unedited file.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("\"language\":\"English\"").size(), "\"language\":\"Klingon\"");
    // Written after the first run has ended, so that run cannot save over the edit.
    data.Write("state.json", text);

    Launch second(data.path(), SystemLanguage::Russian);
    second.Frames(2);
    EXPECT_EQ(DataState::Language(), SystemLanguage::Russian);
}

TEST_F(StartupTest, AStepThatFailsKeepsThePreloaderOnScreenWithItsMessage) {
    // A progress folder that is a file: loading the progress cannot work.
    testing_support::TempDir assets{"velmora-broken-assets"};
    // The whole tree is copied so that the missions table, overwritten next, is the one thing that
    // differs from the shipped assets.
    std::filesystem::copy(VELMORA_SOURCE_DIR "/assets", assets.path(), std::filesystem::copy_options::recursive);
    assets.Write("Content/Tables/missions.csv",
                 "missionName,missionDeckID\nk1m0p,k1m0p\n");  // lacks the mission columns
    setenv("VELMORA_ASSETS", assets.path().c_str(), 1);
    Launch launch(data.path(), SystemLanguage::English);
    launch.Frames(30);
    // Cleared before the first check that can leave the test early, so a failure does not pass the
    // broken assets on to later launches.
    unsetenv("VELMORA_ASSETS");
    EXPECT_EQ(launch.Scene(), "Preloader");
    ASSERT_TRUE(engine::Application::FatalError().has_value());
    // Where the problem is, as the content check names it, and how to see every problem.
    const std::string& message = *engine::Application::FatalError();
    // The message is checked in pieces: the table's path, the missing column, and the command with
    // this launch's own assets folder. What stands between the pieces is left open.
    EXPECT_NE(message.find("Content/Tables/missions.csv:"), std::string::npos) << message;
    EXPECT_NE(message.find(":BonusDeckID: "), std::string::npos) << message;
    EXPECT_NE(message.find("velmora-content check --assets " + assets.path().string()), std::string::npos) << message;
    auto* error = launch.engine->FindObject("Error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->ActiveInHierarchy());
    EXPECT_EQ(error->GetComponent<engine::Text>()->text(), *engine::Application::FatalError());
}

TEST_F(StartupTest, AProgressFileThatCannotBeReadStopsTheStartAndIsLeftAsItIs) {
    // A read that fails: the progress path is a folder, so reading it gives EISDIR.
    data.Write("state.json/keep.txt", "mine");
    Launch launch(data.path(), SystemLanguage::English);
    launch.Frames(30);
    EXPECT_EQ(launch.Scene(), "Preloader");
    ASSERT_TRUE(engine::Application::FatalError().has_value());
    const std::string& message = *engine::Application::FatalError();
    EXPECT_NE(message.find("state.json"), std::string::npos) << message;
    EXPECT_NE(message.find("Is a directory"), std::string::npos) << message;
    auto* error = launch.engine->FindObject("Error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->ActiveInHierarchy());
    EXPECT_EQ(error->GetComponent<engine::Text>()->text(), message);
    EXPECT_EQ(testing_support::ReadText(data / "state.json/keep.txt"), "mine");
    // The trailing dot in the prefix passes over state.json itself and catches siblings such as a
    // "state.json.x" made by moving or copying it aside.
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("state.json.")) << entry.path();
    }
}

// What --scene offers is what a development build registers, but for the
// scenes it refuses with a reason (the castle and the mission).
TEST(GameScenesTest, LaunchSceneNamesAreTheRegisteredScenes) {
    // The flag is static, so its old value is put back for later tests. It needs to be on only
    // while the scenes are registered.
    const bool dev = engine::Application::isDevelopmentBuild();
    engine::Application::SetDevelopmentBuild(true);
    engine::Engine engine;
    RegisterGameScenes(engine);
    engine::Application::SetDevelopmentBuild(dev);
    std::vector<std::string> offered = LaunchSceneNames();
    for (const auto& name : offered) EXPECT_FALSE(SceneLaunchRefusal(name)) << name;
    std::vector<std::string> refused;
    for (const auto& name : engine.SceneNames()) {
        if (SceneLaunchRefusal(name)) refused.push_back(name);
    }
    EXPECT_EQ(refused,
              (std::vector<std::string>{std::string(SceneNames::CastleScene), std::string(SceneNames::MissionScene)}));
    // Offered and refused names together must equal the registered ones. Sorting lines them up
    // with the engine's list, and comparing whole vectors also catches a name offered twice.
    offered.insert(offered.end(), refused.begin(), refused.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, engine.SceneNames());
}

}  // namespace
}  // namespace velmora
