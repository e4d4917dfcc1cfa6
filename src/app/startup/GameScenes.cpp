#include "app/startup/GameScenes.h"

#include "engine/Application.h"
#include "platform/Gallery.h"

namespace velmora {

void RegisterGameScenes(engine::Engine& engine) {
    // The game's scenes arrive with the start-up sequence; until then one empty scene.
    engine.RegisterScene("Empty", [] {});
    if (engine::Application::isDevelopmentBuild()) RegisterGalleryScene(engine);
}

std::string FirstSceneName() { return "Empty"; }

}  // namespace velmora
