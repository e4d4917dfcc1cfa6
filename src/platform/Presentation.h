#pragma once
// Everything between the engine and the machine for one run of the program:
// the backend (the SDL window, or headless), fonts, sound, the debug GUI pass,
// and the automation script with its screenshots.
//
//   --headless: no window and no audio device (sounds are recorded); the
//   interface is still measured with the real font when one is installed.
//   Otherwise a window (fonts are then required).
//   --script FILE: runs the script around the backend; screenshots are drawn
//   by the software renderer at the window's size, with or without a window.

#include <memory>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Engine.h"
#include "platform/Fonts.h"
#include "platform/LaunchOptions.h"
#include "platform/ScriptRunner.h"

namespace velmora {

class Gamepad;
class OffscreenTarget;

class Presentation {
public:
    // Throws ScriptError for a script that does not parse, FontError or
    // std::runtime_error when the window or its fonts are missing.
    Presentation(engine::Engine& engine, const LaunchOptions& options);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // The backend RunLoop drives (the scripted one when a script runs).
    engine::Backend& backend();
    ScriptRunner* script() { return _script.get(); }
    const std::shared_ptr<const FontLibrary>& fonts() const { return _fonts; }

    // Draws the current state into a PNG at the window's size.
    bool Screenshot(const std::filesystem::path& file);

private:
    engine::Engine& _engine;
    std::shared_ptr<const FontLibrary> _fonts;
    std::unique_ptr<engine::AudioBackend> _audio;
    std::unique_ptr<engine::ScopedAudioBackend> _audioScope;
    std::unique_ptr<engine::Backend> _backend;
    Gamepad* _gamepad = nullptr;  // the backend's
    std::unique_ptr<ScriptRunner> _script;
    std::unique_ptr<ScriptedBackend> _scripted;
    std::unique_ptr<OffscreenTarget> _offscreen;
    std::uint64_t _guiHook = 0;
};

// Lets world-space canvases meet the screen through the main camera.
void InstallWorldProjection();
// Image::SetNativeSize and friends ask the image decoder for sprite sizes.
void InstallSpriteSizes();

}  // namespace velmora
