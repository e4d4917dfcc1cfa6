#pragma once
// A sprite drawn in the world, through the main camera. Drawn in ascending
// sortingOrder, then by creation order; the pivot is the sprite's centre.

#include <array>
#include <memory>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    // Size in world units before the object's scale; (0, 0) draws the image's
    // own pixel size at one world unit per pixel.
    Vec2 size{0, 0};
    bool flipX = false;
    bool flipY = false;

    // The four corners in world space (bottom-left, top-left, top-right,
    // bottom-right, as interface draw items have them) for a drawn size; the renderer passes the image's size when
    // `size` is zero.
    std::array<Vec2, 4> WorldCorners(Vec2 drawnSize) const;

    // The running engine's active, enabled renderers in drawing order (the
    // vector is reused: nothing is allocated once it has grown).
    static void CollectInOrder(std::vector<SpriteRenderer*>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
