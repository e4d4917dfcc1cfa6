/*
 * Turns a screen position into a world point and reports the colliders under it to the event
 * system, which it joins while enabled.
 */
#include "engine/Physics2DRaycaster.h"

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Physics2D.h"

namespace engine {

void Physics2DRaycaster::Raycast(Vec2 screenPixel, std::vector<RaycastResult>& out) {
    Camera* camera = GetComponent<Camera>();
    // Falls back to the main camera when this object has no active one; with neither, nothing is
    // hit.
    if (!camera || !camera->IsActiveAndEnabled()) camera = Camera::main();
    if (!camera) return;
    Vec2 world = camera->ScreenToWorldPoint({screenPixel.x, screenPixel.y, 0}).xy();
    int depth = 0;
    for (Collider2D* c : Physics2D::OverlapPointAll(world)) {
        RaycastResult hit;
        hit.object = &c->Owner();
        hit.worldPosition = world;
        hit.layer = 1;
        hit.sortingOrder = c->SortingOrder();
        // Counts 0, -1, -2, so the larger depth stays on top.
        hit.depth = depth--;  // already topmost first
        hit.isUI = false;
        out.push_back(hit);
    }
}

void Physics2DRaycaster::OnEnable() {
    EventSystem::Ensure().AddRaycaster(this);
    _added = true;
}

void Physics2DRaycaster::OnDisable() {
    if (!_added) return;
    _added = false;
    if (auto* system = EventSystem::current()) system->RemoveRaycaster(this);
}

}  // namespace engine
