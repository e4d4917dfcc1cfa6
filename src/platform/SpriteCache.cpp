/*
 * Turns sprite files into SDL surfaces and, on request, into textures, held in one map keyed by
 * file, size bucket and silhouette flag. A request goes through Find, which returns a stored entry
 * or decodes and stores a new one; Texture then uploads the surface if that has not happened yet.
 * Every hit stamps the entry with the current frame number. EndFrame drops entries whose stamp is
 * too old and advances the number, so ages are counted in calls to it.
 */
#include "platform/SpriteCache.h"

#include <cmath>

#include <SDL_image.h>

#include "engine/Log.h"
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
    SDL_LockSurface(s);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which can be larger than w * 4. The 32-bit cast relies on
        // Decode having converted the surface to ARGB8888.
        auto* row = reinterpret_cast<std::uint32_t*>(px + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            std::uint8_t r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, a);
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

SpriteCache::~SpriteCache() {
    // The cache must go before its renderer: SDL_DestroyRenderer frees the renderer's textures and
    // would leave these pointers dangling.
    for (auto& [key, entry] : _textures) Free(entry);
}

void SpriteCache::Free(Entry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (entry.surface) SDL_FreeSurface(entry.surface);
    entry = {};
}

int SpriteCache::SizeBucket(float drawnPixels) {
    // The negated comparison sends NaN here along with zero and negative sizes.
    if (!(drawnPixels > 0)) return 16;
    // 16, 23, 32, 45, 64, 91, 128 … 4096.
    float steps = std::ceil(2 * std::log2(std::max(drawnPixels, 16.0f) / 16.0f) - 1e-4f);
    // Each step is half a power of two: 100 gives 2 * log2(6.25) = 5.29, rounded up to 6, so 16 *
    // 2^3 = 128. The small subtraction keeps an exact size such as 64 from slipping up a step
    // through rounding, and the cap of 16 steps makes 4096 the largest bucket.
    float size = 16 * std::pow(2.0f, std::min(steps, 16.0f) / 2);
    return static_cast<int>(std::lround(size));
}

SDL_Surface* SpriteCache::Decode(const engine::Sprite& sprite, int bucket) {
    EnsureImage();
    SDL_Surface* raw = nullptr;
    if (sprite.isVector) {
        auto native = NativeSize(sprite);
        int w = bucket, h = 0;
        // SDL_image works out a side given as 0 from the aspect ratio, so the bucket sets the
        // longer side. Without a known size it sets the width.
        if (native && native->y > native->x) w = 0, h = bucket;
        SDL_RWops* rw = SDL_RWFromFile(sprite.file.c_str(), "rb");
        if (rw) {
            raw = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        raw = IMG_Load(sprite.file.c_str());
    }
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

std::optional<engine::Vec2> SpriteCache::NativeSize(const engine::Sprite& sprite) {
    const std::string file = sprite.file.string();
    // Failed probes are stored as nullopt as well, so an unreadable file is examined once.
    if (auto it = _nativeSizes.find(file); it != _nativeSizes.end()) return it->second;
    EnsureImage();
    std::optional<engine::Vec2> size;
    if (auto declared = sprite.isVector ? DeclaredSvgFileSize(sprite.file) : std::nullopt) {
        size = engine::Vec2{static_cast<float>(declared->width), static_cast<float>(declared->height)};
    } else if (SDL_Surface* s = IMG_Load(sprite.file.c_str())) {
        size = engine::Vec2{static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
    }
    _nativeSizes[file] = size;
    return size;
}

SpriteCache::Entry* SpriteCache::Find(const engine::Sprite& sprite, float drawnPixels, bool silhouette) {
    _lookup.file = sprite.file.native();
    _lookup.bucket = sprite.isVector ? SizeBucket(drawnPixels) : 0;
    _lookup.silhouette = silhouette;
    if (auto it = _textures.find(_lookup); it != _textures.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    // Failure is recorded by path alone: one bad decode rules out the file's other buckets and its
    // silhouette for the life of the cache.
    if (_failed.contains(_lookup.file)) return nullptr;
    SDL_Surface* surface = Decode(sprite, _lookup.bucket);
    if (!surface) {
        engine::Log::Error("Can't decode sprite " + sprite.name + " (" + _lookup.file + "): " + IMG_GetError());
        _failed[_lookup.file] = true;
        return nullptr;
    }
    if (silhouette) MakeSilhouette(surface);
    Entry entry;
    entry.surface = surface;
    entry.bitmap = Bitmap::Of(surface);
    entry.lastUsed = _frame;
    // The copy in the map now owns the surface, as Entry has no destructor. Map nodes do not move,
    // so the pointer holds until EndFrame erases the entry.
    return &(_textures[_lookup] = entry);
}

SDL_Texture* SpriteCache::Texture(const engine::Sprite& sprite, float drawnPixels, bool silhouette) {
    Entry* entry = Find(sprite, drawnPixels, silhouette);
    if (!entry) return nullptr;
    if (!entry->texture && entry->surface) {
        entry->texture = SDL_CreateTextureFromSurface(_renderer, entry->surface);
        if (!entry->texture) return nullptr;
        SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
        // Without kept pixels the entry lives on as a texture only, and the bitmap is reset
        // together with the surface it was made from.
        if (!_keepPixels) {
            SDL_FreeSurface(entry->surface);
            entry->surface = nullptr;
            entry->bitmap = {};
        }
    }
    return entry->texture;
}

const Bitmap* SpriteCache::Pixels(const engine::Sprite& sprite, float drawnPixels, bool silhouette) {
    if (!_keepPixels) return nullptr;
    Entry* entry = Find(sprite, drawnPixels, silhouette);
    return entry && entry->surface ? &entry->bitmap : nullptr;
}

void SpriteCache::EndFrame() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // An entry last used in frame 10 survives the call at frame 190, since 180 > 180 is false,
        // and goes at 191.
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
