#pragma once
// The window: a resizable SDL window with a vsynced renderer (high-DPI aware:
// the window's size is its drawable size in pixels). Any shape goes: the game
// gets a portrait column of it as its Screen (see engine::Screen), and pointer
// positions arrive in that column's pixels. Mouse and first
// touch are the one pointer; Escape (and the Android back key) is the back
// key; text typed goes to Input. Losing focus or being minimised pauses the
// app (engine.SetPaused(true)); getting focus back resumes it. Full-screen
// requests (engine::PlatformWindow) go to the window, and it reports its size
// whenever it is neither full screen nor maximised. Every change of the
// window's size, told by an event or found at the next frame, lays the game
// out again. Gamepads play as keys
// (platform/Gamepad.h); without SDL's controller support the game says so
// once and plays on without them.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <SDL.h>

#include "engine/Backend.h"
#include "platform/Fonts.h"
#include "platform/Gamepad.h"
#include "platform/Renderer.h"

namespace velmora {

class SdlBackend final : public engine::Backend {
public:
    // Throws std::runtime_error when no window can be opened.
    SdlBackend(engine::Engine& engine, int width, int height, std::shared_ptr<const FontLibrary> fonts);
    // Why no window can open here ("no display; use --headless …"), asked before
    // anything is set up; none when there is a display or the user names a
    // video driver (SDL_VIDEODRIVER). Without one SDL would fall back to its
    // offscreen driver and the game would run unseen.
    static std::optional<std::string> MissingDisplay();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool PumpEvents() override;
    void Present() override;
    bool IsHeadless() const override { return false; }

    Renderer& renderer() { return *_renderer; }
    Gamepad& gamepad() { return _gamepad; }

private:
    void UpdateScreenSize();
    engine::Vec2 ToPixels(float windowX, float windowY) const;
    void SetPaused(bool paused);

    engine::Engine& _engine;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
    bool _controllers = false;  // SDL's game controller subsystem is ours to quit
    Gamepad _gamepad;
    // The sizes and state the game was last laid out for.
    struct LaidOut {
        int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
        Uint32 state = 0;  // full screen, maximised
        bool operator==(const LaidOut&) const = default;
    };
    LaidOut _laidOut;
    std::pair<int, int> _windowed{0, 0};  // the last size the window had neither full screen nor maximised
    float _pixelScaleX = 1, _pixelScaleY = 1;
    SDL_FingerID _finger = 0;
    bool _fingerDown = false;
    bool _paused = false;
};

}  // namespace velmora
