// The gamepad as keys, from synthetic SDL controller events: which key each
// button is, the stick's dead zone and threshold, and pads held together or removed.

#include "platform/Gamepad.h"

#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Input.h"

using engine::Input;
using engine::Key;

namespace {

SDL_Event Button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

// The keys a frame's events made.
std::vector<Key> KeysOf(velmora::Gamepad& pad, std::initializer_list<SDL_Event> events) {
    Input::BeginFrame();
    for (const SDL_Event& e : events) EXPECT_TRUE(pad.HandleEvent(e, 0));
    std::vector<Key> keys;
    for (Key key :
         {Key::Left, Key::Right, Key::Up, Key::Down, Key::Enter, Key::Escape, Key::Tab, Key::A, Key::D, Key::Space}) {
        if (Input::GetKeyDown(key)) keys.push_back(key);
    }
    return keys;
}

class GamepadTest : public ::testing::Test {
protected:
    GamepadTest() { Input::Reset(); }
    ~GamepadTest() override { Input::Reset(); }
    velmora::Gamepad pad;
};

}  // namespace

TEST_F(GamepadTest, EachButtonIsTheKeyItStandsFor) {
    struct Case {
        SDL_GameControllerButton button;
        std::vector<Key> keys;
        bool shift = false;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, {Key::Enter}},  // not Key::A, which leans the card left
        {SDL_CONTROLLER_BUTTON_B, {Key::Escape}},
        {SDL_CONTROLLER_BUTTON_START, {Key::Escape}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {Key::Tab}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {Key::Tab}, true},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {Key::Left}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {Key::Right}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {Key::Up}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {Key::Down}},
        {SDL_CONTROLLER_BUTTON_X, {}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        EXPECT_EQ(KeysOf(pad, {Button(0, c.button, true)}), c.keys);
        EXPECT_EQ(Input::shiftHeld(), c.shift);
        EXPECT_EQ(KeysOf(pad, {Button(0, c.button, false)}), std::vector<Key>{}) << "letting go presses nothing";
    }
    Input::BeginFrame();
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(pad.HandleEvent(other, 0)) << "not a controller event";
}

TEST_F(GamepadTest, TheStickPressesPastItsThresholdAndLetsGoInsideTheDeadZone) {
    const auto x = SDL_CONTROLLER_AXIS_LEFTX, y = SDL_CONTROLLER_AXIS_LEFTY;
    struct Step {
        SDL_GameControllerAxis axis;
        float value;
        std::vector<Key> keys;
    };
    const Step steps[] = {
        {x, 0.2f, {}},   // resting noise
        {x, 0.45f, {}},  // not yet far enough
        {x, 0.6f, {Key::Right}},
        {x, 1.0f, {}},  // still the same push
        {x, 0.4f, {}},  // coming back, outside the dead zone: still held
        {x, 0.6f, {}},  // so pushing again is no second press
        {x, 0.1f, {}},  // let go
        {x, -0.7f, {Key::Left}},
        {y, -0.5f, {}},         // a diagonal: left stays the stronger way
        {y, -0.9f, {Key::Up}},  // up is now the stronger way
        {x, 0, {}},
        {y, 0.8f, {Key::Down}},                  // straight through the middle to the other side
        {SDL_CONTROLLER_AXIS_RIGHTX, 1.0f, {}},  // the other stick is not the arrows
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << SDL_GameControllerGetStringForAxis(s.axis) << " " << s.value);
        EXPECT_EQ(KeysOf(pad, {Axis(0, s.axis, s.value)}), s.keys);
    }
}

TEST_F(GamepadTest, ADirectionHeldTwiceIsOnePressAndARemovedPadLetsGo) {
    EXPECT_EQ(KeysOf(pad, {Button(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}), std::vector<Key>{Key::Left});
    // The same pad's stick, and a second pad, push the same way while the d-pad holds it.
    EXPECT_EQ(KeysOf(pad, {Axis(3, SDL_CONTROLLER_AXIS_LEFTX, -1), Axis(4, SDL_CONTROLLER_AXIS_LEFTX, -1)}),
              std::vector<Key>{});
    EXPECT_EQ(KeysOf(pad, {Button(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), Axis(4, SDL_CONTROLLER_AXIS_LEFTX, 0)}),
              std::vector<Key>{});

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 3;
    EXPECT_EQ(KeysOf(pad, {removed}), std::vector<Key>{});
    EXPECT_EQ(KeysOf(pad, {Axis(4, SDL_CONTROLLER_AXIS_LEFTX, -1)}), std::vector<Key>{Key::Left})
        << "the removed pad's stick no longer holds left";
    removed.cdevice.which = 99;
    EXPECT_EQ(KeysOf(pad, {removed}), std::vector<Key>{}) << "a pad never seen";
    EXPECT_EQ(pad.OpenCount(), 0u);
}
