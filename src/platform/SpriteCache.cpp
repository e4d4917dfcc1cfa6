/*
 * Decodes sprite files and keeps the results by file, size bucket and silhouette flag, so that a
 * combination in steady use is decoded once. Texture and Pixels both go through Find, which
 * decodes on a miss and falls back to a shared checkerboard on failure; Texture then uploads the
 * surface the first time it is asked for. EndFrame drops what has gone unused and advances the
 * frame counter that ages are measured by, so it belongs at the end of each frame.
 */
#include "platform/SpriteCache.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "engine/Log.h"
#include "platform/ArtFile.h"
#include "platform/SvgSize.h"

namespace velmora {
namespace {

void EnsureImage() {
    static bool started = false;
    if (!started) {
        IMG_Init(IMG_INIT_PNG);
        started = true;
    }
}

// White with the sprite's alpha: tinted by the vertex colour it draws flat.
void MakeSilhouette(SDL_Surface* s) {
    // The pixels are read as 32-bit values, which holds because Decode converts its results to
    // ARGB8888. Rows are stepped by pitch, since a row may be longer than its visible pixels.
    SDL_LockSurface(s);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(px + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            std::uint8_t r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, a);
        }
    }
    SDL_UnlockSurface(s);
}

// Cells alternate by the parity of x + y, starting with magenta at the top left. The caller owns
// the surface, which is null if SDL can't create it.
SDL_Surface* CheckerSurface(int cell, int cells) {
    const int size = cell * cells;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255), black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            SDL_Rect r{x * cell, y * cell, cell, cell};
            SDL_FillRect(s, &r, (x + y) % 2 ? black : magenta);
        }
    }
    return s;
}

}  // namespace

// Has to run while the SDL renderer still exists, because destroying that renderer destroys its
// textures too.
SpriteCache::~SpriteCache() {
    for (auto& [key, entry] : _textures) Free(entry);
    Free(_placeholder);
}

SpriteCache::Entry& SpriteCache::Placeholder() {
    // Both are checked because Texture may free the surface after the upload, leaving only the
    // texture; testing the surface alone would build the checkerboard again.
    if (!_placeholder.surface && !_placeholder.texture) {
        _placeholder.surface = CheckerSurface(kPlaceholderCell, kPlaceholderCells);
        if (_placeholder.surface) _placeholder.bitmap = Bitmap::Of(_placeholder.surface);
    }
    return _placeholder;
}

void SpriteCache::Free(Entry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (entry.surface) SDL_FreeSurface(entry.surface);
    // Clears the pointers, so freeing the same entry again does nothing.
    entry = {};
}

// Rounds up to the next half power of two, so a picture is scaled down rather than up until the
// cap: 100 pixels give 5.29 steps, rounded to 6, and a bucket of 128. The small subtraction keeps
// an exact 64 in its own bucket despite rounding error.
int SpriteCache::SizeBucket(float drawnPixels) {
    // Written as a negation so that NaN ends up here as well.
    if (!(drawnPixels > 0)) return 16;
    // 16, 23, 32, 45, 64, 91, 128 … 4096.
    float steps = std::ceil(2 * std::log2(std::max(drawnPixels, 16.0f) / 16.0f) - 1e-4f);
    // Sixteen half steps are eight doublings, which is where the 4096 limit comes from.
    float size = 16 * std::pow(2.0f, std::min(steps, 16.0f) / 2);
    return static_cast<int>(std::lround(size));
}

// The caller owns the returned surface; on null, error says why.
SDL_Surface* SpriteCache::Decode(const engine::Sprite& sprite, int bucket, std::string& error) {
    // Judged before the decoder sees it: a huge or hostile file must not reach it.
    if (auto problem = InspectArtFile(sprite.file)) {
        error = problem->message;
        return nullptr;
    }
    // Only vector art uses the bucket; Find passes 0 for other pictures, and they load at their
    // own size.
    bucket = std::clamp(bucket, 1, MaxArtPixels);
    EnsureImage();
    SDL_Surface* raw = nullptr;
    if (sprite.isVector) {
        // Fitted inside bucket × bucket: the longer side is the drawn size,
        // whatever the picture's own proportions.
        SDL_RWops* rw = SDL_RWFromFile(sprite.file.c_str(), "rb");
        if (rw) {
            raw = IMG_LoadSizedSVG_RW(rw, bucket, bucket);
            // The SVG loader leaves the stream open, so it is closed here.
            SDL_RWclose(rw);
        }
    } else {
        raw = IMG_Load(sprite.file.c_str());
    }
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!rgba) error = SDL_GetError();
    return rgba;
}

