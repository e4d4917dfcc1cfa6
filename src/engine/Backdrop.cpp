/*
 * Sizes and centres a background picture so that it covers the screen's column, then lines up
 * mirrored copies to both sides until the window is covered. Place runs at start and on every
 * update. The geometry is redone only when the measurements in Placed differ from the last ones
 * used, while sprite and colour are compared with the picture's each time.
 */
#include "engine/Backdrop.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

namespace engine {

void Backdrop::Place() {
    auto* picture = GetComponent<Image>();
    const Canvas* canvas = Canvas::RootCanvasOf(Owner());
    // Written as a negated comparison so that a NaN ratio is refused along with zero and negative
    // ones.
    if (!picture || !canvas || !(aspectRatio > 0)) return;
    const Placed now{Screen::windowWidth(), Screen::windowHeight(), Screen::width(),       Screen::height(),
                     Screen::offsetX(),     Screen::offsetY(),      canvas->scaleFactor(), aspectRatio};
    if (now != _placed && now.scale > 0) {
        _placed = now;
        // The column in the canvas's units, and its middle against the window's.
        const float s = now.scale;
        const Vec2 column{static_cast<float>(now.width) / s, static_cast<float>(now.height) / s};
        // Screen offsets grow downwards and canvas units upwards, hence the opposite signs of the
        // two offsets. A column of 800 at offset 560 in a window of 1920 gives 560 + (800 - 1920)
        // / 2 = 0, already centred.
        const Vec2 middle{
            (static_cast<float>(now.offsetX) + static_cast<float>(now.width - now.windowWidth) / 2) / s,
            (static_cast<float>(now.windowHeight - now.height) / 2 - static_cast<float>(now.offsetY)) / s};
        // Takes the full height if that is wide enough, else the full width. With a ratio of 1.5,
        // a 400 by 800 column gives 1200 by 800, and a 1500 by 800 one gives 1500 by 1000.
        const Vec2 size = column.y * aspectRatio >= column.x ? Vec2{column.y * aspectRatio, column.y}
                                                             : Vec2{column.x, column.x / aspectRatio};
        RectTransform& rect = RectTransform::Of(Owner());
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(middle);

        // Neighbours overlap by two pixels: a picture's soft edge then lies over its neighbour, not the
        // dark behind. Enough copies on each side to reach the window's edges.
        const float pitch = std::max(size.x - 2 / s, size.x / 2);
        const float band = (static_cast<float>(now.windowWidth) / s - size.x) / 2 + std::fabs(middle.x);
        // A 1920 window at scale 1 with a centred picture 800 wide leaves a band of 560; at a
        // pitch of 798 that takes one copy per side.
        const std::size_t perSide = band > 0 ? static_cast<std::size_t>(std::ceil(band / pitch)) : 0;
        while (_copies.size() > perSide * 2) {
            if (Image* copy = _copies.back().Get()) Destroy(&copy->Owner());
            _copies.pop_back();
        }
        while (_copies.size() < perSide * 2) {
            RectTransform& copy = CreateUIObject("BackdropCopy", &Owner());
            Image& image = copy.Owner().AddComponent<Image>();
            image.SetRaycastTarget(false);
            _copies.emplace_back(&image);
        }
        for (std::size_t i = 0; i < _copies.size(); ++i) {
            Image* copy = _copies[i].Get();
            if (!copy) continue;
            // Indices 0 and 1 are step 1 right and left, 2 and 3 are step 2. Odd steps are
            // mirrored, so each copy meets its neighbour at the same edge of the picture.
            const int step = static_cast<int>(i / 2) + 1;
            RectTransform& at = RectTransform::Of(copy->Owner());
            at.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            at.SetPivot({0.5f, 0.5f});
            at.SetSizeDelta(size);
            at.SetAnchoredPosition({(i % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(step) * pitch, 0});
            copy->SetFlipX(step % 2 == 1);
        }
    }
    for (const Ref<Image>& ref : _copies) {
        Image* copy = ref.Get();
        if (!copy) continue;
        if (copy->sprite() != picture->sprite()) copy->SetSprite(picture->sprite());
        if (copy->color() != picture->color()) copy->SetColor(picture->color());
    }
}

}  // namespace engine
