/*
 * Draws a frame in layers: background, sprites, then canvas items with the debug controls slotted
 * in by sorting order. Everything visible becomes a quad of four window-pixel corners, ordered
 * bottom-left, top-left, top-right, bottom-right. When the target surface's pixels can be written
 * directly, quads go through the PixelRaster functions, with SDL as the fallback for shapes those
 * refuse; otherwise SDL draws it all. Rendered text lines, sprites and stretched copies are cached
 * across frames and aged at the end of Draw. OffscreenTarget runs the same renderer over a surface
 * in memory and saves it as a PNG.
 */
#include "platform/Renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"

namespace velmora {
namespace {

using engine::Color;
using engine::Vec2;

SDL_Color ToSdl(Color c) {
    // Clamping keeps the cast within a byte: 0.5 becomes 127.5 and rounds to 128, and 1.7 becomes
    // 255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(engine::Clamp01(v) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

float Longest(const std::array<Vec2, 4>& px) {
    // Sides 0–1 and 1–2 are the quad's height and width, so a 100 × 40 picture gives 100. The
    // sprite cache is told this as the size drawn.
    return std::max(Vec2::Distance(px[0], px[1]), Vec2::Distance(px[1], px[2]));
}

SDL_Surface* DirectTarget(SDL_Surface* s) {
    // Null, which sends all drawing through SDL, unless the pixels are 32-bit ARGB and can be
    // touched without locking.
    return s && s->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(s) ? s : nullptr;
}

}  // namespace

// `target`, when given, must be the surface `renderer` draws into, because both ways of drawing
// can mix within one frame.
Renderer::Renderer(SDL_Renderer* renderer, std::shared_ptr<const FontLibrary> fonts, SDL_Surface* target)
    : _sdl(renderer),
      _target(DirectTarget(target)),
      _direct(_target != nullptr),
      _fonts(std::move(fonts)),
      _sprites(renderer, _target ? SpriteCache::PixelCopy::Keep : SpriteCache::PixelCopy::Drop) {}

Renderer::~Renderer() {
    // The SDL renderer must still be alive here: destroying it takes its textures with it, and
    // these would then be freed twice.
    for (auto& [key, entry] : _texts) Free(entry);
}

void Renderer::Draw() {
    // The screen is a column of the window (the whole of it unless the window is wide).
    _offset = {static_cast<float>(engine::Screen::offsetX()), static_cast<float>(engine::Screen::offsetY())};
    _column = {engine::Screen::offsetX(), engine::Screen::offsetY(), engine::Screen::width(), engine::Screen::height()};
    // An offset means the column leaves bands of window beside it, which ordinary content must be
    // clipped out of.
    _banded = _offset.x != 0 || _offset.y != 0;
    engine::Camera* camera = engine::Camera::main();
    SDL_Color clear = ToSdl(camera ? camera->backgroundColor : Color::Black());
    if (_direct) {
        // Taken anew each frame. SDL's pitch is in bytes and the stride in pixels: 2160 bytes are
        // 540 pixels.
        _pixels = {static_cast<std::uint32_t*>(_target->pixels),
                   _target->w,
                   _target->h,
                   _target->pitch / 4,
                   {0, 0, _target->w, _target->h}};
    }
    // Must follow the lines above, since SetClip takes the full size from _pixels.
    SetClip(nullptr);
    if (_direct) {
        // Full alpha makes the blended fill replace the last frame, whatever alpha the camera's
        // colour has.
        velmora::FillRect(_pixels, _pixels.clip, {clear.r, clear.g, clear.b, 255});
    } else {
        SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_sdl, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(_sdl);
    }
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
    if (camera) DrawSprites(*camera);
    engine::Canvas::CollectDrawList(_items);
    // The debug controls go between the canvases, at their own sorting order.
    bool guiDrawn = false;
    for (const auto& item : _items) {
        // This counts on the list coming in ascending sorting order. The controls go in before the
        // first item above theirs, so items with an equal order end up beneath them.
        if (!guiDrawn && item.sortingOrder > engine::GUI::SortingOrder) {
            // The item before may have left its own clip set.
            SetClip(nullptr);
            DrawGui();
            guiDrawn = true;
        }
        DrawItem(item, camera);
    }
    SetClip(nullptr);
    // No item was above the controls, or there were no items: they go on top.
    if (!guiDrawn) DrawGui();
    _sprites.EndFrame();
    _stretched.EndFrame();
    // Ages are measured before the frame number moves on, so a line drawn in this frame has age 0.
    EvictText();
    ++_frame;
}

void Renderer::SetClip(const SDL_Rect* clip) {
    // Both clips are kept in step because a quad the pixel path refuses is drawn by SDL in the
    // same frame.
    SDL_RenderSetClipRect(_sdl, clip);
    _pixels.clip = clip ? *clip : SDL_Rect{0, 0, _pixels.width, _pixels.height};
}

void Renderer::FillRect(const SDL_FRect& rect, SDL_Color c) {
    if (_direct) {
        // Placed as SDL's software renderer places it: truncated, at least a pixel.
        SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y), std::max(static_cast<int>(rect.w), 1),
                   std::max(static_cast<int>(rect.h), 1)};
        velmora::FillRect(_pixels, r, c);
        return;
    }
    SDL_SetRenderDrawColor(_sdl, c.r, c.g, c.b, c.a);
    // At full alpha blending gives the colour itself: copy it instead.
    const bool copy = c.a == 255 && !_blendOpaqueFills;
    if (copy) SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(_sdl, &rect);
    // The other drawing counts on blending being on, as Draw set it.
    if (copy) SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
}

