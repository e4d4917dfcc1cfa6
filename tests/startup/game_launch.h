#pragma once
// A fresh start of the program, as main makes it, on the data folder and
// assets already set, after the caller ended any earlier run (its engine
// destroyed): the stores forgotten, a recording reminder stand-in, a
// new engine with the game's scenes and the first scene loaded. The caller runs
// the frames.

#include <memory>

#include "app/SceneChanger.h"
#include "content/GameConfig.h"
#include "engine/Engine.h"
#include "platform/standins/NotificationSdk.h"
#include "progress/DataState.h"
#include "progress/GameSettings.h"
#include "startup/GameScenes.h"

namespace velmora {

inline std::unique_ptr<engine::Engine> StartTheGame() {
    DataState::Reset();
    GameSettings::Reset();
    GameConfig::Reset();
    NotificationSdk::SetCurrent(std::make_shared<RecordingNotificationSdk>());
    SceneChanger::currentScene = SceneType::preloader;
    auto engine = std::make_unique<engine::Engine>();
    RegisterGameScenes(*engine);
    engine->LoadSceneNow(FirstSceneName());
    return engine;
}

}  // namespace velmora
