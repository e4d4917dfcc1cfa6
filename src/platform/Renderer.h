#pragma once
// Draws one frame of the current engine into an SDL renderer (a window's or a
// software one): the main camera's background, the world's sprite renderers
// through the main camera, every canvas's draw list, then the debug GUI.
// The output is the window; the screen sits in it at Screen::offsetX/Y, and
// everything but window-filling canvases is clipped to the screen.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // Fonts may be null: text then is not drawn.
    Renderer(SDL_Renderer* renderer, std::shared_ptr<const FontLibrary> fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the frame at the renderer's output size (which should equal the window's).
    void Draw();

    SDL_Renderer* sdl() const { return _sdl; }
    SpriteCache& sprites() { return _sprites; }
    std::size_t TextTextureCount() const { return _texts.size(); }

private:
    struct TextKey {
        int pixelSize;
        std::string text;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::int64_t lastUsed = 0;
    };

    void DrawSprites(const engine::Camera& camera);
    void DrawItem(const engine::DrawItem& item, const engine::Camera* camera);
    void DrawGui();
    // A quad over four screen corners (bottom-left, top-left, top-right, bottom-right).
    void DrawQuad(const std::array<engine::Vec2, 4>& px, SDL_Texture* texture, engine::Color color,
                  engine::Vec2 uvMin, engine::Vec2 uvMax);
    TextEntry* TextTexture(std::string_view text, int pixelSize);
    void EvictText();

    SDL_Renderer* _sdl;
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
