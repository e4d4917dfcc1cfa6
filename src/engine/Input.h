#pragma once
// Input state for the current frame, fed by the backend before each frame.
// One pointer (the mouse, or the first touch) in screen pixels, origin at the
// top-left corner, y growing downwards. Escape is the device's back key.

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class Key { Unknown, Escape, Left, Right, Up, Down, A, D, Enter, Space, Backspace, Delete, Home, End, Tab, F1 };

class Input {
public:
    static Vec2 pointerPosition();
    static bool pointerDown();  // pressed this frame
    static bool pointerHeld();
    static bool pointerUp();    // released this frame
    static bool GetKeyDown(Key key);
    static bool backKeyDown() { return GetKeyDown(Key::Escape); }
    // Text typed this frame (UTF-8).
    static const std::string& textInput();

    // Backend side: BeginFrame clears the per-frame state, then events are fed.
    static void BeginFrame();
    static void FeedPointerMove(Vec2 position);
    static void FeedPointerDown(Vec2 position);
    static void FeedPointerUp(Vec2 position);
    static void FeedKeyDown(Key key);
    static void FeedText(const std::string& text);
    static void Reset();
};

}  // namespace engine
