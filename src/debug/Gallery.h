#pragma once
// The development gallery ("velmora --dev --scene gallery"): one scene that
// shows every widget of the engine, for eyes and for scripts. Object names
// are stable so scripts can click and check them ("ClickButton",
// "ClickCount", "SwipeCard", "CardState", …).

#include "engine/Engine.h"

namespace velmora {

inline constexpr const char* kGallerySceneName = "gallery";

void BuildGalleryScene();
// Registers the scene under kGallerySceneName.
void RegisterGalleryScene(engine::Engine& engine);

}  // namespace velmora
