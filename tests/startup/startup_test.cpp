/*
 * Starts the app on a temporary data folder and checks which scene, language, mission or error
 * message comes out. Launch sets up process-wide state, registers the scenes and loads the first
 * one; the tests then step it by frames and read the outcome from static classes such as
 * DataState, GameManager and SceneChanger. A second Launch on the same folder plays the part of a
 * restart: the constructor resets the statics, so what carries over comes from the files. A last
 * test, without the fixture, compares the scenes offered at launch with the registered ones.
 */
#include <algorithm>
#include <cstdlib>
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
#include "engine/Text.h"
#include "platform/standins/AdsSdk.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/AttributionSdk.h"
#include "platform/standins/CloudAnalyticsSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "platform/standins/NotificationSdk.h"
#include "platform/standins/SocialEventsSdk.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "startup/GameScenes.h"
#include "startup/Preloader.h"
#include "startup/platform_sdks.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using engine::SystemLanguage;

// One start of the app with the shipped assets on a data folder.
class Launch {
public:
    // The paths, the language and the resets come before LoadSceneNow, so the first scene finds
    // them in place. Without the resets a second Launch in the same process would start with what
    // the first one left in the static classes.
    Launch(const std::filesystem::path& data, SystemLanguage device) {
        engine::Application::SetPersistentDataPath(data);
        engine::Application::SetSystemLanguage(device);
        engine::Application::ResetQuit();
        const char* assets = std::getenv("VELMORA_ASSETS");
        // A variable that is set but empty is not null, so it still replaces the default root.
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

    // Sharing its name with the namespace is harmless: before :: the compiler looks up namespaces
    // and types, not data members.
    std::unique_ptr<engine::Engine> engine;
};

class StartupTest : public ::testing::Test {
protected:
    // Runs after the test body, when its Launch objects are already destroyed, and before the data
    // member removes the folder.
    void TearDown() override { ResetPlatformSdks(); }
    testing_support::TempDir data{"velmora-startup"};
};

TEST_F(StartupTest, EverySceneTheSettingsMayNameIsRegistered) {
    Launch launch(data.path(), SystemLanguage::English);
    // Registration happens in the constructor, so no frame is needed before asking for the scenes.
    for (std::string_view name : SceneNames::All()) EXPECT_TRUE(launch.engine->HasScene(name)) << name;
    EXPECT_TRUE(SceneNames::IsGameScene(FirstSceneName()));
}

TEST_F(StartupTest, FirstLaunchStoresTheLanguageAndStartsTheFirstMission) {
    Launch launch(data.path(), SystemLanguage::Ukrainian);
    // Two frames are enough for the preloader to store the language and choose the mission. The
    // scene change is then recorded in currentScene, while the active scene is checked only after
    // 60 more frames.
    launch.Frames(2);
    EXPECT_EQ(DataState::Language(), SystemLanguage::Russian) << "Ukrainian falls back to Russian";
    EXPECT_TRUE(std::filesystem::exists(data / "state.json"));
    ASSERT_NE(GameManager::currentMission, nullptr);
    EXPECT_EQ(GameManager::currentMission->name, "k1m0p");
    EXPECT_EQ(SceneChanger::currentScene, SceneType::mission);
    launch.Frames(60);
    EXPECT_EQ(launch.Scene(), "MissionScene");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Russian");
}

TEST_F(StartupTest, AfterTheFirstMissionIsWonTheCastleOpensDirectly) {
    {
        // The inner block destroys the first engine before the second start, so the two do not
        // overlap.
        Launch first(data.path(), SystemLanguage::German);
        first.Frames(2);
        // The win has to reach the second start through the data folder, because the next Launch
        // resets DataState.
        DataState::WinMission("k1m0p");
    }
    Launch second(data.path(), SystemLanguage::German);
    second.Frames(2);
    EXPECT_EQ(second.Scene(), "CastleScene") << "no fade: loaded in the frame the preloader starts";
    EXPECT_TRUE(SceneChanger::PendingSceneName().empty());
}

TEST_F(StartupTest, TheStoredLanguageWinsOverANewDeviceLanguage) {
    {
        Launch first(data.path(), SystemLanguage::German);
        first.Frames(2);
        EXPECT_EQ(DataState::Language(), SystemLanguage::English) << "German is not shipped: the default";
    }
    // The device now reports Russian, which is shipped and would be chosen on a fresh folder;
    // English can therefore only come from the stored progress.
    Launch second(data.path(), SystemLanguage::Russian);
    second.Frames(2);
    EXPECT_EQ(DataState::Language(), SystemLanguage::English);
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "English");
    ASSERT_NE(GameManager::currentMission, nullptr);
    // The English title shows that the mission texts follow the stored language too, not just the
    // setting.
    EXPECT_EQ(GameManager::currentMission->missionName, "The First Day of Darkness");
}