void Renderer::DrawSprites(const engine::Camera& camera) {
    engine::SpriteRenderer::CollectInOrder(_spriteOrder);
    // Scenery seen through a window-filling camera draws into the bands too.
    SetClip(_banded && !camera.fillWindow() ? &_column : nullptr);
    for (engine::SpriteRenderer* sr : _spriteOrder) {
        if (!sr->sprite || sr->color.a <= 0) continue;
        Vec2 size = sr->size;
        // A zero on either axis means the picture's own size on both. A sprite whose size can't be
        // found is skipped.
        if (size.x == 0 || size.y == 0) {
            auto native = _sprites.NativeSize(*sr->sprite);
            if (!native) continue;
            size = *native;
        }
        auto world = sr->WorldCorners(size);
        std::array<Vec2, 4> px;
        for (int i = 0; i < 4; ++i) px[i] = camera.WorldToScreenPoint(world[i]).xy() + _offset;
        // A flip is passed on as swapped texture coordinates: flipX runs u from 1 to 0, and the
        // quad's corners stay as they are.
        Vec2 uvMin{sr->flipX ? 1.0f : 0.0f, sr->flipY ? 1.0f : 0.0f};
        Vec2 uvMax{sr->flipX ? 0.0f : 1.0f, sr->flipY ? 0.0f : 1.0f};
        DrawQuad(px, {sr->sprite.get(), Longest(px), false, nullptr}, sr->color, uvMin, uvMax);
    }
}

