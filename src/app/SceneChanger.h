#pragma once
// Scene switching behind a full-screen fade. A caller names the target by its
// SceneType; the switcher looks the scene's name up, fires the fade-out, loads
// the scene when the fade-out animation reports the screen covered
// (OnFadeComplete), starts the matching music and fires the fade-in.
//
// The screen never stays covered: when the fade-out ends with nothing to load
// (the switch was dropped by a refused request, or its scene is not
// registered), the switcher logs it and fades back in. A request made while
// the fade-in runs waits for it to end and then starts its own fade-out, so
// the new scene is never cut away half-shown; a later waiting request replaces
// an earlier one.
//
// Lives on an object of the preloader scene that survives every load, so the
// overlay stays on screen across the switch. The first instance wins; a later
// copy destroys its own object.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Enums.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace velmora {

class MusicState;

struct SceneName {
    SceneType sceneType = SceneType::preloader;
    std::string sceneName;
};

class SceneChanger : public engine::Component {
public:
    std::vector<SceneName> sceneNames;
    engine::Ref<MusicState> musicState;
    engine::Ref<engine::Animator> animator;

    // The type of the scene most recently requested; preloader until the first request.
    static SceneType currentScene;
    static const int FadeOut;
    static const int FadeIn;

    // Starts a switch; "loading incorrect scene" when the type has no (or an empty) name.
    static void FadeToScene(SceneType scene);
    // Called by the fade-out animation's event once the screen is covered.
    void OnFadeComplete();

    static SceneChanger* Instance() { return _instance.Get(); }
    // Name of the scene waiting to be loaded; empty when no switch is pending.
    static const std::string& PendingSceneName() { return _sceneName; }
    // The request waiting for the fade-in to end, if any.
    static const std::optional<SceneType>& QueuedScene() { return _queued; }
    // Called by the fade-in animation's event once the screen is clear.
    void OnFadeInComplete();

    // Fills sceneNames from the "Scenes" settings ({"sceneNames": [{"SceneType", "sceneName"}]}).
    void ApplySettings(const nlohmann::ordered_json& section);

    // Builds the fade overlay (a canvas above everything, its animator with the
    // triggers "Fade Out" and "Fade In" and the covering event) under this object.
    void BuildFadeOverlay(float fadeSeconds = 0.35f);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static engine::Ref<SceneChanger> _instance;
    static std::string _sceneName;
    static std::optional<SceneType> _queued;
    // Uncovers the screen after a fade-out that loaded nothing.
    void FadeBackIn(const std::string& why);
    engine::Signal<>::Id _fadeListener = 0;
    engine::Signal<>::Id _fadeInListener = 0;
    bool _fadingIn = false;
};

}  // namespace velmora