TEST_F(StartupTest, AStoredLanguageThatIsNoLongerValidIsChosenAgain) {
    {
        Launch first(data.path(), SystemLanguage::English);
        first.Frames(2);
    }
    std::string text = testing_support::ReadText(data / "state.json");
    auto at = text.find("\"language\":\"English\"");
    // Stops here if the text is absent, since replace at npos would throw. The search needs the
    // exact spelling, with no space after the colon.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("\"language\":\"English\"").size(), "\"language\":\"Klingon\"");
    data.Write("state.json", text);

    // The device language differs from the one first stored, so Russian in the end proves a new
    // choice and not a return to English.
    Launch second(data.path(), SystemLanguage::Russian);
    second.Frames(2);
    EXPECT_EQ(DataState::Language(), SystemLanguage::Russian);
}

TEST_F(StartupTest, AStepThatFailsKeepsThePreloaderOnScreenWithItsMessage) {
    // A progress folder that is a file: loading the progress cannot work.
    testing_support::TempDir assets{"velmora-broken-assets"};
    // The target folder exists already, so the contents of the shipped assets land directly in it.
    // The data folder stays usable: what breaks this start is the mission table rewritten next.
    std::filesystem::copy(VELMORA_SOURCE_DIR "/assets", assets.path(), std::filesystem::copy_options::recursive);
    assets.Write("Content/Tables/missions.csv",
                 "missionName,missionDeckID\nk1m0p,k1m0p\n");  // lacks the mission columns
    // Must be set before Launch, whose constructor reads it to choose the asset root.
    setenv("VELMORA_ASSETS", assets.path().c_str(), 1);
    Launch launch(data.path(), SystemLanguage::English);
    launch.Frames(30);
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and the
    // variable would reach later tests.
    unsetenv("VELMORA_ASSETS");
    EXPECT_EQ(launch.Scene(), "Preloader");
    ASSERT_TRUE(engine::Application::FatalError().has_value());
    // Where the problem is, as the content check names it, and how to see every problem.
    const std::string& message = *engine::Application::FatalError();
    EXPECT_NE(message.find("Content/Tables/missions.csv:"), std::string::npos) << message;
    // BonusDeckID is one of the columns missing from the two-column header written above.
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
    // Looks for copies or leftovers beside the progress path. The dot at the end of the prefix
    // keeps the state.json folder itself from matching.
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("state.json.")) << entry.path();
    }
}

// What --scene offers is what a development build registers, but for the
// scenes it refuses with a reason (the castle and the mission).
TEST(GameScenesTest, LaunchSceneNamesAreTheRegisteredScenes) {
    // The flag is process-wide, so the old value is kept and put back. Registration has to run
    // while it is true, as the comparison is with a development build.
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
    // Offered and refused names together must give the registered list exactly, so a missing,
    // extra or repeated name fails. Only this side is sorted, which means SceneNames has to return
    // its names in ascending order.
    offered.insert(offered.end(), refused.begin(), refused.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, engine.SceneNames());
}

}  // namespace
}  // namespace velmora
