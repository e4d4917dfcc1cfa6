#pragma once
// The swipe card on its own ("velmora --dev --scene SwipeCardStage"): the
// cards of the first mission, one after another, on the mission background.
// Drag a card or use Left/Right (A/D) and Enter; a new card comes after every
// throw. Lines under the card say which answer was taken ("LastChoice") and
// which parameters are lit ("Highlights"), for eyes and for scripts.
// Texts follow the system language (Russian, else English).

#include "engine/Engine.h"

namespace velmora {

inline constexpr const char* kSwipeCardSceneName = "SwipeCardStage";

void BuildSwipeCardScene();
// Registers the scene under kSwipeCardSceneName.
void RegisterSwipeCardScene(engine::Engine& engine);

}  // namespace velmora
