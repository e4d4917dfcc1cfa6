#pragma once
// The castle scene as the game builds it, over the rules fixture's catalog
// (missions m1 and m2) and a temporary progress file, the
// game's sound player with recorded effects, the shipped art and simulated
// frames of 1/60 s with pointer and key input. The unlock rules:
//   Barracks ← m1 (general), MagicTower ← m2 (witch), Tavern ← m1 (cat)
// The mission map and the collection are stand-in windows that carry Close;
// the collection records the character it was asked to show.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AudioState.h"
#include "app/UiBuilder.h"
#include "castle/BuildingController.h"
#include "castle/CastleCamera.h"
#include "castle/CastleScene.h"
#include "castle/LiveGameServices.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Tween.h"
#include "progress/DataState.h"
#include "rules/rules_fixture.h"
#include "support/TempDir.h"
#include "windows/WindowBehaviours.h"
#include "windows/WindowTemplates.h"

namespace velmora::testing {

inline const char* kCastleSettings = R"({"Buildings":[
    {"type":"Barracks","missionId":"m1","character":"general"},
    {"type":"MagicTower","missionId":"m2","character":"witch"},
    {"type":"Tavern","missionId":"m1","character":"cat"}]})";

// A full-screen window that takes the pointer, with Close.
inline engine::Template StandInWindow(const std::string& name, WindowServices& services) {
    return [name, &services](engine::SceneObject* parent) -> engine::SceneObject& {
        auto& root = ui::Stretch(name, parent).Owner();
        ui::AddWindowBehaviours(root, services);
        ui::Panel(root, engine::Color::Black());
        return root;
    };
}

class CastleTest : public ::testing::Test {
protected:
    CastleTest() {
        engine::Application::SetPersistentDataPath(dir.path());
        engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        engine::Input::Reset();
        engine::Screen::SetSize(1080, 1920);
        DataState::Reset();
        GameConfig::LoadText(kCastleSettings);
        engine::Localization::SetTerms({{"exit_game_caption", {{"English", "Leave the realm?"}}}});
        engine::Localization::SetCurrentLanguage("English");
        auto& catalog = engine.CreateObject("Catalog");
        engine.KeepAcrossScenes(catalog);
        catalog.AddComponent<CardModel>().contentSource =
            ContentSource::FromTexts(RulesCardTable(), "", "", kRulesMissions, kRulesKingdoms, kRulesCharacters);
        auto& audioObject = engine.CreateObject("Audio");
        engine.KeepAcrossScenes(audioObject);
        auto& source = audioObject.AddComponent<engine::AudioSource>();
        auto& sounds = audioObject.AddComponent<AudioState>();
        sounds.soundsSource = engine::Ref<engine::AudioSource>(&source);
        for (const auto& entry : EnumValues<SoundType>()) {
            std::string name(entry.name);
            sounds.sounds.push_back({entry.value, std::make_shared<engine::AudioClip>(engine::AudioClip{name, name})});
        }
        DataState::Load();
        engine.RegisterScene("CastleScene", [this] {
            CastleController& castle = BuildCastleScene(services);
            castle.missionsTemplate = StandInWindow("MissionMap", services.Windows());
            castle.collectionsTemplate = StandInWindow("Collection", services.Windows());
            castle.displayCharacter = [this](engine::SceneObject&, std::optional<Characters> character) {
                shownCharacters.push_back(character);
            };
        });
    }
    ~CastleTest() override {
        engine::Tweens::KillAll();
        engine::Input::Reset();
        engine::Localization::SetTerms({});
        DataState::Reset();
        GameConfig::Reset();
        AudioState::_instance.Reset();
    }

    // Enters the castle and runs its first frame.
    void Enter() {
        audio.Clear();
        shownCharacters.clear();
        engine.LoadSceneNow("CastleScene");
        Frames(1);
    }
    void Frames(int count, const std::function<void()>& input = {}) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame();
            if (input && i == 0) input();
            engine.Frame();
        }
    }
    void Press(engine::Vec2 p) {
        Frames(1, [p] { engine::Input::FeedPointerDown(p); });
    }
    void MoveTo(engine::Vec2 p) {
        Frames(1, [p] { engine::Input::FeedPointerMove(p); });
    }
    void Release(engine::Vec2 p) {
        Frames(1, [p] { engine::Input::FeedPointerUp(p); });
    }
    void Key(engine::Key key) {
        Frames(1, [key] { engine::Input::FeedKeyDown(key); });
    }
    // A building's middle on the screen, in pixels from the top-left corner.
    static engine::Vec2 OnScreen(BuildingType type) {
        engine::Vec2 at = BuildingPosition(type);
        return engine::Camera::main()->WorldToScreenPoint({at.x, at.y, 0}).xy();
    }
    // Moves the camera as near to the building as the bounds let it.
    static void LookAt(BuildingType type) {
        engine::SceneObject& camera = engine::Camera::main()->Owner();
        auto* movement = camera.GetComponent<CameraMovement>();
        camera.SetWorldPosition(
            movement->Bounded({BuildingPosition(type).x, camera.WorldPosition().y, camera.WorldPosition().z}));
    }
    BuildingSpriteSet& Building(BuildingType type) {
        return *engine.FindObjectOfType<BuildingController>()->GetBuildingSpriteSet(type);
    }
    static bool Shown(const engine::Ref<engine::SpriteRenderer>& sprite) {
        return sprite->Owner().ActiveInHierarchy() && sprite->color.a == 1;
    }
    long Sounds(const std::string& name) const {
        auto sounds = audio.OneShots();
        return std::count(sounds.begin(), sounds.end(), name);
    }
    engine::SceneObject* Active(const char* name) {
        engine::SceneObject* object = engine.FindObject(name);
        return object && object->ActiveInHierarchy() ? object : nullptr;
    }

    testing_support::TempDir dir{"velmora-castle"};
    engine::RecordingAudioBackend audio;
    engine::ScopedAudioBackend scopedAudio{audio};
    // Before the engine: the scene's objects keep a pointer to them.
    LiveGameServices services;
    engine::Engine engine;
    std::vector<std::optional<Characters>> shownCharacters;
};

}  // namespace velmora::testing
