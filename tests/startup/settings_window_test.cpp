// The settings in the running game: each toggle of the settings window acts at
// once (effects muted, music stopped, language switched with the shown texts,
// full screen asked of the window), F11, and the window's size remembered.

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "app/AudioState.h"
#include "app/MusicState.h"
#include "app/SceneChanger.h"
#include "app/SpeechState.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/PlatformWindow.h"
#include "engine/Text.h"
#include "game_launch.h"
#include "platform/standins/NotificationSdk.h"
#include "progress/DataState.h"
#include "progress/GameSettings.h"
#include "startup/GameScenes.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using engine::SystemLanguage;

class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest() {
        engine::Application::SetPersistentDataPath(data.path());
        engine::Application::SetSystemLanguage(SystemLanguage::English);
        engine::Application::ResetQuit();
        const char* assets = std::getenv("VELMORA_ASSETS");
        engine::Assets::SetRoot(assets ? assets : VELMORA_SOURCE_DIR "/assets");
        // The sounds are made at build time.
        engine::Assets::AddSearchRoot(VELMORA_BINARY_DIR "/generated-assets");
        // A player who has won the first mission: the start-up opens the castle.
        data.Write("state.json", R"({"language":"English","missions":{"k1m0p":{"isCompleted":true}}})");
    }
    ~SettingsWindowTest() override {
        engine.reset();
        engine::PlatformWindow::Reset();
        NotificationSdk::SetCurrent(nullptr);
        GameSettings::Reset();
    }

    // A fresh start of the program, with a fresh window.
    void Launch() {
        engine::PlatformWindow::Reset();
        engine::PlatformWindow::SetHandler([this](bool on) { requests.push_back(on); });
        engine.reset();  // the old run ends before the new one starts
        engine = StartTheGame();
        Frames(3);
        ASSERT_EQ(engine->ActiveSceneName(), "CastleScene");
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame();
            engine->Frame();
        }
    }
    void Click(std::string_view name) {
        engine::SceneObject* object = engine->FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        button->onClick.Invoke();
        Frames(1);
    }
    std::string TextOf(std::string_view name) {
        engine::SceneObject* object = engine->FindObject(name);
        if (!object) return "<none>";
        auto* text = object->GetComponentInChildren<engine::Text>(true);
        return text ? text->text() : "<no text>";
    }

    testing_support::TempDir data{"velmora-settings-window"};
    engine::RecordingAudioBackend audio;
    engine::ScopedAudioBackend scopedAudio{audio};
    std::vector<bool> requests;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(SettingsWindowTest, EveryToggleActsAtOnceAndIsKept) {
    Launch();
    Click("SettingsButton");
    Frames(20);
    EXPECT_EQ(TextOf("settings/sound"), "On");
    EXPECT_FALSE(engine->FindObject("settings/sound/note")->ActiveSelf()) << "a sound device: no note";

    // Effects: muted at once, the progress's own flag follows.
    audio.Clear();
    AudioState::PlaySound(SoundType::Purchase);
    ASSERT_EQ(audio.OneShots().size(), 1u) << "the effects are there to be muted";
    audio.Clear();
    Click("settings/sound");
    EXPECT_EQ(TextOf("settings/sound"), "Off");
    AudioState::PlaySound(SoundType::Purchase);
    EXPECT_TRUE(audio.OneShots().empty());
    EXPECT_FALSE(DataState::Data().sound);

    // Music: the castle's track (started as the scene switcher would) stops.
    SceneChanger::Instance()->musicState->PlayCastleOst();
    ASSERT_TRUE(audio.CurrentMusic());
    Click("settings/music");
    EXPECT_FALSE(audio.CurrentMusic());
    Click("settings/music");
    EXPECT_EQ(audio.CurrentMusic(), "Sounds/Music/castle_ost") << "on again: the track comes back";

    // Reading aloud stops at once; full screen is asked of the window.
    EXPECT_TRUE(SpeechState::IsEnabled());
    Click("settings/speech");
    EXPECT_FALSE(GameSettings::Speech());
    EXPECT_FALSE(SpeechState::IsEnabled()) << "the speech service follows the setting";
    Click("settings/fullscreen");
    EXPECT_EQ(requests, std::vector<bool>{true});
    EXPECT_EQ(TextOf("settings/fullscreen"), "On");

    // Language: stored, applied, and the castle's and the window's texts switch.
    EXPECT_EQ(TextOf("MapButton"), "Missions");
    Click("settings/language");
    EXPECT_EQ(DataState::Language(), SystemLanguage::Russian);
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Russian");
    EXPECT_EQ(TextOf("MapButton"), engine::Localization::Translate("castle_missions"));
    EXPECT_NE(TextOf("MapButton"), "Missions");
    EXPECT_EQ(TextOf("settings/language"), "Русский");
    EXPECT_EQ(TextOf("settings/sound"), "Выкл.");

    // The next run starts with all of it.
    engine.reset();
    requests.clear();
    Launch();
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Russian");
    EXPECT_EQ(requests, std::vector<bool>{true}) << "full screen again at start";
    audio.Clear();
    AudioState::PlaySound(SoundType::Purchase);
    EXPECT_TRUE(audio.OneShots().empty());
    EXPECT_FALSE(GameSettings::Speech());
}

