/*
 * Keeps pointer, key, text and scroll state in the current Context, so contexts don't share input.
 * The Feed methods write it and the getters read it back. Each frame runs BeginFrame, then the
 * feeds, then the reads, because BeginFrame drops keys, text and scroll fed before it.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Context.h"

namespace engine {
namespace {

struct InputState {
    Vec2 position;
    bool down = false, held = false, up = false;
    std::vector<Key> keys;
    std::string text;
    bool shift = false;
    Vec2 scroll;
};

InputState& State() {
    return Context::Current().Get<InputState>();
}

}  // namespace

Vec2 Input::pointerPosition() {
    return State().position;
}
bool Input::pointerDown() {
    return State().down;
}
bool Input::pointerHeld() {
    return State().held;
}
bool Input::pointerUp() {
    return State().up;
}
bool Input::GetKeyDown(Key key) {
    auto& keys = State().keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
const std::string& Input::textInput() {
    return State().text;
}
bool Input::shiftHeld() {
    return State().shift;
}
Vec2 Input::scrollDelta() {
    return State().scroll;
}

// Position and held are kept, since they last until a feed changes them; everything else belongs
// to one frame.
void Input::BeginFrame() {
    auto& s = State();
    s.down = false;
    s.up = false;
    s.keys.clear();
    s.text.clear();
    s.shift = false;
    s.scroll = {};
}

void Input::FeedPointerMove(Vec2 position) {
    State().position = position;
}

void Input::FeedPointerDown(Vec2 position) {
    auto& s = State();
    s.position = position;
    s.down = true;
    s.held = true;
}

// A press and release fed in the same frame leave down and up both true and held false.
void Input::FeedPointerUp(Vec2 position) {
    auto& s = State();
    s.position = position;
    s.up = true;
    s.held = false;
}

void Input::FeedKeyDown(Key key, KeyModifiers modifiers) {
    auto& s = State();
    s.keys.push_back(key);
    // One shifted key marks the whole frame; a later key without Shift doesn't undo it.
    s.shift = s.shift || modifiers == KeyModifiers::Shift;
}
void Input::FeedScroll(Vec2 delta) {
    State().scroll += delta;
}
void Input::FeedText(const std::string& text) {
    State().text += text;
}
void Input::Reset() {
    State() = InputState{};
}

}  // namespace engine
