/*
 * Carries a scene switch through a chain of animator events. FadeToScene stores the target's name
 * and fires the fade-out; that clip's end event loads the scene and fires the fade-in, whose own
 * end event starts a queued request. The pending name, the queue and the current type are static,
 * while the fading-in flag belongs to the instance. OnCreate hooks up the end events only when
 * animator is already set.
 */
#include "app/SceneChanger.h"

#include <stdexcept>

#include "app/MusicState.h"
#include "app/UiBuilder.h"
#include "content/ContentError.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace velmora {

engine::Ref<SceneChanger> SceneChanger::_instance;
std::string SceneChanger::_sceneName;
std::optional<SceneType> SceneChanger::_queued;
SceneType SceneChanger::currentScene = SceneType::preloader;
// Both strings must match the trigger parameters added in BuildFadeOverlay. The states and clips
// are spelled without the space.
const int SceneChanger::FadeOut = engine::Animator::StringToHash("Fade Out");
const int SceneChanger::FadeIn = engine::Animator::StringToHash("Fade In");

void SceneChanger::OnCreate() {
    // A rejected copy leaves before it registers anything, so its listener ids stay 0 and
    // OnDestroy has nothing to remove for it.
    if (!engine::ClaimInstance(*this, _instance)) return;
    if (animator) {
        _fadeListener = animator->AddEventListener("OnFadeComplete", [this] { OnFadeComplete(); });
        _fadeInListener = animator->AddEventListener("OnFadeInComplete", [this] { OnFadeInComplete(); });
    }
}

void SceneChanger::OnDestroy() {
    if (auto* a = animator.Get(); a && _fadeListener) a->RemoveEventListener("OnFadeComplete", _fadeListener);
    if (auto* a = animator.Get(); a && _fadeInListener) a->RemoveEventListener("OnFadeInComplete", _fadeInListener);
    // Only the instance in use may clear the shared state. A rejected copy being destroyed must
    // not drop a switch that the live one is running.
    if (_instance.Get() == this) {
        // Nobody is left to finish the switch.
        _sceneName.clear();
        _queued.reset();
    }
}

void SceneChanger::FadeToScene(SceneType scene) {
    SceneChanger* live = _instance.Get();
    std::string name;
    if (live) {
        for (const SceneName& entry : live->sceneNames) {
            if (entry.sceneType == scene) {
                name = entry.sceneName;
                break;
            }
        }
    }
    // A type without a name is not queued: it falls through to the throw below, even during a
    // fade-in.
    if (live && live->_fadingIn && !name.empty()) {
        // Fading out now would cut the new scene away half-shown.
        engine::Log::Info("Scene switch to '" + name + "' waits for the fade-in");
        currentScene = scene;
        _queued = scene;
        return;
    }
    // Assigned before the check, so a refused request also drops a switch whose fade-out is still
    // running, and OnFadeComplete then finds no name. A valid request during a fade-out replaces
    // the target in the same way: castle followed by mission loads mission.
    _sceneName = std::move(name);
    // Also thrown when no instance is alive, since no name was looked up then. Past this line live
    // cannot be null.
    if (_sceneName.empty()) throw std::runtime_error("loading incorrect scene");
    currentScene = scene;
    if (auto* a = live->animator.Get()) a->SetTrigger(FadeOut);
}

void SceneChanger::OnFadeComplete() {
    if (!_sceneName.empty()) {
        // Emptied before the load, so that a name stored by a request made during LoadScene is not
        // erased afterwards.
        std::string scene = std::exchange(_sceneName, {});
        if (!engine::Engine::Current().HasScene(scene)) {
            FadeBackIn("scene '" + scene + "' is not registered");
            return;
        }
        engine::LoadScene(scene);
        if (auto* music = musicState.Get()) {
            // Scene types other than these two leave the music as it is.
            if (currentScene == SceneType::mission) music->PlayMusicOst();
            if (currentScene == SceneType::castle) music->PlayCastleOst();
        }
        if (auto* a = animator.Get()) {
            a->SetTrigger(FadeIn);
            // Set only together with the trigger. Without an animator no end event would come to
            // clear the flag, and later requests would queue forever.
            _fadingIn = true;
        }
        return;
    }
    // The fade-out covered the screen for a switch that was dropped since.
    if (auto* a = animator.Get(); a && (a->IsInState("FadeOut") || a->IsInState("Covered"))) {
        FadeBackIn("the switch was dropped");
    }
}

