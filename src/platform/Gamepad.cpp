/*
 * Turns controller events into key presses, so that the rest of the program sees a gamepad as a
 * keyboard. HandleEvent keeps the state of each pad; its d-pad and its left stick both report
 * directions to Hold and Release, which count the sources holding each direction across all pads.
 * The first hold feeds an arrow key, and Update, called regularly with the same clock as
 * HandleEvent, feeds the repeats. Other buttons feed one key when pressed and nothing when let go.
 */
#include "platform/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Navigation.h"

namespace velmora {
namespace {

float AxisValue(Sint16 value) {
    // The negative end reaches -32768, which would give slightly less than -1 without the clamp.
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

Gamepad::~Gamepad() {
    CloseAll();
}

// Clears the hold counts together with the pads; a count left over would make the next press of
// that direction look already held and feed no key.
void Gamepad::CloseAll() {
    for (auto& [id, pad] : _pads) {
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    }
    _pads.clear();
    _holds = {};
    _repeating.reset();
}

// An entry can exist without a controller, because button and axis events create one for an
// instance not seen before; such entries are not counted.
std::size_t Gamepad::OpenCount() const {
    return static_cast<std::size_t>(
        std::count_if(_pads.begin(), _pads.end(), [](const auto& entry) { return entry.second.controller; }));
}

bool Gamepad::HandleEvent(const SDL_Event& e, double now) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is the device index here; every later event names the instance.
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                engine::Log::Warning(std::string("Can't open the gamepad: ") + SDL_GetError());
                return true;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // The entry may already exist from an earlier button or axis event, without a
            // controller; it is then completed here and keeps its state.
            Pad& pad = _pads[id];
            if (pad.controller) {
                SDL_GameControllerClose(controller);  // announced twice
            } else {
                pad.controller = controller;
                const char* name = SDL_GameControllerName(controller);
                engine::Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = _pads.find(e.cdevice.which);
            if (it == _pads.end()) return true;
            // Must come before the erase: a pad unplugged with a direction held would otherwise
            // leave its count raised and the arrow repeating.
            ReleaseAll(it->second);
            if (it->second.controller) {
                SDL_GameControllerClose(it->second.controller);
                engine::Log::Info("Gamepad disconnected");
            }
            _pads.erase(it);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            OnButton(_pads[e.cbutton.which], e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, now);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = _pads[e.caxis.which];
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                pad.x = AxisValue(e.caxis.value);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                pad.y = AxisValue(e.caxis.value);
            } else {
                return true;
            }
            OnStick(pad, now);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

void Gamepad::OnButton(Pad& pad, Uint8 button, bool down, double now) {
    using engine::Input;
    using engine::Key;
    std::optional<Direction> direction;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            direction = Left;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            direction = Right;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            direction = Up;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            direction = Down;
            break;
        default:
            break;
    }
    if (direction) {
        bool& held = pad.dpad[*direction];
        // A repeated report of the same state must not reach Hold or Release, or the count would
        // no longer match the buttons held.
        if (held == down) return;
        held = down;
        if (down) {
            Hold(*direction, now);
        } else {
            Release(*direction);
        }
        return;
    }
    if (!down) return;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            Input::FeedKeyDown(Key::Enter);
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            Input::FeedKeyDown(Key::Escape);
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            Input::FeedKeyDown(Key::Tab);
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            Input::FeedKeyDown(Key::Tab, engine::KeyModifiers::Shift);
            break;
        default:
            break;
    }
}

// Reduces the stick to one direction or none, with two thresholds so that it does not flicker at
// the edge. Suppose PressThreshold is 0.5 and DeadZone 0.3: x at 0.6 presses Right, x at 0.4 keeps
// it even with y at 0.45, y at 0.55 switches to Down, and a stick below 0.3 both ways releases.
void Gamepad::OnStick(Pad& pad, double now) {
    auto along = [&](Direction d) {
        switch (d) {
            case Left:
                return -pad.x;
            case Right:
                return pad.x;
            case Up:
                return -pad.y;
            default:
                return pad.y;
        }
    };
    float ax = std::abs(pad.x), ay = std::abs(pad.y);
    // On an exact diagonal the horizontal direction wins. SDL's y axis grows downwards, so a
    // negative y is Up.
    Direction dominant = ax >= ay ? (pad.x < 0 ? Left : Right) : (pad.y < 0 ? Up : Down);
    float strength = std::max(ax, ay);

    std::optional<Direction> next;
    if (pad.stick && along(*pad.stick) >= DeadZone && (dominant == *pad.stick || strength < PressThreshold)) {
        next = pad.stick;  // still pushed that way, and not harder another way
    } else if (strength >= PressThreshold) {
        next = dominant;
    }
    // Most motion events change only the strength; returning here keeps them from pressing again
    // or restarting the repeat delay.
    if (next == pad.stick) return;
    if (pad.stick) Release(*pad.stick);
    pad.stick = next;
    if (next) Hold(*next, now);
}

// Left held on both the d-pad and the stick counts 2 and feeds one press. The direction pressed
// last takes over the repeating from any other.
void Gamepad::Hold(Direction direction, double now) {
    if (_holds[direction]++ > 0) return;  // already held by another source: no second press
    Feed(direction);
    _repeating = direction;
    _nextRepeat = now + RepeatDelay;
}

void Gamepad::Release(Direction direction) {
    if (_holds[direction] > 0) --_holds[direction];
    // Repeating ends only when the last source lets go. Another direction still held does not take
    // it over.
    if (_holds[direction] == 0 && _repeating == direction) _repeating.reset();
}

// Gives back just the holds this pad contributed, so a direction held on another pad stays held.
void Gamepad::ReleaseAll(Pad& pad) {
    for (int d = 0; d < DirectionCount; ++d) {
        if (pad.dpad[d]) Release(static_cast<Direction>(d));
        pad.dpad[d] = false;
    }
    if (pad.stick) Release(*pad.stick);
    pad.stick.reset();
}

void Gamepad::Update(double now) {
    if (!_repeating) return;
    if (!engine::NavigationGroup::HeldDirectionsRepeat()) {
        // The arrows are the game's (the card, the castle): holding is not
        // pressing again. A window opening over a held direction starts its
        // repeats afresh.
        _nextRepeat = now + RepeatDelay;
        return;
    }
    if (now + 1e-9 < _nextRepeat) return;
    Feed(*_repeating);
    // Adding to the due time, not to now, keeps the pace even when frames come late. With an
    // interval of 0.1 and a repeat due at 10.0, a call at 10.03 sets the next to 10.1; a call at
    // 10.5 finds 10.1 already past and sets 10.6.
    _nextRepeat += RepeatInterval;
    if (_nextRepeat <= now) _nextRepeat = now + RepeatInterval;  // after a stall, one press, not a burst
}

void Gamepad::Feed(Direction direction) {
    using engine::Key;
    // Indexed by Direction, so the keys must stay in the order of its values.
    static constexpr std::array<Key, DirectionCount> kKeys{Key::Left, Key::Right, Key::Up, Key::Down};
    engine::Input::FeedKeyDown(kKeys[direction]);
}

}  // namespace velmora
