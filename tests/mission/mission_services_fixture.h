#pragma once
// The objects a mission scene finds kept across scenes, made as start-up makes
// them: the catalog over the given content, the rules service, scene switching
// (castle and mission), rewarded videos and the sound player.

#include <string>

#include "app/AudioState.h"
#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/ContentSource.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "rules/GameManager.h"
#include "services/AdvertisingState.h"

namespace velmora::testing {

inline engine::SceneObject& KeepAcrossScenes(engine::Engine& engine, const char* name) {
    auto& object = engine.CreateObject(name);
    engine.KeepAcrossScenes(object);
    return object;
}

// Returns the sound player, for tests that give it clips.
inline AudioState& KeepMissionServices(engine::Engine& engine, ContentSource content) {
    KeepAcrossScenes(engine, "Catalog").AddComponent<CardModel>().contentSource = std::move(content);
    KeepAcrossScenes(engine, "GameManager").AddComponent<GameManager>();
    auto& changer = KeepAcrossScenes(engine, "SceneChanger").AddComponent<SceneChanger>();
    changer.sceneNames = {{SceneType::castle, "CastleScene"}, {SceneType::mission, "MissionScene"}};
    auto& advertising = KeepAcrossScenes(engine, "Advertising").AddComponent<AdvertisingState>();
    advertising.sdkKey = std::string(86, 'K');
    advertising.adUnitId = "c78a8a08d83542f1";
    auto& audioObject = KeepAcrossScenes(engine, "Audio");
    auto& source = audioObject.AddComponent<engine::AudioSource>();
    auto& sounds = audioObject.AddComponent<AudioState>();
    sounds.soundsSource = engine::Ref<engine::AudioSource>(&source);
    return sounds;
}

}  // namespace velmora::testing
