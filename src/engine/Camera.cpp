#include "engine/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"

namespace engine {

namespace {
// Enabled cameras in the order they were enabled; asked every frame, so kept
// here rather than searched for.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
}
void Camera::OnDisable() {
    std::erase(EnabledCameras(), this);
}

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    Camera* best = nullptr;
    for (Camera* camera : EnabledCameras()) {
        if (&camera->Owner().engine() != engine || !camera->IsActiveAndEnabled()) continue;
        if (!best || camera->depth < best->depth ||
            (camera->depth == best->depth && camera->InstanceId() < best->InstanceId())) {
            best = camera;
        }
    }
    return best;
}

float Camera::aspect() const {
    if (_aspect) return *_aspect;
    int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

float Camera::UnitsPerPixel() const {
    int h = Screen::height();
    return h > 0 ? orthographicSize * 2 / static_cast<float>(h) : 1.0f;
}

// The view's width (2 × size × aspect) spans the screen's width and its height
// the screen's height; with a set aspect the two scales may differ.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 c = Owner().WorldPosition();
    float w = static_cast<float>(std::max(Screen::width(), 1)), h = static_cast<float>(std::max(Screen::height(), 1));
    float ux = orthographicSize * 2 * aspect() / w, uy = orthographicSize * 2 / h;
    return {c.x + (screen.x - w / 2) * ux, c.y + (h / 2 - screen.y) * uy, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 c = Owner().WorldPosition();
    float w = static_cast<float>(std::max(Screen::width(), 1)), h = static_cast<float>(std::max(Screen::height(), 1));
    float ux = orthographicSize * 2 * aspect() / w, uy = orthographicSize * 2 / h;
    return {(world.x - c.x) / ux + w / 2, h / 2 - (world.y - c.y) / uy, world.z};
}

Rect Camera::WorldBounds() const {
    Vec3 c = Owner().WorldPosition();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {c.x - halfW, c.y - halfH, halfW * 2, halfH * 2};
}

}  // namespace engine