void Renderer::DrawItem(const engine::DrawItem& item, const engine::Camera* camera) {
    if (item.color.a <= 0) return;
    const float screenH = static_cast<float>(engine::Screen::height());
    auto toPixels = [&](Vec2 p) -> Vec2 {
        if (item.space == engine::DrawSpace::World) {
            // The camera's answer already has y growing down; the rest has y growing up and is
            // turned over, so y = 0 lands at 960 on a screen 960 high. World items without a
            // camera are placed as screen ones.
            return (camera ? camera->WorldToScreenPoint(p).xy() : Vec2{p.x, screenH - p.y}) + _offset;
        }
        return Vec2{p.x, screenH - p.y} + _offset;
    };
    std::array<Vec2, 4> px;
    for (int i = 0; i < 4; ++i) px[i] = toPixels(item.corners[i]);
    // Only window-filling canvases, and the world through a window-filling camera, draw into the bands.
    const bool clipToColumn =
        _banded && !item.fillsWindow && !(item.space == engine::DrawSpace::World && camera && camera->fillWindow());

    if (item.clip) {
        Vec2 a = toPixels({item.clip->x, item.clip->y}), b = toPixels({item.clip->xMax(), item.clip->yMax()});
        // Turning y over swaps the lower and upper corners, hence the minimum and the absolute
        // size.
        SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
                   static_cast<int>(std::ceil(std::fabs(b.x - a.x))),
                   static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
        // Wholly outside the column, so there is nothing to draw.
        if (clipToColumn && !SDL_IntersectRect(&r, &_column, &r)) return;
        SetClip(&r);
    } else {
        SetClip(clipToColumn ? &_column : nullptr);
    }

    if (item.kind == engine::DrawItem::Kind::Quad) {
        DrawQuad(px, {item.sprite.get(), Longest(px), item.silhouette, nullptr}, item.color, item.uvMin, item.uvMax);
        return;
    }

    // Text: one line, drawn from the box's top-left along its axes at the
    // font's pixel size on screen.
    if (!_fonts || item.text.empty() || item.fontSize <= 0) return;
    float itemHeight = Vec2::Distance(item.corners[0], item.corners[1]);
    float pixelHeight = Vec2::Distance(px[0], px[1]);
    // The box gives the zoom from item units to pixels: 20 units covering 30 pixels scale by 1.5,
    // and a 16-unit font is drawn at 24.
    float scale = itemHeight > 0 ? pixelHeight / itemHeight : 1.0f;
    // A flat box has no height to measure, so the camera's own zoom is used: at 0.01 units per
    // pixel, the scale is 100.
    if (item.space == engine::DrawSpace::World && itemHeight <= 0 && camera) scale = 1 / camera->UnitsPerPixel();
    float pixelSize = item.fontSize * scale;
    // This also keeps the rounded size at 1 or more, which is divided by below.
    if (pixelSize < 1) return;
    TextEntry* text = TextTexture(item.text, static_cast<int>(std::lround(pixelSize)));
    if (!text) return;
    Vec2 tl = px[1];
    // The box's own sides serve as axes, so a turned box turns its text. A side of no length falls
    // back to the screen's direction instead of dividing by zero.
    Vec2 right = px[2] - px[1], down = px[0] - px[1];
    float rl = right.Length(), dl = down.Length();
    Vec2 ux = rl > 0 ? right / rl : Vec2{1, 0};
    Vec2 uy = dl > 0 ? down / dl : Vec2{0, 1};
    // Lines are rendered at whole sizes and stretched by the remainder: 24.4 uses the image made
    // for 24, enlarged by about 1.017. Nearby sizes thus share one cached image.
    float k = pixelSize / std::lround(pixelSize);
    float w = static_cast<float>(text->w) * k, h = static_cast<float>(text->h) * k;
    // Hinting at a whole pixel size can make a line a little wider than it
    // measured; it keeps to the box it was laid out in.
    if (rl > 0 && w > rl) w = rl;
    // Centre the glyph box on the line box vertically (line spacing adds room).
    Vec2 start = tl + uy * ((dl - h) / 2);
    std::array<Vec2, 4> quad{start + uy * h, start, start + ux * w, start + ux * w + uy * h};
    DrawQuad(quad, {nullptr, 0, false, text}, item.color, {0, 0}, {1, 1});
}

