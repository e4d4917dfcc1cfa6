#pragma once
// Backdrop: a scene's background picture, on an Image directly under a
// window-filling canvas (Canvas::SetFillWindow). The picture covers the
// screen's column as a picture of aspectRatio would (cut at two edges, never
// stretched), and copies of it, mirrored in turn so that their edges meet,
// cover the bands of the window beside the column: what it shows keeps the
// size it has in the column, whatever the window's shape. The copies follow
// the picture's sprite and colour.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Image;

class Backdrop : public Component {
public:
    // The picture's width / height.
    float aspectRatio = 1;

    // The copies beside the picture, nearest first, right then left at each step.
    std::size_t CopyCount() const { return _copies.size(); }

protected:
    void OnStart() override { Place(); }
    void OnUpdate() override { Place(); }

private:
    void Place();

    struct Placed {
        int windowWidth = 0, windowHeight = 0, width = 0, height = 0, offsetX = 0, offsetY = 0;
        float scale = 0, aspectRatio = 0;
        bool operator==(const Placed&) const = default;
    };
    Placed _placed;
    std::vector<Ref<Image>> _copies;
};

}  // namespace engine
