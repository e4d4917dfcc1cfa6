#pragma once
// Decodes sprites (PNG, SVG) into textures of one SDL renderer. Vector art is
// rasterised at the size it is drawn, rounded up to a size bucket (steps of
// √2), so a sprite drawn at several sizes has one texture per bucket. Textures
// not drawn for a while are freed (EndFrame). For a software target the
// decoded pixels are kept too, drawn straight by PixelRaster.
//
// Art is content a writer or modder supplies: a file that is refused (see
// ArtFile.h) or does not decode draws as the missing-art placeholder, a
// magenta and black checker, with one log line per file.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include <SDL.h>

#include "engine/Assets.h"
#include "engine/Math.h"
#include "platform/PixelRaster.h"

namespace velmora {

class SpriteCache {
public:
    // Frames a texture may go undrawn before it is freed.
    static constexpr std::int64_t kUnusedFrames = 180;

    enum class PixelCopy { Drop, Keep };

    // PixelCopy::Keep: the decoded pixels stay for Pixels(); textures are made on first use.
    explicit SpriteCache(SDL_Renderer* renderer, PixelCopy pixels = PixelCopy::Drop)
        : _renderer(renderer), _keepPixels(pixels == PixelCopy::Keep) {}
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture for drawing the sprite about `drawnPixels` large (its longer
    // side, at most MaxArtPixels). silhouette: the sprite's shape in white, for
    // flat tints. The placeholder when the file is refused or does not decode.
    SDL_Texture* Texture(const engine::Sprite& sprite, float drawnPixels, bool silhouette);
    // The same pixels for drawing without SDL; null without PixelCopy::Keep.
    const Bitmap* Pixels(const engine::Sprite& sprite, float drawnPixels, bool silhouette);
    // The sprite's own size in pixels (SVG: its declared size); none for a refused file.
    std::optional<engine::Vec2> NativeSize(const engine::Sprite& sprite);

    // The bucket a drawn size falls in (0 for bitmaps, which have one texture).
    static int SizeBucket(float drawnPixels);
    // The file's pixels in ARGB8888, an SVG fitted inside longestSide × longestSide
    // (at most MaxArtPixels); null, with the reason in error, for a refused or undecodable file.
    static SDL_Surface* Decode(const engine::Sprite& sprite, int longestSide, std::string& error);

    void EndFrame();
    std::size_t TextureCount() const { return _textures.size(); }

    // The missing-art checker: cells of this many pixels, magenta and black.
    static constexpr int kPlaceholderCell = 8;
    static constexpr int kPlaceholderCells = 8;

private:
    struct Key {
        std::string file;
        int bucket;
        bool silhouette;
        // Map order (a defaulted <=> over the string is beyond the web's library).
        bool operator<(const Key& o) const {
            return std::tie(file, bucket, silhouette) < std::tie(o.file, o.bucket, o.silhouette);
        }
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        Bitmap bitmap;
        std::int64_t lastUsed = 0;
    };
    Entry* Find(const engine::Sprite& sprite, float drawnPixels, bool silhouette);
    Entry& Placeholder();
    static void Free(Entry& entry);

    SDL_Renderer* _renderer;
    bool _keepPixels;
    std::map<Key, Entry> _textures;
    std::map<std::string, std::optional<engine::Vec2>> _nativeSizes;
    std::map<std::string, bool> _failed;
    Entry _placeholder;
    std::int64_t _frame = 0;
    Key _lookup;
};

// A sprite's own size in pixels, read from the file's head (see ArtFileSize).
std::optional<engine::Vec2> ArtNativeSize(const engine::Sprite& sprite);

}  // namespace velmora
