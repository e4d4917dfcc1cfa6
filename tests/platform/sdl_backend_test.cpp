// The window backend on SDL's dummy video driver (no display needed) and the
// SDL_mixer sound backend on the dummy audio driver.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlatformWindow.h"
#include "platform/SdlAudio.h"
#include "platform/SdlBackend.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Keeps each OnPause value in order, so a test can check how often the engine paused as well as
// its final state: a second pause in a row would show as an extra true.
struct PauseLog : Component {
    std::vector<bool> calls;
    void OnPause(bool paused) override { calls.push_back(paused); }
};

// Takes the event by value, and SDL_PushEvent copies it into SDL's queue, so callers may change
// the same struct and push it again.
void Push(SDL_Event e) {
    SDL_PushEvent(&e);
}

// All other fields stay zero, windowID among them. SDL gives no window the ID 0, so the
// expectations below count on these events being taken without a matching ID.
SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

}  // namespace

TEST(SdlBackend, PointerKeysTextAndPauseFromWindowEvents) {
    // SDL reads this when its video starts, so it must be set before the backend is built. The
    // last argument replaces a value that is already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Input::Reset();
    Engine engine;
    auto& log = CreateObject("log").AddComponent<PauseLog>();
    engine.Frame();
    std::unique_ptr<velmora::SdlBackend> backend;
    try {
        // The constructor throws when it can't start. The test is then skipped, not failed.
        backend = std::make_unique<velmora::SdlBackend>(engine, 540, 960, nullptr);
    } catch (const std::exception& error) {
        GTEST_SKIP() << error.what();
    }
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 200;
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    key.key.keysym.sym = SDLK_d;
    Push(key);
    key.key.keysym.sym = SDLK_TAB;
    key.key.keysym.mod = KMOD_LSHIFT;
    Push(key);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    // The second event changes only preciseY and leaves y at 1. The expected scroll is 1 + 0.5 =
    // 1.5; adding up the whole notches in y would give 2.
    wheel.wheel.preciseY = 1;
    Push(wheel);
    wheel.wheel.preciseY = 0.5f;  // a touchpad's part of a notch adds up
    Push(wheel);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "Ж", sizeof text.text.text);
    Push(text);
    // BeginFrame ends what lasted for one frame, so it comes before the pump. After the pump it
    // would wipe the presses, text and scroll just read.
    Input::BeginFrame();
    ASSERT_TRUE(backend->PumpEvents());
    EXPECT_TRUE(Input::pointerDown());
    // The window and the screen are both 540 × 960 here, so mouse coordinates arrive unchanged.
    EXPECT_EQ(Input::pointerPosition(), (Vec2{100, 200}));
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(Key::D));
    EXPECT_TRUE(Input::GetKeyDown(Key::Tab));
    EXPECT_TRUE(Input::shiftHeld());
    EXPECT_EQ(Input::scrollDelta(), (Vec2{0, 1.5f}));
    EXPECT_EQ(Input::textInput(), "Ж");

    // The first finger is the pointer too, in screen pixels; a second one is ignored.
    SDL_Event up{};
    // The mouse lets go before the finger lands. Both drive the same pointer, so pointerHeld below
    // can only come from the finger.
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    up.button.x = 100;
    up.button.y = 200;
    Push(up);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as parts of the window from 0 to 1: 0.5 × 540 = 270 and 0.25 ×
    // 960 = 240. The second finger keeps y and moves x to 0.9, so following it by mistake would
    // give x = 486.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.fingerId = 8;
    finger.tfinger.x = 0.9f;
    Push(finger);
    Input::BeginFrame();
    ASSERT_TRUE(backend->PumpEvents());
    EXPECT_FALSE(Input::shiftHeld());
    EXPECT_EQ(Input::scrollDelta(), (Vec2{})) << "the wheel is one frame's";
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), (Vec2{270, 240}));

    // Held down, a lean key repeats; with no window taking the arrows a repeat
    // is no press (else a held key would lean the card and then throw it).
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.keysym.sym = SDLK_LEFT;
    held.key.repeat = 1;
    Push(held);
    Input::BeginFrame();
    ASSERT_TRUE(backend->PumpEvents());
    EXPECT_FALSE(Input::GetKeyDown(Key::Left));

    // Focus loss and minimising pause once; getting focus back resumes.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    backend->PumpEvents();
    EXPECT_TRUE(engine.IsPaused());
    // Focus alone has to resume the engine: no restore event follows the minimise.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    backend->PumpEvents();
    EXPECT_FALSE(engine.IsPaused());
    EXPECT_EQ(log.calls, (std::vector<bool>{true, false}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // PumpEvents answers a quit request with false, which is why the earlier calls assert true.
    EXPECT_FALSE(backend->PumpEvents());
    // Input and Screen are shared by the tests in this process, so they are put back once the
    // backend is gone.
    backend.reset();
    Input::Reset();
    Screen::SetSize(540, 960);
}

TEST(SdlBackend, GamepadEventsArriveAsKeys) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Input::Reset();
    Engine engine;
    engine.Frame();
    std::unique_ptr<velmora::SdlBackend> backend;
    try {
        backend = std::make_unique<velmora::SdlBackend>(engine, 540, 960, nullptr);
    } catch (const std::exception& error) {
        GTEST_SKIP() << error.what();
    }
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 0;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Push(button);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 0;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's axes run from -32768 to 32767 with negative Y pointing up, so this is the stick pushed
    // about 92% of the way up.
    axis.caxis.value = -30000;
    Push(axis);
    // A pad announced at a device index SDL does not have: one warning, and play goes on.
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For this event `which` is a device index; in the button and axis events above it is a
    // joystick's instance ID.
    added.cdevice.which = 1000;
    Push(added);
    // Capturing starts after the backend is built, so only warnings from the pump below are
    // counted.
    Log::Capture capture;
    Input::BeginFrame();
    ASSERT_TRUE(backend->PumpEvents());
    EXPECT_TRUE(Input::GetKeyDown(Key::Enter));
    EXPECT_TRUE(Input::GetKeyDown(Key::Up));
    // The pad's A button means Enter and must not be taken for the letter key.
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(backend->gamepad().OpenCount(), 0u);
    backend.reset();
    Input::Reset();
    Screen::SetSize(540, 960);
}

