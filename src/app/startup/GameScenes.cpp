#include "app/startup/GameScenes.h"

namespace velmora {

void RegisterGameScenes(engine::Engine& engine) {
    // The game's scenes arrive with the start-up sequence; until then one empty scene.
    engine.RegisterScene("Empty", [] {});
}

std::string FirstSceneName() { return "Empty"; }

}  // namespace velmora
