#include "engine/Input.h"

#include <algorithm>

namespace engine {
namespace {

struct InputState {
    Vec2 position;
    bool down = false, held = false, up = false;
    std::vector<Key> keys;
    std::string text;
};

InputState& State() {
    static InputState state;
    return state;
}

}  // namespace

Vec2 Input::pointerPosition() { return State().position; }
bool Input::pointerDown() { return State().down; }
bool Input::pointerHeld() { return State().held; }
bool Input::pointerUp() { return State().up; }
bool Input::GetKeyDown(Key key) {
    auto& keys = State().keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
const std::string& Input::textInput() { return State().text; }

void Input::BeginFrame() {
    auto& s = State();
    s.down = false;
    s.up = false;
    s.keys.clear();
    s.text.clear();
}

void Input::FeedPointerMove(Vec2 position) { State().position = position; }

void Input::FeedPointerDown(Vec2 position) {
    auto& s = State();
    s.position = position;
    s.down = true;
    s.held = true;
}

void Input::FeedPointerUp(Vec2 position) {
    auto& s = State();
    s.position = position;
    s.up = true;
    s.held = false;
}

void Input::FeedKeyDown(Key key) { State().keys.push_back(key); }
void Input::FeedText(const std::string& text) { State().text += text; }
void Input::Reset() { State() = InputState{}; }

}  // namespace engine
