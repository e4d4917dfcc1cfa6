/*
 * Builds the backend, fonts, sound and script for one run, and takes them down in an order that
 * respects who refers to whom. The constructor picks a headless or a windowed set, then points the
 * engine's shared hooks (text shaping, world projection, sprite sizes, debug GUI) at it, and last
 * puts the scripted backend around the real one. Screenshots go through a separate software-drawn
 * image, made on first use, which shares the fonts and is kept between calls.
 */
#include "platform/Presentation.h"

#include <map>

#include <SDL.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Gui.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/TextShaper.h"
#include "platform/HeadlessBackend.h"
#include "platform/Renderer.h"
#include "platform/SdlAudio.h"
#include "platform/SdlBackend.h"
#include "platform/SpriteCache.h"

namespace velmora {

void InstallWorldProjection() {
    engine::Canvas::SetWorldProjection(
        [](engine::Vec2 screen) -> std::optional<engine::Vec2> {
            // The main camera is looked up at each call, so replacing it leaves no stale pointer
            // here. Without one there is no answer, in both directions.
            auto* camera = engine::Camera::main();
            if (!camera) return std::nullopt;
            return camera->ScreenToWorldPoint(screen).xy();
        },
        [](engine::Vec2 world) -> std::optional<engine::Vec2> {
            auto* camera = engine::Camera::main();
            if (!camera) return std::nullopt;
            return camera->WorldToScreenPoint(world).xy();
        });
}

void InstallSpriteSizes() {
    // Read from the file's head once per file, never by decoding it.
    engine::Image::SetSpriteSizeProvider([](const engine::Sprite& sprite) -> std::optional<engine::Vec2> {
        static std::map<std::filesystem::path, std::optional<engine::Vec2>> sizes;
        // The empty entry goes in first and is filled only when new, so a file whose size came
        // back empty is not asked about again.
        auto [it, added] = sizes.try_emplace(sprite.file);
        if (added) it->second = ArtNativeSize(sprite);
        return it->second;
    });
}

Presentation::Presentation(engine::Engine& engine, const LaunchOptions& options) : _engine(engine) {
    SDL_Init(0);
    // Parsed before any window or sound device is made: a bad script throws while there is little
    // to undo.
    if (options.script) _script = std::make_unique<ScriptRunner>(ScriptRunner::FromFile(*options.script));
    // fontconfig's answer, kept in the data folder: reading its configuration costs more than the rest of a launch.
    const FontLibrary::RememberIn fontCache{engine::Application::persistentDataPath() / "fonts.cache"};

    if (options.headless) {
        try {
            _fonts = std::make_shared<FontLibrary>(fontCache);
        } catch (const FontError& error) {
            // Headless runs can do without; a screenshot will say why it can't.
            engine::Log::Warning(error.what());
        }
        _audio = std::make_unique<engine::RecordingAudioBackend>();
        auto headless = std::make_unique<HeadlessBackend>();
        // Taken before the move empties the local pointer. The object itself stays where it is, so
        // the address holds until _backend is reset.
        _gamepad = &headless->gamepad();
        _backend = std::move(headless);
    } else {
        _fonts = std::make_shared<FontLibrary>(fontCache);
        auto window = std::make_unique<SdlBackend>(engine, options.windowWidth, options.windowHeight, _fonts);
        _gamepad = &window->gamepad();
        _backend = std::move(window);
        _audio = std::make_unique<SdlMixerAudioBackend>();
    }
    _audioScope = std::make_unique<engine::ScopedAudioBackend>(*_audio);
    if (_fonts) engine::TextShaper::SetCurrent(_fonts);
    InstallWorldProjection();
    InstallSpriteSizes();
    _guiHook = engine::GUI::Install(engine);

    if (_script) {
        // With a window the script is told not to quit at its end.
        _script->SetQuitAtEnd(options.headless);
        _script->SetGamepad(_gamepad);
        _script->SetScreenshot([this](const std::filesystem::path& file) { return Screenshot(file); });
        _scripted = std::make_unique<ScriptedBackend>(*_backend, *_script, engine);
    }
}

Presentation::~Presentation() {
    // The engine's hooks go first, then each wrapper before what it was built on: the scripted
    // backend before the backend, the audio scope before the audio.
    _engine.RemoveFrameHook(_guiHook);
    engine::TextShaper::SetCurrent(nullptr);
    engine::Image::SetSpriteSizeProvider(nullptr);
    _offscreen.reset();
    _scripted.reset();
    _backend.reset();
    _audioScope.reset();
    _audio.reset();
}

engine::Backend& Presentation::backend() {
    return _scripted ? static_cast<engine::Backend&>(*_scripted) : *_backend;
}

bool Presentation::Screenshot(const std::filesystem::path& file) {
    if (!_fonts) {
        engine::Log::Error(
            "Screenshots need a font: no installed font covers Latin and Cyrillic text; install fonts-dejavu-core");
        return false;
    }
    int w = engine::Screen::windowWidth(), h = engine::Screen::windowHeight();
    try {
        if (!_offscreen || _offscreen->width() != w || _offscreen->height() != h) {
            // The old image is freed before the new one is made, so a resize doesn't need memory
            // for both. At 540 × 960 one takes about 2 MB.
            _offscreen.reset();
            _offscreen = std::make_unique<OffscreenTarget>(w, h, _fonts);
        }
        _offscreen->Draw();
    } catch (const std::exception& error) {
        // A large window's image may not fit in memory: this screenshot fails, the run goes on to say so.
        _offscreen.reset();
        engine::Log::Error("Can't draw screenshot " + file.string() + ": " + error.what());
        return false;
    }
    return _offscreen->SavePng(file);
}

}  // namespace velmora
