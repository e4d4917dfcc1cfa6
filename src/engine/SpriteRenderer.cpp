/*
 * Tracks which sprite renderers are enabled, one list per engine, and turns that list into a
 * sorted drawing list on request. The list holds plain pointers, so each entry added on enable
 * depends on the matching erase on disable.
 */
#include "engine/SpriteRenderer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace engine {
namespace {
// An engine's enabled renderers.
struct EnabledRenderers {
    std::vector<SpriteRenderer*> renderers;
};

std::vector<SpriteRenderer*>& RenderersOf(Engine& engine) {
    return engine.context().Get<EnabledRenderers>().renderers;
}
}  // namespace

void SpriteRenderer::OnEnable() {
    RenderersOf(Owner().engine()).push_back(this);
}
void SpriteRenderer::OnDisable() {
    std::erase(RenderersOf(Owner().engine()), this);
}

void SpriteRenderer::CollectInOrder(std::vector<SpriteRenderer*>& out) {
    out.clear();
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    for (SpriteRenderer* sr : RenderersOf(*engine)) {
        if (sr->IsActiveAndEnabled()) out.push_back(sr);
    }
    // The list is in order of enabling, so ties on sortingOrder fall to InstanceId; re-enabling a
    // renderer does not move it in front of its equals.
    std::sort(out.begin(), out.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->InstanceId() < b->InstanceId();
    });
}

// A drawn size of (4, 2) gives local corners at ±2 and ±1 around the centre.
std::array<Vec2, 4> SpriteRenderer::WorldCorners(Vec2 drawnSize) const {
    Vec2 h = drawnSize / 2;
    const SceneObject& o = Owner();
    return {o.LocalToWorld({-h.x, -h.y}), o.LocalToWorld({-h.x, h.y}), o.LocalToWorld({h.x, h.y}),
            o.LocalToWorld({h.x, -h.y})};
}

}  // namespace engine
