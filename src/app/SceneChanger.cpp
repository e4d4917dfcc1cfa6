#include "app/SceneChanger.h"

#include <stdexcept>

#include "app/MusicState.h"
#include "app/UiBuilder.h"
#include "content/ContentError.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"

namespace velmora {

engine::Ref<SceneChanger> SceneChanger::_instance;
std::string SceneChanger::_sceneName;
SceneType SceneChanger::currentScene = SceneType::preloader;
const int SceneChanger::FadeOut = engine::Animator::StringToHash("Fade Out");
const int SceneChanger::FadeIn = engine::Animator::StringToHash("Fade In");

void SceneChanger::OnCreate() {
    if (!engine::ClaimInstance(*this, _instance)) return;
    if (animator) {
        _fadeListener = animator->AddEventListener("OnFadeComplete", [this] { OnFadeComplete(); });
    }
}

void SceneChanger::OnDestroy() {
    if (auto* a = animator.Get(); a && _fadeListener) a->RemoveEventListener("OnFadeComplete", _fadeListener);
    if (_instance.Get() == this) _sceneName.clear();  // nobody is left to finish the switch
}

void SceneChanger::FadeToScene(SceneType scene) {
    SceneChanger* live = _instance.Get();
    _sceneName.clear();
    if (live) {
        for (const SceneName& entry : live->sceneNames) {
            if (entry.sceneType == scene) {
                _sceneName = entry.sceneName;
                break;
            }
        }
    }
    if (_sceneName.empty()) throw std::runtime_error("loading incorrect scene");
    currentScene = scene;
    if (auto* a = live->animator.Get()) a->SetTrigger(FadeOut);
}

void SceneChanger::OnFadeComplete() {
    if (!_sceneName.empty()) {
        std::string scene = std::exchange(_sceneName, {});
        engine::LoadScene(scene);
        if (auto* music = musicState.Get()) {
            if (currentScene == SceneType::mission) music->PlayMusicOst();
            if (currentScene == SceneType::castle) music->PlayCastleOst();
        }
        if (auto* a = animator.Get()) a->SetTrigger(FadeIn);
    }
    _sceneName.clear();
}

void SceneChanger::ApplySettings(const nlohmann::ordered_json& section) {
    auto names = section.find("sceneNames");
    if (names == section.end() || !names->is_array()) return;
    sceneNames.clear();
    for (auto& entry : *names) {
        auto type = ParseEnum<SceneType>(entry.value("SceneType", std::string()));
        if (!type) {
            throw ContentError("config/game.json: Scenes: unknown SceneType in " + entry.dump());
        }
        sceneNames.push_back({*type, entry.value("sceneName", std::string())});
    }
}

void SceneChanger::BuildFadeOverlay(float fadeSeconds) {
    using namespace engine;
    auto& canvasObject = Owner();
    ui::MakeScreenCanvas(canvasObject, 10000);  // above every other canvas

    RectTransform& cover = ui::Stretch("Fade", &canvasObject);
    ui::Panel(cover.Owner(), Color::Black());
    CanvasGroup& group = cover.Owner().AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    group.SetBlocksRaycasts(false);

    // The overlay swallows taps while it is visible, never while it is clear.
    auto alpha = [](SceneObject& object, float value) {
        if (auto* g = object.GetComponent<CanvasGroup>()) {
            g->SetAlpha(value);
            g->SetBlocksRaycasts(value > 0.001f);
        }
    };
    auto clip = [&](const char* name, float length, float from, float to) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->length = length;
        c->CustomCurve("Fade", alpha, {{0, from, Ease::Linear}, {length, to, Ease::Linear}});
        return c;
    };
    auto fadeOut = clip("FadeOut", fadeSeconds, 0, 1);
    fadeOut->Event(fadeSeconds, "OnFadeComplete");

    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Fade Out", AnimatorParameterType::Trigger)
        .AddParameter("Fade In", AnimatorParameterType::Trigger)
        .AddState("Clear", clip("Clear", 1, 0, 0))
        .AddState("FadeOut", fadeOut)
        .AddState("Covered", clip("Covered", 1, 1, 1))
        .AddState("FadeIn", clip("FadeIn", fadeSeconds, 1, 0))
        .AddTransition({.from = "", .to = "FadeOut", .conditions = {{"Fade Out", ConditionMode::If, 0}}})
        .AddTransition({.from = "FadeOut", .to = "FadeIn", .conditions = {{"Fade In", ConditionMode::If, 0}},
                        .hasExitTime = true, .exitTime = 1})
        .AddTransition({.from = "FadeOut", .to = "Covered", .conditions = {}, .hasExitTime = true, .exitTime = 1})
        .AddTransition({.from = "Covered", .to = "FadeIn", .conditions = {{"Fade In", ConditionMode::If, 0}}})
        .AddTransition({.from = "FadeIn", .to = "Clear", .conditions = {}, .hasExitTime = true, .exitTime = 1});
    Animator& a = canvasObject.AddComponent<Animator>();
    a.SetController(controller);
    animator = Ref<Animator>(&a);
}

}  // namespace velmora
