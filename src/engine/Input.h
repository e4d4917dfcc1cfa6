#pragma once
// Input state for the current frame, fed by the backend before each frame.
// One pointer (the mouse, or the first touch) in screen pixels, origin at the
// top-left corner, y growing downwards. Escape is the device's back key.
// The wheel's delta is in notches (a precise wheel or a touchpad gives parts):
// y > 0 turned away from the user (scroll up), x > 0 to the right.

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Held with a key press (Shift+Tab goes back through the buttons).
enum class KeyModifiers { None, Shift };

enum class Key {
    Unknown,
    Escape,
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    Enter,
    Space,
    Backspace,
    Delete,
    Home,
    End,
    Tab,
    F1,
    F11,
    S
};

class Input {
public:
    static Vec2 pointerPosition();
    static bool pointerDown();  // pressed this frame
    static bool pointerHeld();
    static bool pointerUp();  // released this frame
    static bool GetKeyDown(Key key);
    static bool backKeyDown() { return GetKeyDown(Key::Escape); }
    // Whether Shift was held with a key pressed this frame.
    static bool shiftHeld();
    // The wheel turned this frame (zero when it did not).
    static Vec2 scrollDelta();
    // Text typed this frame (UTF-8).
    static const std::string& textInput();

    // Backend side: BeginFrame clears the per-frame state, then events are fed.
    static void BeginFrame();
    static void FeedPointerMove(Vec2 position);
    static void FeedPointerDown(Vec2 position);
    static void FeedPointerUp(Vec2 position);
    static void FeedKeyDown(Key key, KeyModifiers modifiers = KeyModifiers::None);
    static void FeedScroll(Vec2 delta);
    static void FeedText(const std::string& text);
    static void Reset();
};

}  // namespace engine
