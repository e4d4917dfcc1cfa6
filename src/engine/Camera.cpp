/*
 * Keeps a list of enabled cameras for each engine, picks the main one from it, and converts
 * between screen pixels and world units. The conversions share one basis: PixelRect gives the
 * pixels covered, orthographicSize and aspect the world extent shown there, and the owner's world
 * position the centre.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"

namespace engine {

namespace {
// An engine's enabled cameras in the order they were enabled; asked every
// frame, so kept rather than searched for.
struct EnabledCameras {
    std::vector<Camera*> cameras;
};

std::vector<Camera*>& CamerasOf(Engine& engine) {
    return engine.context().Get<EnabledCameras>().cameras;
}
}  // namespace

void Camera::OnEnable() {
    CamerasOf(Owner().engine()).push_back(this);
}
void Camera::OnDisable() {
    std::erase(CamerasOf(Owner().engine()), this);
}

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    Camera* best = nullptr;
    for (Camera* camera : CamerasOf(*engine)) {
        // The list follows the enable and disable hooks; the state is still checked at the time of
        // asking.
        if (!camera->IsActiveAndEnabled()) continue;
        // Equal depths go to the lower instance id, so the order of enabling does not decide.
        if (!best || camera->depth < best->depth ||
            (camera->depth == best->depth && camera->InstanceId() < best->InstanceId())) {
            best = camera;
        }
    }
    return best;
}

Rect Camera::PixelRect() const {
    if (!_fillWindow) return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // The origin is the screen's corner, so the window starts at minus the offset: an offset of
    // 560 puts its left edge at x = -560.
    return {-static_cast<float>(Screen::offsetX()), -static_cast<float>(Screen::offsetY()),
            static_cast<float>(Screen::windowWidth()), static_cast<float>(Screen::windowHeight())};
}

float Camera::aspect() const {
    if (_aspect) return *_aspect;
    Rect view = PixelRect();
    return view.height > 0 ? view.width / view.height : 1.0f;
}

float Camera::UnitsPerPixel() const {
    float h = PixelRect().height;
    return h > 0 ? orthographicSize * 2 / h : 1.0f;
}

// The view's width (2 × size × aspect) spans the pixel rectangle's width and
// its height the rectangle's height; with a set aspect the two scales may differ.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 c = Owner().WorldPosition();
    Rect view = PixelRect();
    // At least one pixel each way, so an empty view does not divide by zero.
    float w = std::max(view.width, 1.0f), h = std::max(view.height, 1.0f);
    // With size 5 and a 1600 by 800 view, both scales are 0.0125. The pixel (1200, 200) then lies
    // 5 units right of the centre and 2.5 above it.
    float ux = orthographicSize * 2 * aspect() / w, uy = orthographicSize * 2 / h;
    return {c.x + (screen.x - view.x - w / 2) * ux, c.y + (view.y + h / 2 - screen.y) * uy, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 c = Owner().WorldPosition();
    Rect view = PixelRect();
    float w = std::max(view.width, 1.0f), h = std::max(view.height, 1.0f);
    float ux = orthographicSize * 2 * aspect() / w, uy = orthographicSize * 2 / h;
    // The exact inverse of ScreenToWorldPoint; both must change together. The z value passes
    // through unchanged.
    return {(world.x - c.x) / ux + view.x + w / 2, view.y + h / 2 - (world.y - c.y) / uy, world.z};
}

Rect Camera::WorldBounds() const {
    Vec3 c = Owner().WorldPosition();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // x and y name the lower left corner, as world y grows upwards.
    return {c.x - halfW, c.y - halfH, halfW * 2, halfH * 2};
}

}  // namespace engine
