/*
 * Opens the game's window and runs the SDL side of each frame: PumpEvents drains the event queue,
 * turning SDL input into engine::Input calls and window events into pauses and new layouts, and
 * Present draws and shows the result. Pointer positions rely on the scales UpdateScreenSize last
 * stored, so it runs in the constructor, on size events and at the end of each pump that does not
 * quit. The constructor builds the window, the SDL renderer, the Renderer and gamepad support in
 * that order, and the destructor takes them down in reverse.
 */
#include "platform/SdlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/PlatformWindow.h"
#include "platform/SpriteCache.h"

namespace velmora {
namespace {

// The window icon is decoded at this size; the desktop scales it.
constexpr int kWindowIconPixels = 256;

using engine::Key;

// Works from the keycode, which follows the keyboard layout and not the key's position: on a
// French keyboard Key::A is the key that types "a". Keys not listed become Unknown, which
// PumpEvents drops.
Key MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_s:
            return Key::S;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F11:
            return Key::F11;
        default:
            return Key::Unknown;
    }
}

// A key held down repeats while text is typed (editing) or a window moves
// its focus with the arrows; elsewhere holding a key is one press, so a held
// lean key leans the card and never throws it.
bool KeyRepeats(Key key) {
    // Asked first, so with a focused field every mapped key repeats, Backspace and Delete
    // included.
    if (engine::InputField::IsAnyFocused()) return true;
    const bool direction = key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
    // Enter, Escape and the letters A, D and S stay single presses even where held arrows repeat.
    return direction && engine::NavigationGroup::HeldDirectionsRepeat();
}

// In notches, as the system reports them (its natural-scrolling setting included).
engine::Vec2 WheelDelta(const SDL_MouseWheelEvent& wheel) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
    // Fractions of a notch survive here, as a touchpad sends them; the headers compiled against
    // decide which branch exists.
    return {wheel.preciseX, wheel.preciseY};
#else
    return {static_cast<float>(wheel.x), static_cast<float>(wheel.y)};
#endif
}

}  // namespace

std::optional<std::string> SdlBackend::MissingDisplay() {
    // A video driver the user names (the dummy one in tests and benchmarks) is theirs.
    auto unset = [](const char* name) {
        // A variable set to an empty string counts as unset.
        const char* value = std::getenv(name);
        return !value || !*value;
    };
    // One of the three is enough to go on: SDL_VIDEODRIVER=dummy with no display gives no
    // complaint.
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        return "no display; use --headless (DISPLAY and WAYLAND_DISPLAY are unset)";
    }
    return std::nullopt;
}