void Renderer::DrawQuad(const std::array<Vec2, 4>& px, const Source& source, Color color, Vec2 uvMin, Vec2 uvMax) {
    SDL_Color c = ToSdl(color);
    if (!_direct) {
        DrawQuadSdl(px, source, c, uvMin, uvMax);
        return;
    }
    const Bitmap* bitmap = nullptr;
    if (source.sprite) {
        bitmap = _sprites.Pixels(*source.sprite, source.drawnPixels, source.silhouette);
        // A sprite without pixels draws nothing. Going on with a null bitmap would paint a solid
        // rectangle of the tint.
        if (!bitmap) return;
    } else if (source.text) {
        bitmap = &source.text->bitmap;
    }
    // Exact comparison is meant: a quad turned even slightly must go the general way. The last two
    // tests also send mirrored corners there.
    const bool upright = px[0].x == px[1].x && px[1].y == px[2].y && px[2].x == px[3].x && px[3].y == px[0].y &&
                         px[1].y <= px[0].y && px[1].x <= px[2].x;
    if (upright) {
        SDL_FRect dst{px[1].x, px[1].y, px[2].x - px[1].x, px[0].y - px[1].y};
        if (!bitmap) {
            FillRect(dst, c);
            return;
        }
        int flip = SDL_FLIP_NONE;
        float u0 = uvMin.x, u1 = uvMax.x, v0 = uvMin.y, v1 = uvMax.y;
        // The source rectangle needs a positive size, so a reversed range is put in order and
        // remembered as a flip.
        if (u0 > u1) std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
        if (v0 > v1) std::swap(v0, v1), flip |= SDL_FLIP_VERTICAL;
        const int tw = bitmap->width, th = bitmap->height;
        // v grows up and bitmap rows grow down, so the top row comes from 1 − v1. In a bitmap 100
        // high, v from 0.5 to 1 gives rows 0 to 49, the upper half.
        SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround((1 - v1) * th)),
                     static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
        // Placed as SDL's software renderer places a copy: truncated.
        SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
        // Unlike a plain fill, a picture less than a pixel wide or high vanishes: 0.6 truncates to
        // 0.
        if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) return;
        const auto f = static_cast<SDL_RendererFlip>(flip);
        if (src.w != to.w || src.h != to.h || f != SDL_FLIP_NONE) {
            // Null until the size has settled; then DrawBitmap below does the stretching. A copy
            // has its flip built in but not its tint, so it is drawn unflipped and serves every
            // colour.
            if (const Bitmap* copy = _stretched.Find(*bitmap, src, f, to.w, to.h)) {
                DrawBitmap(_pixels, *copy, {0, 0, to.w, to.h}, to, SDL_FLIP_NONE, c);
                return;
            }
        }
        DrawBitmap(_pixels, *bitmap, src, to, f, c);
        return;
    }
    std::array<Vec2, 4> texels{};
    if (bitmap) {
        const float tw = static_cast<float>(bitmap->width), th = static_cast<float>(bitmap->height);
        // One texel position per corner, in the corners' order, with y turned to grow down.
        texels = {Vec2{uvMin.x * tw, (1 - uvMin.y) * th}, Vec2{uvMin.x * tw, (1 - uvMax.y) * th},
                  Vec2{uvMax.x * tw, (1 - uvMax.y) * th}, Vec2{uvMax.x * tw, (1 - uvMin.y) * th}};
    }
    // False means the corners form no parallelogram and nothing was drawn yet, so SDL's triangles
    // take over.
    if (velmora::DrawQuad(_pixels, bitmap, px, texels, c)) return;
    DrawQuadSdl(px, source, c, uvMin, uvMax);
    // SDL queues its drawing. Without the flush this quad could land on top of pixels written
    // directly after it.
    SDL_RenderFlush(_sdl);
}

