#pragma once
// Draws one frame of the current engine into an SDL renderer (a window's or a
// software one): the main camera's background, the world's sprite renderers
// through the main camera, every canvas's draw list, then the debug GUI.
// The output is the window; the screen sits in it at Screen::offsetX/Y, and
// everything but window-filling canvases and cameras is clipped to the screen.
// Given the surface a software renderer draws into, it draws straight into
// its pixels (PixelRaster), much faster than SDL's software paths.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "engine/Canvas.h"
#include "engine/Gui.h"
#include "platform/Fonts.h"
#include "platform/SpriteCache.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace velmora {

class Renderer {
public:
    // Fonts may be null: text then is not drawn. target: the ARGB8888 surface
    // of a software renderer, for drawing into directly.
    Renderer(SDL_Renderer* renderer, std::shared_ptr<const FontLibrary> fonts, SDL_Surface* target = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the frame at the renderer's output size (which should equal the window's).
    void Draw();

    SDL_Renderer* sdl() const { return _sdl; }
    // Off: SDL's own drawing even with a target, to compare the pictures.
    void SetDirectDrawing(bool on) { _direct = on && _target; }
    bool DirectDrawing() const { return _direct; }
    // On: SDL's drawing blends fills at full alpha as well (the picture is
    // the same; copying them is faster), to compare pictures and times.
    void SetBlendOpaqueFills(bool on) { _blendOpaqueFills = on; }
    std::size_t StretchedCopyCount() const { return _stretched.CopyCount(); }
    SpriteCache& sprites() { return _sprites; }
    std::size_t TextTextureCount() const { return _texts.size(); }

private:
    struct TextKey {
        int pixelSize;
        std::string text;
        // Map order (a defaulted <=> over the string is beyond the web's library).
        bool operator<(const TextKey& o) const { return std::tie(pixelSize, text) < std::tie(o.pixelSize, o.text); }
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;  // made on first use
        SDL_Surface* surface = nullptr;  // kept with a target
        Bitmap bitmap;
        int w = 0, h = 0;
        std::int64_t lastUsed = 0;
    };
    // What a quad shows: a sprite, a line of text, or (neither) its flat colour.
    struct Source {
        const engine::Sprite* sprite = nullptr;
        float drawnPixels = 0;
        bool silhouette = false;
        TextEntry* text = nullptr;
    };

    void DrawSprites(const engine::Camera& camera);
    void DrawItem(const engine::DrawItem& item, const engine::Camera* camera);
    void DrawGui();
    // A quad over four screen corners (bottom-left, top-left, top-right, bottom-right).
    void DrawQuad(const std::array<engine::Vec2, 4>& px, const Source& source, engine::Color color, engine::Vec2 uvMin,
                  engine::Vec2 uvMax);
    // The same through SDL; false when the sprite does not decode.
    bool DrawQuadSdl(const std::array<engine::Vec2, 4>& px, const Source& source, SDL_Color c, engine::Vec2 uvMin,
                     engine::Vec2 uvMax);
    void FillRect(const SDL_FRect& rect, SDL_Color c);
    void SetClip(const SDL_Rect* clip);
    TextEntry* TextTexture(std::string_view text, int pixelSize);
    SDL_Texture* TextureOf(TextEntry& text);
    static void Free(TextEntry& text);
    void EvictText();

    SDL_Renderer* _sdl;
    SDL_Surface* _target;
    bool _direct;
    bool _blendOpaqueFills = false;
    PixelTarget _pixels;
    StretchCache _stretched;
    std::shared_ptr<const FontLibrary> _fonts;
    SpriteCache _sprites;
    std::map<TextKey, TextEntry> _texts;
    TextKey _lookup;
    std::int64_t _frame = 0;
    std::vector<engine::DrawItem> _items;
    std::vector<engine::SpriteRenderer*> _spriteOrder;
    engine::Vec2 _offset{};  // the screen's top-left in the window
    SDL_Rect _column{};      // the screen in the window
    bool _banded = false;    // the window is wider (or taller) than the screen
};

// A frame drawn without a display: an SDL surface with a software renderer.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height, std::shared_ptr<const FontLibrary> fonts);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void Draw() { _renderer->Draw(); }
    SDL_Surface* surface() const { return _surface; }
    Renderer& renderer() { return *_renderer; }
    int width() const { return _surface->w; }
    int height() const { return _surface->h; }
    // Writes the last drawn frame; false (and a log line) on failure.
    bool SavePng(const std::filesystem::path& file) const;
    // The pixel at (x, y) from the top-left.
    engine::Color PixelAt(int x, int y) const;

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
};

}  // namespace velmora