// A constructor that throws never reaches the destructor, so each failure below undoes what was
// set up before it.
SdlBackend::SdlBackend(engine::Engine& engine, int width, int height, std::shared_ptr<const FontLibrary> fonts)
    : _engine(engine) {
    // Comes before any SDL call, so there is nothing to undo.
    if (auto missing = MissingDisplay()) throw std::runtime_error(*missing);
    // Touches and the mouse are told apart here, not synthesised into each other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads this hint when video starts, so it has to be set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("Can't open a window: ") + SDL_GetError());
    }
    _window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        // The message is copied before the clean-up, whose own SDL calls may replace it.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("Can't open a window: " + error);
    }
    // Never narrower than the column the game keeps (see engine::Screen), at its shape.
    const int narrowest = std::max(engine::Screen::minWidth(), 180);
    // The height follows from the width: were maxAspect() 0.5, a narrowest width of 180 would give
    // a minimum height of 360.
    SDL_SetWindowMinimumSize(
        _window, narrowest, static_cast<int>(std::lround(static_cast<float>(narrowest) / engine::Screen::maxAspect())));
    // The icon is optional: a sprite that isn't found is passed over, and one that can't be
    // decoded costs one log line.
    if (auto icon = engine::Assets::Load<engine::Sprite>("Images/app_icon")) {
        std::string error;
        if (SDL_Surface* picture = SpriteCache::Decode(*icon, kWindowIconPixels, error)) {
            SDL_SetWindowIcon(_window, picture);
            // SDL keeps its own converted copy of the icon, so the surface Decode handed over is
            // freed here.
            SDL_FreeSurface(picture);
        } else {
            engine::Log::Error("Can't use the window icon " + icon->file.string() + ": " + error);
        }
    }
    _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!_sdl) {
        engine::Log::Warning(std::string("No accelerated renderer, drawing in software: ") + SDL_GetError());
        _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_sdl) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("Can't draw into the window: " + error);
    }
    _renderer = std::make_unique<Renderer>(_sdl, std::move(fonts));
    // Pads already plugged in arrive as added-device events with the first frame's.
    _controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Not fatal: _controllers stays false, and the destructor then leaves that subsystem alone.
    if (!_controllers) engine::Log::Warning(std::string("No gamepad support: ") + SDL_GetError());
    // SDL sends SDL_TEXTINPUT only while text input is on; it stays on for the window's whole
    // life.
    SDL_StartTextInput();
    // Gives Screen and the pixel scales real values before the first event is converted, and
    // records the first windowed size for the handler below.
    UpdateScreenSize();
    // The desktop's own resolution: no mode switch, and the portrait column stays centred.
    engine::PlatformWindow::SetHandler([this](bool on) {
        // Read before the switch, which changes the flags. SDL_WINDOW_FULLSCREEN is also a bit of
        // the desktop kind, so this one test covers both.
        const bool wasFull = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            engine::Log::Warning(std::string("Can't change full screen: ") + SDL_GetError());
        }
        // Without a window manager SDL goes on counting the full screen's size
        // after leaving it: the window is given its own size back.
        const Uint32 flags = SDL_GetWindowFlags(_window);
        // Resizes only if the window really left full screen: after a failed switch the flag is
        // still set, and a maximised window keeps its size. A zero width in _windowed means that
        // no windowed size has been seen yet.
        if (!on && wasFull && (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0 && _windowed.first > 0) {
            SDL_SetWindowSize(_window, _windowed.first, _windowed.second);
        }
        // Lays the game out at once, without waiting for the next pump.
        UpdateScreenSize();
    });
}

SdlBackend::~SdlBackend() {
    // The handler captured this object, so it must be gone before the members it uses are.
    engine::PlatformWindow::SetHandler(nullptr);
    SDL_StopTextInput();
    // Open pads are closed while their subsystem is still running.
    _gamepad.CloseAll();
    if (_controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The Renderer was built on _sdl and so has to go before it.
    _renderer.reset();
    SDL_DestroyRenderer(_sdl);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Compares the window with the last layout and does nothing when they match, which makes it cheap
// enough for each frame and harmless when several events tell of one change.
void SdlBackend::UpdateScreenSize() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GetRendererOutputSize(_sdl, &pw, &ph);
    // A window without a size keeps its last layout; going on would also divide by zero below.
    if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    // The state is part of the comparison, so leaving full screen counts as a change even when the
    // sizes stay equal, and the windowed size still gets recorded.
    const LaidOut now{ww, wh, pw, ph, flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)};
    if (now == _laidOut) return;
    _laidOut = now;
    // On a high-DPI display a window 800 units wide with 1600 pixels gives a scale of 2.
    _pixelScaleX = static_cast<float>(pw) / static_cast<float>(ww);
    _pixelScaleY = static_cast<float>(ph) / static_cast<float>(wh);
    engine::Screen::SetWindowSize(pw, ph);
    // Only a size the player chose is worth remembering.
    if (now.state == 0) {
        _windowed = {ww, wh};
        engine::PlatformWindow::ReportWindowedSize({ww, wh});
    }
}

// Scales window units to pixels, then measures from the column's corner: with a scale of 2 and an
// offset of 300, x = 400 becomes 500. Nothing is clamped, so a point left of the column comes out
// negative.
engine::Vec2 SdlBackend::ToPixels(float x, float y) const {
    return {x * _pixelScaleX - static_cast<float>(engine::Screen::offsetX()),
            y * _pixelScaleY - static_cast<float>(engine::Screen::offsetY())};
}