namespace {
// One second of a 440 Hz tone, 16-bit mono.
void WriteTone(const std::filesystem::path& file) {
    const int rate = 22050, samples = rate;
    std::ofstream out(file, std::ios::binary);
    // Writes the bytes as they lie in memory, which gives the little-endian order WAV needs only
    // on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first eight bytes: 36 + 22050 × 2 = 44136 for a file of
    // 44144 bytes.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    // The step is 2π × 440 / 22050 ≈ 0.1254 radians a sample. Going through int16_t first keeps
    // the bits of negative samples, so -8000 is stored as 57536; a negative double cast straight
    // to an unsigned type is undefined.
    for (int i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1254))));
}
}  // namespace

TEST(SdlMixerAudio, OneShotsOverlapOnFreeChannelsAndMusicRestarts) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Declared before the backend, so the directory is removed only after the backend is
    // destroyed.
    testing_support::TempDir dir{"velmora-audio"};
    WriteTone(dir.path() / "tone.wav");
    AudioClip clip{"tone", dir.path() / "tone.wav"};
    velmora::SdlMixerAudioBackend audio;
    if (!audio.Ok()) GTEST_SKIP() << "no audio driver";
    audio.PlayOneShot(clip, 1);
    audio.PlayOneShot(clip, 0.5f);
    // Mix_Playing(-1) counts the busy channels. The tone lasts a second, long enough for both
    // shots to be sounding still, here and at the check after the music starts.
    EXPECT_EQ(Mix_Playing(-1), 2) << "two one-shots sound at once";
    audio.PlayMusic(clip, true, 1);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.PlayMusic(clip, false, 1);
    EXPECT_TRUE(audio.IsMusicPlaying()) << "restarted from the beginning";
    EXPECT_EQ(Mix_Playing(-1), 2) << "music does not take the effects' channels";
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());

    AudioClip broken{"broken", dir.path() / "missing.wav"};
    Log::Capture capture;
    // The same missing file is played twice, yet only the first failure may be logged.
    audio.PlayOneShot(broken, 1);
    audio.PlayOneShot(broken, 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST(SdlMixerAudio, AMissingDeviceIsOneWarningWithoutTheSoundLibrarysOwnLines) {
    // A device ALSA does not know, on any machine; what the libraries print goes to a file.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "velmora-no-such-device", 1);
    testing_support::TempDir dir{"velmora-audio"};
    const auto errors = dir.path() / "stderr.txt";
    // Empties the buffer while stderr still leads to the real output, so older text doesn't land
    // in the file.
    std::fflush(stderr);
    // The redirect works on the descriptor because C libraries write there directly. The saved
    // copy is the way back to the real stderr.
    int saved = dup(STDERR_FILENO);
    int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    bool opened = false;
    std::size_t warnings = 0;
    {
        // The block ends the backend before stderr is restored, so lines printed on closing are
        // caught too. The results are copied out, and checked once failures can be seen again.
        Log::Capture capture;
        velmora::SdlMixerAudioBackend audio;
        opened = audio.Ok();
        warnings = capture.Count(LogLevel::Warning);
    }
    // Buffered lines must reach the file before the descriptor is switched back, or they would
    // miss the check.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");
    if (opened) GTEST_SKIP() << "the device opened after all";

    std::string printed = testing_support::ReadText(errors);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_EQ(warnings, 1u);
}

TEST(SdlBackend, FullScreenRequestsReachTheWindowAndItsSizeIsReported) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine engine;
    std::unique_ptr<velmora::SdlBackend> backend;
    try {
        backend = std::make_unique<velmora::SdlBackend>(engine, 540, 960, nullptr);
    } catch (const std::exception& error) {
        GTEST_SKIP() << error.what();
    }
    ASSERT_TRUE(PlatformWindow::HasWindow());
    // SDL numbers windows upwards through the whole process, so after earlier tests this window
    // may not be number 1. The loop tries IDs up to 15.
    SDL_Window* window = SDL_GetWindowFromID(1);
    for (Uint32 id = 1; !window && id < 16; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    PlatformWindow::SetFullScreen(true);
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this passes for
    // either kind of full screen, and the plain bit being clear below rules out both.
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    PlatformWindow::SetFullScreen(false);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);

    SDL_SetWindowSize(window, 600, 900);
    // This event's own size fields are zero, so the 600 × 900 expected below can't come from them.
    Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    Input::BeginFrame();
    backend->PumpEvents();
    EXPECT_EQ(PlatformWindow::windowedSize(), (WindowedSize{600, 900}));

    // The game is laid out again for every size the window takes: full screen
    // and back (where no window manager gives the window its size back), and
    // a size that comes with no event of its own.
    auto windowSize = [] { return std::pair{Screen::windowWidth(), Screen::windowHeight()}; };
    PlatformWindow::SetFullScreen(true);
    backend->PumpEvents();
    int fullW = 0, fullH = 0;
    SDL_GetWindowSize(window, &fullW, &fullH);
    EXPECT_EQ(windowSize(), std::pair(fullW, fullH));
    PlatformWindow::SetFullScreen(false);
    backend->PumpEvents();
    EXPECT_EQ(windowSize(), std::pair(600, 900)) << "the windowed size, not the full screen's";
    EXPECT_EQ(PlatformWindow::windowedSize(), (WindowedSize{600, 900}));
    SDL_SetWindowSize(window, 700, 1000);
    // Drops the event the resize queued, so the pump has to notice the new size by itself.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    backend->PumpEvents();
    EXPECT_EQ(windowSize(), std::pair(700, 1000));
    // The column keeps the 540:960 shape: 1000 × 540 / 960 = 562.5, reported as 563.
    EXPECT_EQ(Screen::width(), 563) << "the column of a 700 × 1000 window";
    backend.reset();
    EXPECT_FALSE(PlatformWindow::HasWindow()) << "no requests go to a closed window";
}