void SceneChanger::FadeBackIn(const std::string& why) {
    engine::Log::Error("Nothing to load behind the fade (" + why + "): fading back in");
    if (auto* a = animator.Get()) {
        a->SetTrigger(FadeIn);
        _fadingIn = true;
    }
}

void SceneChanger::OnFadeInComplete() {
    // Must be cleared before FadeToScene runs below, which would otherwise queue the same request
    // again instead of starting it.
    _fadingIn = false;
    if (!_queued) return;
    SceneType scene = *std::exchange(_queued, std::nullopt);
    // The name is looked up afresh, so this can still throw if sceneNames changed during the wait.
    // The caller is an animation event, so the error is logged here.
    try {
        FadeToScene(scene);
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

void SceneChanger::ApplySettings(const nlohmann::ordered_json& section) {
    auto names = section.find("sceneNames");
    // Settings without a sceneNames array keep the present list; an array, even an empty one,
    // replaces it.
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
    // Agrees with what the alpha curve sets at 0, so taps pass through before the first fade as
    // well.
    group.SetBlocksRaycasts(false);

    // The overlay swallows taps while it is visible, never while it is clear.
    auto alpha = [](SceneObject& object, float value) {
        if (auto* g = object.GetComponent<CanvasGroup>()) {
            g->SetAlpha(value);
            g->SetBlocksRaycasts(value > 0.001f);
        }
    };
    // A clip is one straight line from one alpha to another. With the default 0.35 seconds,
    // FadeOut stands at 0.5 after 0.175 seconds.
    auto clip = [&](const char* name, float length, float from, float to) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->length = length;
        c->CustomCurve("Fade", alpha, {{0, from, Ease::Linear}, {length, to, Ease::Linear}});
        return c;
    };
    auto fadeOut = clip("FadeOut", fadeSeconds, 0, 1);
    // Placed at the clip's very end, where alpha reaches 1, so the load happens behind a full
    // cover.
    fadeOut->Event(fadeSeconds, "OnFadeComplete");
    auto fadeIn = clip("FadeIn", fadeSeconds, 1, 0);
    fadeIn->Event(fadeSeconds, "OnFadeInComplete");

    auto controller = std::make_shared<AnimatorController>();
    // FadeOut has two exits, both at its end: one to FadeIn, which needs the "Fade In" trigger,
    // and an unconditional one to Covered, which holds alpha at 1 until that trigger comes.
    // OnFadeComplete tests for these state names, so rename them together.
    controller->AddParameter("Fade Out", AnimatorParameterType::Trigger)
        .AddParameter("Fade In", AnimatorParameterType::Trigger)
        .AddState("Clear", clip("Clear", 1, 0, 0))
        .AddState("FadeOut", fadeOut)
        .AddState("Covered", clip("Covered", 1, 1, 1))
        .AddState("FadeIn", fadeIn)
        .AddTransition({.from = "", .to = "FadeOut", .conditions = {{"Fade Out", ConditionMode::If, 0}}})
        .AddTransition({.from = "FadeOut",
                        .to = "FadeIn",
                        .conditions = {{"Fade In", ConditionMode::If, 0}},
                        .hasExitTime = true,
                        .exitTime = 1})
        .AddTransition({.from = "FadeOut", .to = "Covered", .conditions = {}, .hasExitTime = true, .exitTime = 1})
        .AddTransition({.from = "Covered", .to = "FadeIn", .conditions = {{"Fade In", ConditionMode::If, 0}}})
        .AddTransition({.from = "FadeIn", .to = "Clear", .conditions = {}, .hasExitTime = true, .exitTime = 1});
    Animator& a = canvasObject.AddComponent<Animator>();
    a.SetController(controller);
    animator = Ref<Animator>(&a);
}

}  // namespace velmora