std::optional<engine::Vec2> SpriteCache::NativeSize(const engine::Sprite& sprite) {
    const std::string file = sprite.file.string();
    if (auto it = _nativeSizes.find(file); it != _nativeSizes.end()) return it->second;
    // A size that can't be read is remembered too, so the file isn't measured again.
    return _nativeSizes[file] = ArtNativeSize(sprite);
}

std::optional<engine::Vec2> ArtNativeSize(const engine::Sprite& sprite) {
    // Never the decoder: it would draw an SVG at its full declared size to measure it.
    auto size = ArtFileSize(sprite.file);
    if (!size) return std::nullopt;
    return engine::Vec2{static_cast<float>(size->width), static_cast<float>(size->height)};
}

SpriteCache::Entry* SpriteCache::Find(const engine::Sprite& sprite, float drawnPixels, bool silhouette) {
    _lookup.file = sprite.file.native();
    // Other pictures share one entry for all drawn sizes, while an SVG gets one per bucket: drawn
    // at 100 or 120 pixels it uses the 128 one.
    _lookup.bucket = sprite.isVector ? SizeBucket(drawnPixels) : 0;
    _lookup.silhouette = silhouette;
    if (auto it = _textures.find(_lookup); it != _textures.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    // Failures are kept by file alone, so one failed size or silhouette turns the whole file into
    // the placeholder, with one log line.
    if (_failed.contains(_lookup.file)) return &Placeholder();
    auto fail = [&](const std::string& why) {
        engine::Log::Error("Can't draw sprite " + sprite.name + " (" + _lookup.file + "): " + why +
                           "; drawing the missing-art placeholder");
        _failed[_lookup.file] = true;
        return &Placeholder();
    };
    std::string error;
    SDL_Surface* surface = Decode(sprite, _lookup.bucket, error);
    if (!surface) return fail(error);
    if (silhouette) MakeSilhouette(surface);
    Entry entry;
    entry.surface = surface;
    entry.bitmap = Bitmap::Of(surface);
    entry.lastUsed = _frame;
    return &(_textures[_lookup] = entry);
}

SDL_Texture* SpriteCache::Texture(const engine::Sprite& sprite, float drawnPixels, bool silhouette) {
    Entry* entry = Find(sprite, drawnPixels, silhouette);
    if (!entry) return nullptr;
    if (!entry->texture && entry->surface) {
        entry->texture = SDL_CreateTextureFromSurface(_renderer, entry->surface);
        if (!entry->texture) return nullptr;
        SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
        // The placeholder's cells stay sharp at any size.
        SDL_SetTextureScaleMode(entry->texture, entry == &_placeholder ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        // The bitmap was made from this surface, so the two are dropped together; from then on the
        // entry holds only its texture.
        if (!_keepPixels) {
            SDL_FreeSurface(entry->surface);
            entry->surface = nullptr;
            entry->bitmap = {};
        }
    }
    return entry->texture;
}

const Bitmap* SpriteCache::Pixels(const engine::Sprite& sprite, float drawnPixels, bool silhouette) {
    // Without kept pixels an uploaded entry may have no surface left, so the answer is null from
    // the start.
    if (!_keepPixels) return nullptr;
    Entry* entry = Find(sprite, drawnPixels, silhouette);
    return entry && entry->surface ? &entry->bitmap : nullptr;
}

void SpriteCache::EndFrame() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // With a limit of N, an entry last used in frame 10 survives frame 10 + N and is freed at
        // the end of the next one. The placeholder isn't in this map and stays.
        if (_frame - it->second.lastUsed > kUnusedFrames) {
            Free(it->second);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    ++_frame;
}

}  // namespace velmora