// Passes on changes only. Minimising can bring both a minimised and a lost-focus event, yet the
// engine hears of one pause, and a single resuming event ends it because pauses aren't counted.
void SdlBackend::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    _engine.SetPaused(paused);
}

bool SdlBackend::PumpEvents() {
    using engine::Input;
    SDL_Event e;
    // One time serves the whole batch of events and the gamepad update after it.
    const double now = _engine.time().unscaledTime;
    while (SDL_PollEvent(&e)) {
        // The gamepad sees each event first; one it takes goes no further.
        if (_gamepad.HandleEvent(e, now)) continue;
        switch (e.type) {
            case SDL_QUIT:
                // Returns at once, leaving later events in the queue and skipping the size check
                // and gamepad update.
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    Input::FeedPointerDown(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    Input::FeedPointerUp(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // While a finger is the pointer, mouse movement must not drag it elsewhere.
                if (e.motion.which != SDL_TOUCH_MOUSEID && !_fingerDown) {
                    Input::FeedPointerMove(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down is the pointer; others are ignored until it lifts.
                if (e.type == SDL_FINGERDOWN && !_fingerDown) {
                    _finger = e.tfinger.fingerId;
                    _fingerDown = true;
                } else if (!_fingerDown || e.tfinger.fingerId != _finger) {
                    break;
                }
                // SDL gives finger positions as fractions of the window, so they are scaled by its
                // pixel size and don't go through ToPixels: 0.5 of 1600 pixels with an offset of
                // 300 gives 500.
                engine::Vec2 p{e.tfinger.x * static_cast<float>(engine::Screen::windowWidth()) -
                                   static_cast<float>(engine::Screen::offsetX()),
                               e.tfinger.y * static_cast<float>(engine::Screen::windowHeight()) -
                                   static_cast<float>(engine::Screen::offsetY())};
                if (e.type == SDL_FINGERDOWN) {
                    Input::FeedPointerDown(p);
                } else if (e.type == SDL_FINGERUP) {
                    Input::FeedPointerUp(p);
                    // The next finger to touch down becomes the pointer; one already resting on
                    // the screen doesn't take over, as its movements are ignored until it lifts
                    // and lands again.
                    _fingerDown = false;
                } else {
                    Input::FeedPointerMove(p);
                }
                break;
            }
            case SDL_KEYDOWN:
                // A letter can arrive twice in different forms: pressing "a" feeds Key::A here and
                // the text "a" through SDL_TEXTINPUT.
                if (engine::Key key = MapKey(e.key.keysym.sym);
                    key != engine::Key::Unknown && (!e.key.repeat || KeyRepeats(key))) {
                    Input::FeedKeyDown(key, (e.key.keysym.mod & KMOD_SHIFT) ? engine::KeyModifiers::Shift
                                                                            : engine::KeyModifiers::None);
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID) Input::FeedScroll(WheelDelta(e.wheel));
                break;
            case SDL_TEXTINPUT:
                Input::FeedText(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        SetPaused(false);
                        // The size may have changed along with the restore.
                        UpdateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL can send more than one of these for a single resize; the repeats end at
                    // the comparison in UpdateScreenSize.
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        UpdateScreenSize();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false);
                break;
            default:
                break;
        }
    }
    // Some sizes arrive without an event of their own (leaving full screen
    // without a window manager, whose resize SDL already counted): the
    // window's size is read every frame too, and any change lays the game out again.
    UpdateScreenSize();
    // Runs after the queue is empty, so it works from the pads' latest events.
    _gamepad.Update(now);
    return true;
}

void SdlBackend::Present() {
    _renderer->Draw();
    // With vsync this call can wait for the display's refresh, which paces the loop.
    SDL_RenderPresent(_sdl);
}

}  // namespace velmora
