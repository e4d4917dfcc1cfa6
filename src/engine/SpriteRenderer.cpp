#include "engine/SpriteRenderer.h"

#include "engine/SceneObject.h"

namespace engine {

std::array<Vec2, 4> SpriteRenderer::WorldCorners(Vec2 drawnSize) const {
    Vec2 h = drawnSize / 2;
    const SceneObject& o = Owner();
    return {o.LocalToWorld({-h.x, -h.y}), o.LocalToWorld({-h.x, h.y}), o.LocalToWorld({h.x, h.y}),
            o.LocalToWorld({h.x, -h.y})};
}

}  // namespace engine
