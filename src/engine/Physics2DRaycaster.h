#pragma once
// Lets the event system hit world objects with 2D colliders (put it on the
// camera), so world sprites get the same pointer down, click and drag
// handlers as interface elements, and an interface element over a sprite
// takes the pointer first. Hits are not interface hits for IsPointerOverUI.

#include <vector>

#include "engine/Component.h"
#include "engine/EventSystem.h"

namespace engine {

class Physics2DRaycaster : public Component, public Raycaster {
public:
    void Raycast(Vec2 screenPixel, std::vector<RaycastResult>& out) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _added = false;
};

}  // namespace engine
