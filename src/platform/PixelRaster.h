#pragma once
// Drawing straight into 32-bit ARGB pixels, for the software renderer. SDL's
// own paths are several times slower here: textured triangles go pixel by
// pixel through generic code, and a tinted stretched blit goes through a
// temporary surface. These keep SDL's picture: pixel-centre bilinear
// stretching as SDL_SoftStretchLinear, and straight-alpha blending as
// SDL_BLENDMODE_BLEND (colour = src·a + dst·(1−a), alpha = a + dst·(1−a)).

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <SDL.h>

#include "engine/Math.h"

namespace velmora {

// Pixels being drawn into: ARGB8888, rows `stride` pixels apart.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    SDL_Rect clip{0, 0, 0, 0};  // drawing stays inside (and inside the target)
};

// Pixels drawn from: ARGB8888, straight alpha.
struct Bitmap {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    bool opaque = false;   // no alpha below 255
    std::uint64_t id = 0;  // names these pixels, for caches of copies made from them

    // A bitmap over a surface's pixels (which must be ARGB8888), with a fresh id.
    static Bitmap Of(const SDL_Surface* surface);
};

// A colour (no texture) or a bitmap's colour and alpha multiplied by it.
using Tint = SDL_Color;

// A rectangle (x, y, w, h as SDL's renderer rounds them) filled with the colour, blended.
void FillRect(const PixelTarget& target, SDL_Rect rect, Tint color);

// A part of a bitmap drawn over `dst`: copied when the sizes agree, otherwise
// stretched bilinearly; flipped, tinted and blended.
void DrawBitmap(const PixelTarget& target, const Bitmap& image, SDL_Rect src, SDL_Rect dst, SDL_RendererFlip flip,
                Tint tint);

// The part `src` stretched to w × h (flipped) into `out` (w × h pixels), as DrawBitmap stretches it.
void Stretch(const Bitmap& image, SDL_Rect src, SDL_RendererFlip flip, int w, int h, std::uint32_t* out);

// A parallelogram over screen corners (bottom-left, top-left, top-right,
// bottom-right), the bitmap mapped on it through the corners' texture
// positions (in the bitmap's pixels, y down) and sampled bilinearly; without a
// bitmap, a flat colour. Covers the pixels whose centres are inside. False,
// drawing nothing, when the corners are not a parallelogram.
bool DrawQuad(const PixelTarget& target, const Bitmap* image, const std::array<engine::Vec2, 4>& corners,
              const std::array<engine::Vec2, 4>& texels, Tint tint);

// Copies of bitmaps already stretched to the size they are drawn at, so a
// frame drawing a sprite at the size of the frames before blits it plainly.
// A few sizes per bitmap part: a copy is made once a size has been drawn in
// three frames running, and dropped when other sizes push it out or it goes
// undrawn for a while; no copy is made over the memory budget.
class StretchCache {
public:
    static constexpr std::int64_t kUnusedFrames = 60;
    static constexpr std::size_t kBudgetBytes = 64u << 20;

    // The stretched copy, or null while there is none (draw it stretching).
    const Bitmap* Find(const Bitmap& image, SDL_Rect src, SDL_RendererFlip flip, int w, int h);
    void EndFrame();
    std::size_t CopyCount() const;

private:
    struct Key {
        std::uint64_t id;
        int sx, sy, sw, sh, flip;
        auto operator<=>(const Key&) const = default;
    };
    struct Slot {
        std::vector<std::uint32_t> pixels;
        Bitmap bitmap;
        int w = 0, h = 0;
        std::int64_t lastUsed = -(1 << 30);
        int streak = 0;
    };
    // Fixed slots: a size that changes every frame allocates nothing.
    struct Entry {
        std::array<Slot, 4> slots;
        std::int64_t lastUsed = 0;
    };
    void Drop(Slot& slot);

    std::map<Key, Entry> _entries;
    std::size_t _bytes = 0;
    std::int64_t _frame = 0;
};

}  // namespace velmora