// The same steps as the direct path, with SDL doing the drawing. False means a texture was wanted
// and could not be had.
bool Renderer::DrawQuadSdl(const std::array<Vec2, 4>& px, const Source& source, SDL_Color c, Vec2 uvMin, Vec2 uvMax) {
    SDL_Texture* texture = nullptr;
    if (source.sprite) {
        texture = _sprites.Texture(*source.sprite, source.drawnPixels, source.silhouette);
        if (!texture) return false;
    } else if (source.text) {
        texture = TextureOf(*source.text);
        if (!texture) return false;
    }
    // Upright rectangles (most of the interface) take the blit path, which the
    // software renderer does much faster than triangles.
    const bool upright = px[0].x == px[1].x && px[1].y == px[2].y && px[2].x == px[3].x && px[3].y == px[0].y &&
                         px[1].y <= px[0].y && px[1].x <= px[2].x;
    if (upright) {
        SDL_FRect dst{px[1].x, px[1].y, px[2].x - px[1].x, px[0].y - px[1].y};
        if (!texture) {
            FillRect(dst, c);
            return true;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        int flip = SDL_FLIP_NONE;
        float u0 = uvMin.x, u1 = uvMax.x, v0 = uvMin.y, v1 = uvMax.y;
        if (u0 > u1) std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
        if (v0 > v1) std::swap(v0, v1), flip |= SDL_FLIP_VERTICAL;
        SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround((1 - v1) * th)),
                     static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
        if (src.w <= 0 || src.h <= 0) return true;
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_RenderCopyExF(_sdl, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        // The texture is cached and shared, so the tint is taken off again before someone else
        // draws with it.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        return true;
    }
    // Texture y grows downwards; ours grows up.
    const SDL_FPoint uv[4] = {
        {uvMin.x, 1 - uvMin.y}, {uvMin.x, 1 - uvMax.y}, {uvMax.x, 1 - uvMax.y}, {uvMax.x, 1 - uvMin.y}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{px[i].x, px[i].y}, c, uv[i]};
    // Two triangles sharing the diagonal from bottom-left to top-right.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_sdl, texture, v, 4, indices, 6);
    return true;
}

Renderer::TextEntry* Renderer::TextTexture(std::string_view text, int pixelSize) {
    // One key is kept as a member, so looking up a line reuses its buffer instead of making a new
    // string for each draw.
    _lookup.pixelSize = pixelSize;
    _lookup.text.assign(text);
    if (auto it = _texts.find(_lookup); it != _texts.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    SDL_Surface* surface = nullptr;
    try {
        surface = _fonts->RenderLine(text, pixelSize);
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
    // Nothing is stored for a line that failed, so the next draw of it tries again.
    if (!surface) return nullptr;
    TextEntry entry;
    entry.w = surface->w;
    entry.h = surface->h;
    entry.lastUsed = _frame;
    if (_target) {
        entry.surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!entry.surface) return nullptr;
        // The bitmap points into the surface's pixels, so the surface has to stay for as long as
        // the entry is drawn from.
        entry.bitmap = Bitmap::Of(entry.surface);
    } else {
        entry.surface = surface;
        if (!TextureOf(entry)) return nullptr;
    }
    // The map's copy now owns the surface and texture; they are released through Free, as the
    // entry has no destructor doing it here.
    return &(_texts[_lookup] = entry);
}

SDL_Texture* Renderer::TextureOf(TextEntry& text) {
    // Made once, on first need. In direct mode that is when a quad falls back to SDL; otherwise
    // TextTexture asks for it at once.
    if (text.texture || !text.surface) return text.texture;
    text.texture = SDL_CreateTextureFromSurface(_sdl, text.surface);
    if (!text.texture) {
        SDL_FreeSurface(text.surface);
        text.surface = nullptr;
        return nullptr;
    }
    SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
    // Without direct drawing the texture is all that is used, and the surface's memory can go.
    if (!_target) {
        SDL_FreeSurface(text.surface);
        text.surface = nullptr;
    }
    return text.texture;
}

void Renderer::Free(TextEntry& text) {
    if (text.texture) SDL_DestroyTexture(text.texture);
    if (text.surface) SDL_FreeSurface(text.surface);
    // Cleared, so freeing the same entry again does nothing.
    text = {};
}

void Renderer::EvictText() {
    for (auto it = _texts.begin(); it != _texts.end();) {
        // A line last drawn exactly kUnusedFrames ago still stays; one frame later it goes.
        if (_frame - it->second.lastUsed > SpriteCache::kUnusedFrames) {
            Free(it->second);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::DrawGui() {
    for (const auto& item : engine::GUI::DrawList()) {
        // These rectangles already have y growing down, so they only need the column's offset.
        SDL_FRect r{item.rect.x + _offset.x, item.rect.y + _offset.y, item.rect.width, item.rect.height};
        FillRect(r, ToSdl(item.background));
        if (!_fonts || item.text.empty()) continue;
        TextEntry* text = TextTexture(item.text, static_cast<int>(std::lround(item.fontSize)));
        if (!text) continue;
        float w = static_cast<float>(text->w), h = static_cast<float>(text->h);
        // Centred at its own size, without scaling or clipping: a 120-pixel line on a 100-pixel
        // control sticks out by 10 on each side.
        float x = r.x + (item.rect.width - w) / 2, y = r.y + (item.rect.height - h) / 2;
        DrawQuad({Vec2{x, y + h}, Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}}, {nullptr, 0, false, text},
                 item.textColor, {0, 0}, {1, 1});
    }
}

OffscreenTarget::OffscreenTarget(int width, int height, std::shared_ptr<const FontLibrary> fonts) {
    // At least one pixel each way, so a window reporting a size of zero still gives an image.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!_surface) throw std::runtime_error(std::string("Can't make an image to draw into: ") + SDL_GetError());
    _sdl = SDL_CreateSoftwareRenderer(_surface);
    if (!_sdl) {
        // The destructor does not run for a constructor that throws, so the surface is freed here.
        SDL_FreeSurface(_surface);
        throw std::runtime_error(std::string("Can't start the software renderer: ") + SDL_GetError());
    }
    _renderer = std::make_unique<Renderer>(_sdl, std::move(fonts), _surface);
}

OffscreenTarget::~OffscreenTarget() {
    // The order matters: the renderer's textures belong to the SDL renderer, which in turn draws
    // into the surface.
    _renderer.reset();
    SDL_DestroyRenderer(_sdl);
    SDL_FreeSurface(_surface);
}

namespace {

// An SDL stream that appends to a string: the encoder writes into memory, and
// the file is written by us, where every failure is seen.
SDL_RWops* StringWriter(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    // Only the address is kept, so the string must outlive the stream.
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        auto& out = *static_cast<std::string*>(self->hidden.unknown.data1);
        // Asking for the position is answered; real seeking is refused, since the string only
        // grows at its end.
        if (whence == RW_SEEK_CUR && offset == 0) return static_cast<Sint64>(out.size());  // tell
        return SDL_SetError("a screenshot is written in one go");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto& out = *static_cast<std::string*>(self->hidden.unknown.data1);
        // An exception must not pass through the C encoder calling this. Zero items written tells
        // it of the failure instead.
        try {
            out.append(static_cast<const char*>(data), size * count);
        } catch (const std::bad_alloc&) {
            SDL_OutOfMemory();
            return 0;
        }
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

bool OffscreenTarget::SavePng(const std::filesystem::path& file) const {
    std::string bytes;
    SDL_RWops* out = StringWriter(bytes);
    // The 1 hands the stream over to be closed by the call, on failure too, so it is not closed
    // here. An empty result counts as a failure even if the encoder reported none.
    if (!out || IMG_SavePNG_RW(_surface, out, 1) != 0 || bytes.empty()) {
        engine::Log::Error("Can't write screenshot " + file.string() + ": " + IMG_GetError());
        return false;
    }
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, the write below fails and reports
    // it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    try {
        // Whole or not at all: a full disk leaves no cut-off image behind.
        engine::WriteFileAtomically(file, bytes);
    } catch (const engine::FileWriteError& error) {
        engine::Log::Error("Can't write screenshot " + file.string() + ": " + error.code().message());
        return false;
    }
    return true;
}

engine::Color OffscreenTarget::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) return Color::Clear();
    // The pitch counts bytes, so the row is found through a byte pointer before it is read as
    // 32-bit pixels.
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(_surface->pixels) +
                                                       y * _surface->pitch);
    std::uint8_t r, g, b, a;
    SDL_GetRGBA(row[x], _surface->format, &r, &g, &b, &a);
    return Color::FromRgba8(r, g, b, a);
}

}  // namespace velmora
