#pragma once
// Gamepads through SDL's game controller API, played as the keys they stand
// for, so the game needs no gamepad code of its own:
//
//   d-pad, left stick   the arrow keys: lean and throw the card, move the
//                       focus in windows, pan the castle
//   A                   Enter: throws a leaning card, presses the focused button
//   B, Start            Escape, the back key: closes a window, opens the exit dialog
//   right / left shoulder  Tab / Shift+Tab: the focus where the arrows pan (the castle)
//
// The stick counts as a direction once pushed past PressThreshold along it,
// and lets go when it comes back inside DeadZone (the gap keeps a resting
// stick from chattering). A held direction repeats, after RepeatDelay and then
// every RepeatInterval, only while the topmost open window moves its focus
// with the arrows (engine/Navigation.h): where the arrows are the game's, a
// held stick keeps the mission's card leaning instead of throwing it, as a
// second push would.
// Several pads play together; a pad removed lets go of what it held.

#include <array>
#include <cstddef>
#include <map>
#include <optional>

#include <SDL.h>

namespace velmora {

class Gamepad {
public:
    static constexpr float DeadZone = 0.3f;
    static constexpr float PressThreshold = 0.5f;
    static constexpr double RepeatDelay = 0.4;      // seconds
    static constexpr double RepeatInterval = 0.12;  // seconds

    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Takes a controller event (a pad added or removed, a button, an axis) at
    // game time `now`; false for any other event. A pad added is opened, one
    // removed closed; events of a pad never announced (a script's) count too.
    bool HandleEvent(const SDL_Event& event, double now);
    // Once a frame, after the events: repeats a held direction.
    void Update(double now);

    // Closes every pad (before SDL's controller subsystem goes) and lets go of what they held.
    void CloseAll();
    // Pads opened through SDL and not removed since.
    std::size_t OpenCount() const;

private:
    enum Direction { Left, Right, Up, Down, DirectionCount };
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::array<bool, DirectionCount> dpad{};
        float x = 0, y = 0;  // the left stick, −1 to 1, y down
        std::optional<Direction> stick;
    };

    void OnButton(Pad& pad, Uint8 button, bool down, double now);
    void OnStick(Pad& pad, double now);
    void Hold(Direction direction, double now);
    void Release(Direction direction);
    void ReleaseAll(Pad& pad);
    static void Feed(Direction direction);

    std::map<SDL_JoystickID, Pad> _pads;
    // How many sources (d-pad buttons, sticks) hold each direction.
    std::array<int, DirectionCount> _holds{};
    std::optional<Direction> _repeating;  // the direction pressed last, while held
    double _nextRepeat = 0;
};

}  // namespace velmora