TEST_F(SettingsWindowTest, WithoutASoundDeviceTheSoundRowSaysSoInEitherLanguage) {
    audio.hasDevice = false;
    Launch();
    Click("SettingsButton");
    Frames(20);
    engine::SceneObject* note = engine->FindObject("settings/sound/note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->ActiveInHierarchy());
    EXPECT_EQ(TextOf("settings/sound/note"), "No sound device");
    EXPECT_EQ(TextOf("settings/sound"), "On") << "the setting itself is still shown";
    Click("settings/language");
    EXPECT_EQ(TextOf("settings/sound/note"), "Нет звукового устройства");
    Click("settings/sound");
    EXPECT_EQ(TextOf("settings/sound"), "Выкл.") << "and still kept";
    EXPECT_FALSE(DataState::Data().sound);
}

TEST_F(SettingsWindowTest, TheExitDialogHandsOverToTheSettingsWindow) {
    Launch();
    engine::Input::BeginFrame();
    engine::Input::FeedKeyDown(engine::Key::Escape);
    engine->Frame();
    Frames(20);
    Click("DialogSettingsButton");
    Frames(30);
    EXPECT_EQ(engine->FindObject("ExitWindow"), nullptr) << "one window at a time";
    ASSERT_NE(engine->FindObject("SettingsWindow"), nullptr);
    engine::Input::BeginFrame();
    engine::Input::FeedKeyDown(engine::Key::Escape);
    engine->Frame();
    Frames(30);
    EXPECT_EQ(engine->FindObject("SettingsWindow"), nullptr) << "the back key closes it";
}

TEST_F(SettingsWindowTest, F11FlipsFullScreenAndTheSettingFollows) {
    Launch();
    for (bool expected : {true, false}) {
        engine::Input::BeginFrame();
        engine::Input::FeedKeyDown(engine::Key::F11);
        engine->Frame();
        EXPECT_EQ(GameSettings::FullScreen(), expected);
        EXPECT_EQ(requests.back(), expected);
    }
}

TEST_F(SettingsWindowTest, TheWindowsSizeIsWrittenOnceItHasSettled) {
    Launch();
    EXPECT_FALSE(GameSettings::Window());
    // A drag of the window's edge: many sizes, one write.
    const auto writes = GameSettings::WriteCount();
    for (int w = 600; w <= 700; w += 20) {
        engine::PlatformWindow::ReportWindowedSize({w, 1000});
        Frames(2);
    }
    EXPECT_FALSE(GameSettings::Window());
    Frames(40);
    EXPECT_EQ(GameSettings::Window(), (WindowSize{700, 1000}));
    EXPECT_EQ(GameSettings::WriteCount(), writes + 1);

    // A size reported just before the end of the run is written too.
    engine::PlatformWindow::ReportWindowedSize({640, 900});
    Frames(1);
    engine.reset();
    GameSettings::Reset();
    EXPECT_EQ(GameSettings::Window(), (WindowSize{640, 900}));
}

}  // namespace
}  // namespace velmora
