// The built-in commands of automation scripts: their words, help and steps.

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "platform/Gamepad.h"
#include "platform/ScriptParts.h"
#include "platform/ScriptRunner.h"

namespace velmora {
namespace {

using engine::Key;
using engine::Vec2;
using script::kFrames;
using script::kNotches;
using script::kPixels;
using script::kSeconds;
using script::Quoted;
using script::Range;

// Lookup table for the key command. The entries are lower case because its check lowers the word
// before looking it up, so a new name with a capital would never match. The transparent
// std::less<> lets a string_view be looked up without building a string. Some keys have two names,
// such as escape and back.
const std::map<std::string, Key, std::less<>>& KeyNames() {
    static const std::map<std::string, Key, std::less<>> names{
        {"escape", Key::Escape}, {"back", Key::Escape},  {"left", Key::Left},   {"right", Key::Right},
        {"up", Key::Up},         {"down", Key::Down},    {"a", Key::A},         {"d", Key::D},
        {"enter", Key::Enter},   {"return", Key::Enter}, {"space", Key::Space}, {"backspace", Key::Backspace},
        {"delete", Key::Delete}, {"home", Key::Home},    {"end", Key::End},     {"tab", Key::Tab},
        {"f1", Key::F1},         {"f11", Key::F11},      {"s", Key::S}};
    return names;
}

// The key command's check and its step both strip this prefix, so a modified key travels through
// the script as one word, such as "shift+tab".
constexpr std::string_view kShift = "shift+";

// The pad buttons and stick axes a script can use: the ones the game answers to.
const std::map<std::string, SDL_GameControllerButton, std::less<>>& PadButtons() {
    // Built on the first call and kept until the program ends. The checks made by oneOf hold a
    // reference to this map, so it must not become a local or a returned copy.
    static const std::map<std::string, SDL_GameControllerButton, std::less<>> names{
        {"a", SDL_CONTROLLER_BUTTON_A},
        {"b", SDL_CONTROLLER_BUTTON_B},
        {"start", SDL_CONTROLLER_BUTTON_START},
        {"lb", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {"rb", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN}};
    return names;
}

const std::map<std::string, SDL_GameControllerAxis, std::less<>>& PadAxes() {
    // Entries are lower case for the same reason as the buttons, and the map stays alive for the
    // checks that refer to it.
    static const std::map<std::string, SDL_GameControllerAxis, std::less<>> names{{"leftx", SDL_CONTROLLER_AXIS_LEFTX},
                                                                                  {"lefty", SDL_CONTROLLER_AXIS_LEFTY}};
    return names;
}

// A script's pad: an instance id no device gets (SDL counts them up from 0).
constexpr SDL_JoystickID kScriptPad = -2;

// Joins the keys in the map's sorted order, not the order they are written in: the axes give
// "leftx, lefty", and the pad buttons start with "a, b, down, lb".
template <class Map>
std::string NameList(const Map& names) {
    std::string list;
    for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// Depth-first search, parent before children. A dead or inactive object ends its branch, so
// nothing below it is found even if it is active itself. The first match wins when several objects
// share the name. The const_cast gives callers an object they can act on.
engine::SceneObject* FindActive(const engine::SceneObject& at, std::string_view name) {
    if (!at.IsAlive() || !at.ActiveSelf()) return nullptr;
    if (at.Name() == name) return const_cast<engine::SceneObject*>(&at);
    for (auto* child : at.Children()) {
        if (auto* found = FindActive(*child, name)) return found;
    }
    return nullptr;
}

// Searches the roots in the engine's order, so among equal names the earliest root's match is
// returned; null when no active object has the name.
engine::SceneObject* FindActive(engine::Engine& engine, std::string_view name) {
    for (auto* root : engine.Roots()) {
        if (auto* found = FindActive(*root, name)) return found;
    }
    return nullptr;
}

// Same walk and pruning as FindActive, but it goes on below a match and through the siblings, so
// out lists each match with parents ahead of their children. It appends without clearing out.
void FindAllActive(engine::SceneObject& at, std::string_view name, std::vector<engine::SceneObject*>& out) {
    if (!at.IsAlive() || !at.ActiveSelf()) return;
    if (at.Name() == name) out.push_back(&at);
    for (auto* child : at.Children()) FindAllActive(*child, name, out);
}

// One check shared by the whole process, not one per runner. It is empty until SetSwipeTargetCheck
// fills it, and CanBeDragged then skips it.
ScriptRunner::SwipeTargetCheck& SwipeCheck() {
    static ScriptRunner::SwipeTargetCheck check;
    return check;
}

// The failure messages in StepSwipe spell this name out themselves, so a change here has to be
// made there too.
const char* const kSwipeTarget = "SwipeCard";

// Active, taking the pointer at its middle (the topmost interface hit there, or
// its own collider), and ready when a layer says so.
bool CanBeDragged(engine::SceneObject& object) {
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return false;
    // The middle of the object in the screen's pixels. It has no value when no canvas or camera
    // can place the object, and such an object can't be dragged.
    auto point = ScriptRunner::ScreenPointOf(object);
    if (!point) return false;
    const auto& check = SwipeCheck();
    // A world object takes the pointer through its collider, whatever the interface shows.
    if (auto* collider = object.GetComponent<engine::Collider2D>(); collider && collider->Enabled()) {
        // The pointer works in screen pixels and the collider in the world, so the point has to go
        // through the main camera. Without one there is no way to tell whether the collider is
        // hit.
        auto* camera = engine::Camera::main();
        if (!camera || !collider->OverlapPoint(camera->ScreenToWorldPoint({point->x, point->y, 0}).xy())) return false;
        // The registered check is asked last, once the geometry has passed, and an empty one
        // counts as a yes. The interface path below ends the same way.
        return !check || check(object);
    }
    auto* events = engine::EventSystem::current();
    if (!events) return false;
    // The canvases are brought up to date first, so that the raycast tests the layout as it is now
    // and not as it was when last drawn.
    engine::Canvas::ForceUpdateCanvases();
    // Static so that its storage is reused, since a waiting swipe comes through here on frame
    // after frame. That also means the function must not run on two threads at once.
    static std::vector<engine::RaycastResult> hits;
    events->RaycastAll(*point, hits);
    if (hits.empty()) return false;
    engine::SceneObject* top = hits.front().object;
    // A hit on a descendant counts, as when a label or picture on the card lies over its middle.
    // Any other object on top means the card is covered.
    if (!top || (top != &object && !top->IsChildOf(&object))) return false;
    return !check || check(object);
}

std::string Lowered(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes beyond ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

// Script points are window pixels, as screenshots show them; the pointer
// works in the screen's.
Vec2 FromWindow(float x, float y) {
    // With the screen 200 pixels in from the window's left edge and level with its top, window
    // point (350, 80) becomes (150, 80).
    return {x - static_cast<float>(engine::Screen::offsetX()), y - static_cast<float>(engine::Screen::offsetY())};
}

}  // namespace

// Replaces the earlier check for every runner. Passing an empty function removes the condition
// again.
void ScriptRunner::SetSwipeTargetCheck(SwipeTargetCheck check) {
    SwipeCheck() = std::move(check);
}

// Builds the command table. Each entry's step runs again until it calls Next or Fail. It returns
// true to let a frame pass, and false when it has failed or when the following command may start
// in the same frame. Order matters for the help: a command with an empty help text is covered by
// the next one that has some, so wait shares the text of frames, and drag, tap, press and move
// share that of release.
std::vector<ScriptCommandSpec> ScriptRunner::BuiltInCommands() {
    using engine::Input;
    using Kind = ScriptArgument::Kind;
    using Runner = ScriptRunner;
    auto number = [](std::string name, Range range) {
        ScriptArgument argument;
        argument.kind = Kind::Number;
        argument.name = std::move(name);
        argument.min = range.min;
        argument.max = range.max;
        return argument;
    };
    using WordCheck = std::function<std::optional<std::string>(std::string & word)>;
    // A check returns no value to accept the word and an error message to refuse it. It gets the
    // word by reference and may rewrite it, and the step then sees the rewritten form.
    auto word = [](std::string name, std::string needs, WordCheck check = nullptr, Kind kind = Kind::Word) {
        ScriptArgument argument;
        argument.kind = kind;
        argument.name = std::move(name);
        argument.needs = std::move(needs);
        argument.check = std::move(check);
        return argument;
    };
    // Captures word by reference, which is fine only because it is called while this function
    // runs. It must not be stored in a step.
    auto text = [&](std::string name, std::string needs, bool mayBeEmpty) {
        ScriptArgument argument = word(std::move(name), std::move(needs), nullptr, Kind::Text);
        argument.mayBeEmpty = mayBeEmpty;
        return argument;
    };
    auto seconds = number("S", kSeconds);
    seconds.negative = "can't be negative";
    // The count must be a whole number, which is why the step can round it without changing its
    // meaning.
    auto frames = number("N", kFrames);
    frames.negative = "can't be negative";
    frames.whole = true;
    auto dragTime = number("SECONDS", kSeconds);
    dragTime.negative = "can't take negative time";
    // The time may be left out and then falls back to 0, so the move step can read its third
    // number unconditionally and jumps straight to the target.
    auto moveTime = number("S", kSeconds);
    moveTime.optional = true;
    moveTime.invalid = "is not a duration";
    moveTime.fallback = 0;
    auto scrollX = number("X", kPixels), scrollY = number("Y", kPixels);
    // Y is tied to X, so scroll gets either one number or three, never two. Its step tells the two
    // forms apart by that count.
    scrollX.optional = scrollY.optional = scrollY.withPrevious = true;
    // A name out of a list, in any case: kept lowered.
    auto oneOf = [](const auto& names, std::string unknown) {
        // The map is held by reference and must outlive the command table, which the static maps
        // do. The message prefix is copied because this call is over by the time the check runs.
        // For the buttons, "LB" is stored as "lb", while an unknown word is quoted as the script
        // wrote it.
        return [&names, unknown](std::string& word) -> std::optional<std::string> {
            std::string name = Lowered(word);
            if (!names.contains(name)) return unknown + " '" + Quoted(word) + "' (" + NameList(names) + ")";
            word = name;
            return std::nullopt;
        };
    };
    // A frame-taking pointer gesture, begun on the command's first step.
    auto gesture = [](Runner& r, engine::Engine& engine, auto begin) {
        // begin returns false after it has called Fail, and the gesture is then not stepped at
        // all.
        if (r._first && !begin()) return false;
        // StepGesture returns true while the gesture goes on. Even its last step returns true
        // below, so the frame gets to see the release before the next command starts.
        if (!r.StepGesture(engine.time().unscaledTime)) r.Next();
        return true;
    };
    // Reads two neighbouring numbers as a window point: for drag, 0 gives (X1, Y1) and 2 gives
    // (X2, Y2).
    auto point = [](const ScriptCommand& c, std::size_t at) { return FromWindow(c.numbers[at], c.numbers[at + 1]); };

    // Designated initializers must follow the order in which ScriptCommandSpec declares its
    // fields.
    std::vector<ScriptCommandSpec> commands{
        {.name = "wait",
         .arguments = {seconds},
         .counts = {},
         .help = "",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 // Frames run until that much time has passed since the command began.
                 if (engine.time().unscaledTime - r._startTime + 1e-6 < c.numbers[0]) return true;
                 // The small 1e-6 in the test above keeps a rounding error in the summed frame
                 // times from costing one more frame. Returning false lets the next command start
                 // in this same frame.
                 r.Next();
                 return false;
             }},
        {.name = "frames",
         .arguments = {frames},
         .counts = {},
         .help = "let game time or frames pass.",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine&, const ScriptCommand& c) {
                 // Set on the first step only and counted down after that. "frames 2" returns true
                 // at 2 and at 1, then finds 0 and moves on, so exactly two frames pass; "frames
                 // 0" passes none.
                 if (r._first) r._framesLeft = std::lround(c.numbers[0]);
                 if (r._framesLeft-- > 0) return true;
                 r.Next();
                 return false;
             }},
        {.name = "drag",
         .arguments = {number("X1", kPixels), number("Y1", kPixels), number("X2", kPixels), number("Y2", kPixels),
                       dragTime},
         .counts = {},
         .help = "",
         .check = nullptr,
         .step =
             [=](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 // The step captures by copy because it is called long after this function has
                 // returned. The inner lambda may capture by reference, since gesture calls it at
                 // once and doesn't keep it.
                 return gesture(r, engine, [&] {
                     r.BeginGesture(point(c, 0), point(c, 2), c.numbers[4]);
                     return true;
                 });
             }},
        {.name = "tap",
         .arguments = {number("X", kPixels), number("Y", kPixels)},
         .counts = {},
         .help = "",
         .check = nullptr,
         .step =
             [=](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 return gesture(r, engine, [&] {
                     // A tap is a gesture of no length and no duration: the start and end are the
                     // same point.
                     r.BeginGesture(point(c, 0), point(c, 0), 0);
                     return true;
                 });
             }},
        {.name = "press",
         .arguments = {number("X", kPixels), number("Y", kPixels)},
         .counts = {},
         .help = "",
         .check = nullptr,
         .step =
             [=](Runner& r, engine::Engine&, const ScriptCommand& c) {
                 // Remembers where the pointer went down. move starts from this point and release
                 // lets go at it, so the pointer stays down across the commands in between.
                 r._held = point(c, 0);
                 Input::FeedPointerDown(*r._held);
                 r.Next();
                 return true;
             }},
        {.name = "move",
         .arguments = {number("X", kPixels), number("Y", kPixels), moveTime},
         .counts = {},
         .help = "",
         .check = nullptr,
         .step =
             [=](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 // Both are needed: the input must report a held pointer, and _held must supply
                 // the point to start from, which only a press command sets.
                 if (!Input::pointerHeld() || !r._held) {
                     r.Fail(c, "move: the pointer is not pressed");
                     return false;
                 }
                 const float duration = c.numbers[2];
                 // Only the ends stored here are used below; StepGesture is not called, so the
                 // pointer is neither pressed nor released by a move.
                 if (r._first) r._gesture = {*r._held, point(c, 0), duration, 1};
                 float t =
                     duration > 0 ? static_cast<float>((engine.time().unscaledTime - r._startTime) / duration) : 1.0f;
                 // Clamped because a frame may land past the end. From (100, 100) to (200, 100) in
                 // 0.5 s, 0.2 s in gives t = 0.4 and the point (140, 100); at 0.6 s t is held at 1
                 // and the pointer stops exactly on the target.
                 t = std::clamp(t, 0.0f, 1.0f);
                 Input::FeedPointerMove(r._gesture.from + (r._gesture.to - r._gesture.from) * t);
                 if (t >= 1) {
                     // Updated only on arrival, so the start stays fixed during the move and a
                     // following move or release continues from here.
                     r._held = r._gesture.to;
                     r.Next();
                 }
                 return true;
             }},
        {.name = "release",
         .arguments = {},
         .counts = {},
         .help = "the pointer, in window pixels from the top-left corner.",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine&, const ScriptCommand&) {
                 // Without a press before it, the release happens wherever the pointer is now.
                 Input::FeedPointerUp(r._held ? *r._held : Input::pointerPosition());
                 // From here on a move fails until the next press.
                 r._held.reset();
                 r.Next();
                 return true;
             }},
        {.name = "click",
         .arguments = {word("OBJECT_NAME", "a name")},
         .counts = {},
         .help = "taps the middle of the active object of that name (or of the debug button of that name, such "
                 "as `debug/win`).",
         .check = nullptr,
         .step =
             [=](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 return gesture(r, engine, [&] {
                     // The lookup runs on the first step only, so the tap keeps to the point found
                     // then. A scene object takes precedence over a debug button of the same name.
                     engine::SceneObject* object = FindActive(engine, c.args[0]);
                     // Else a named debug button of the last GUI pass (its rectangle is in screen pixels).
                     std::optional<engine::Rect> control = object ? std::nullopt : engine::GUI::ControlRect(c.args[0]);
                     if (!object && !control) {
                         r.Fail(c, "click: no active object named '" + Quoted(c.args[0]) + "'");
                         return false;
                     }
                     // Both sources already give screen pixels, so this point must not go through
                     // FromWindow as script coordinates do.
                     auto at = object ? ScreenPointOf(*object) : std::optional<Vec2>(control->center());
                     if (!at) {
                         r.Fail(c, "click: '" + Quoted(c.args[0]) + "' is not on screen (no canvas or camera)");
                         return false;
                     }
                     r.BeginGesture(*at, *at, 0);
                     return true;
                 });
             }},
        {.name = "key",
         .arguments = {word("NAME", "a key name",
                            [](std::string& word) -> std::optional<std::string> {
                                // Only the bare name is looked up, but the prefix stays in the
                                // stored word for the step. "Shift+Tab" is looked up as "tab" and
                                // kept as "shift+tab".
                                std::string name = Lowered(word);
                                std::string_view bare = name;
                                if (bare.starts_with(kShift)) bare.remove_prefix(kShift.size());
                                if (!KeyNames().contains(bare)) return "unknown key '" + Quoted(word) + "'";
                                word = name;
                                return std::nullopt;
                            })},
         .counts = {},
         .help = "one key press (escape, left, right, up, down, a, d, s, enter, space, tab, f11, …; `shift+tab` "
                 "holds Shift).",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine&, const ScriptCommand& c) {
                 std::string_view name = c.args[0];
                 auto modifiers = engine::KeyModifiers::None;
                 if (name.starts_with(kShift)) {
                     name.remove_prefix(kShift.size());
                     modifiers = engine::KeyModifiers::Shift;
                 }
                 // The result of find is used unchecked, because the argument check has already
                 // refused names that are not in the map.
                 Input::FeedKeyDown(KeyNames().find(name)->second, modifiers);
                 r.Next();
                 return true;
             }},
        {.name = "type",
         .arguments = {text("TEXT", "a text", false)},
         .counts = {},
         .help = "types TEXT into the focused field.",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine&, const ScriptCommand& c) {
                 // The whole text goes in with one call and so within one frame, not one character
                 // per frame.
                 Input::FeedText(c.args[0]);
                 r.Next();
                 return true;
             }},
        {.name = "pad",
         .arguments = {word("BUTTON", "a button (" + NameList(PadButtons()) + ")",
                            oneOf(PadButtons(), "unknown pad button"))},
         .counts = {},
         .help = "one press of a gamepad button (`a`, `b`, `start`, `lb`, `rb`, and the d-pad's `left`, `right`, "
                 "`up`, `down`), through the same mapping as a real pad.",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 if (!r._gamepad) {
                     r.Fail(c, c.verb + ": this run has no gamepad");
                     return false;
                 }
                 // Pressed and let go within the frame, as a key press is.
                 const double now = engine.time().unscaledTime;
                 // Zeroed first, so that the fields not set below don't hold stray values. The
                 // same event is then reused for the release, with the same button and the same
                 // time.
                 SDL_Event e{};
                 e.type = SDL_CONTROLLERBUTTONDOWN;
                 // The invented id marks the events as coming from the script's pad and keeps them
                 // apart from connected devices.
                 e.cbutton.which = kScriptPad;
                 e.cbutton.button = static_cast<Uint8>(PadButtons().find(c.args[0])->second);
                 e.cbutton.state = SDL_PRESSED;
                 r._gamepad->HandleEvent(e, now);
                 e.type = SDL_CONTROLLERBUTTONUP;
                 e.cbutton.state = SDL_RELEASED;
                 r._gamepad->HandleEvent(e, now);
                 r.Next();
                 return true;
             }},
        {.name = "pad-axis",
         .arguments = {word("leftx|lefty", "an axis (" + NameList(PadAxes()) + ") and a value from -1 to 1",
                            oneOf(PadAxes(), "unknown pad axis")),
                       number("VALUE", {-1, 1})},
         .counts = {},
         .help = "puts the left stick at VALUE (−1 to 1, y down) and leaves it there (`pad-axis leftx 0` lets go).",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 if (!r._gamepad) {
                     r.Fail(c, c.verb + ": this run has no gamepad");
                     return false;
                 }
                 // The stick stays where it was put.
                 SDL_Event e{};
                 e.type = SDL_CONTROLLERAXISMOTION;
                 e.caxis.which = kScriptPad;
                 e.caxis.axis = static_cast<Uint8>(PadAxes().find(c.args[0])->second);
                 // Scales to SDL's axis range: 1 gives 32767, -1 gives -32767 and 0.5 gives 16384.
                 // The argument's limits of -1 and 1 keep the product within a Sint16.
                 e.caxis.value = static_cast<Sint16>(std::lround(c.numbers[0] * 32767));
                 r._gamepad->HandleEvent(e, engine.time().unscaledTime);
                 r.Next();
                 return true;
             }},
        {.name = "scroll",
         .arguments = {number("DY", kNotches), scrollX, scrollY},
         .counts = "DY, or DY X Y",
         .help = "turns the mouse wheel DY notches (positive: up, away from you) at the pointer, or first moves "
                 "the pointer to (X, Y).",
         .check = nullptr,
         .step =
             [=](Runner& r, engine::Engine&, const ScriptCommand& c) {
                 // The pointer moves before the wheel turns, so that the scroll applies at the new
                 // place. With DY alone it stays where it is.
                 if (c.numbers.size() == 3) Input::FeedPointerMove(point(c, 1));
                 Input::FeedScroll({0, c.numbers[0]});
                 r.Next();
                 return true;
             }},
        {.name = "swipe",
         .arguments = {word("left|right", "left or right",
                            [](std::string& word) -> std::optional<std::string> {
                                // Unlike keys and pad names, the case must match here. StepSwipe
                                // relies on this check, as it treats any word other than "left" as
                                // right.
                                if (word == "left" || word == "right") return std::nullopt;
                                return "swipe goes left or right, not '" + Quoted(word) + "'";
                            })},
         .counts = {},
         .help = "waits (up to 10 s of game time) until the card on screen can be dragged, drags it aside and "
                 "waits until it has been thrown or has sprung back: scripts need no waits between swipes.",
         .check = nullptr,
         .step = [](Runner& r, engine::Engine& engine, const ScriptCommand& c) { return r.StepSwipe(engine, c); }},
        {.name = "expect-scene",
         .arguments = {word("NAME", "a name")},
         .counts = {},
         .help = "the loaded scene is NAME.",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 // The comparison is exact and is made once, without waiting. A script that has
                 // just started a scene change has to let frames pass first.
                 if (engine.ActiveSceneName() != c.args[0]) {
                     r.Fail(c, "expected scene '" + Quoted(c.args[0]) + "', but '" + engine.ActiveSceneName() +
                                   "' is loaded");
                     return false;
                 }
                 r.Next();
                 return false;
             }},
        {.name = "expect-text",
         .arguments = {word("OBJECT_NAME", "an object name"), text("TEXT", "", true)},
         .counts = {},
         .help = "the object of that name (or its first child) shows TEXT.",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 engine::SceneObject* object = FindActive(engine, c.args[0]);
                 // An active object is preferred; the engine's own lookup is asked only when there
                 // is none of that name.
                 if (!object) object = engine.FindObject(c.args[0]);
                 if (!object) {
                     r.Fail(c, "expect-text: no object named '" + Quoted(c.args[0]) + "'");
                     return false;
                 }
                 auto* found = object->GetComponent<engine::Text>();
                 if (!found) found = object->GetComponentInChildren<engine::Text>(true);
                 if (!found) {
                     r.Fail(c, "expect-text: '" + Quoted(c.args[0]) + "' has no text");
                     return false;
                 }
                 // The whole text must match exactly. An empty TEXT is allowed, so a script can
                 // require that an object shows nothing.
                 if (found->text() != c.args[1]) {
                     r.Fail(c, "expect-text " + Quoted(c.args[0]) + ": expected \"" + Quoted(c.args[1]) + "\", got \"" +
                                   Quoted(found->text()) + "\"");
                     return false;
                 }
                 r.Next();
                 return false;
             }},
        {.name = "screenshot",
         .arguments = {word("FILE.png", "a file name")},
         .counts = {},
         .help = "draws the current frame into a PNG file (software renderer, works headless).",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine&, const ScriptCommand& c) {
                 // The drawing is done by a callback, which a run may lack.
                 if (!r._screenshot) {
                     r.Fail(c, "screenshot: no renderer to draw with");
                     return false;
                 }
                 if (!r._screenshot(c.args[0])) {
                     r.Fail(c, "screenshot " + Quoted(c.args[0]) + " failed");
                     return false;
                 }
                 engine::Log::Info("Screenshot " + Quoted(c.args[0]));
                 r.Next();
                 return false;
             }},
        {.name = "quit",
         .arguments = {},
         .counts = {},
         .help = "ends the program (exit status 0).",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine&, const ScriptCommand&) {
                 engine::Application::Quit(0);
                 // Moves past the last command instead of calling Next, so nothing written after
                 // quit is run while the program is closing.
                 r._index = r._commands.size();
                 return true;
             }},
        {.name = "list",
         .arguments = {},
         .counts = {},
         .help = "prints to stdout, one a line, the names `click` can reach now: the active buttons, fields and "
                 "other pointer targets whose middle is not covered (a castle building while no window is open), "
                 "then the named debug buttons that no window or overlay covers. A name several objects share "
                 "comes once, when the first of them (the one `click` finds) can be clicked.",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine& engine, const ScriptCommand&) {
                 for (const auto& name : ClickableNames(engine)) *r._output << name << '\n';
                 // Flushed at once so that a program reading the output through a pipe gets the
                 // names while the script goes on.
                 r._output->flush();
                 r.Next();
                 return false;
             }},
    };
    return commands;
}

// Runs a swipe in three phases kept in _swipePhase: 0 looks for a card that can be dragged, 1
// drags it, and 2 waits for it to settle. Looking and settling each have a time limit of their
// own.
bool ScriptRunner::StepSwipe(engine::Engine& engine, const ScriptCommand& c) {
    const double now = engine.time().unscaledTime;
    // Clears what an earlier swipe command left behind, as the phase and the card are members of
    // the runner.
    if (_first) {
        _swipePhase = 0;
        _swiped.Reset();
    }
    if (_swipePhase == 0) {
        // A card may be on its way (a scene loading, the previous card flying off).
        std::vector<engine::SceneObject*> found;
        // Several cards may carry the name at once, with some covered or still moving, so all are
        // gathered and the first that can be dragged is taken.
        for (auto* root : engine.Roots()) FindAllActive(*root, kSwipeTarget, found);
        engine::SceneObject* card = nullptr;
        for (auto* candidate : found) {
            if (CanBeDragged(*candidate)) {
                card = candidate;
                break;
            }
        }
        if (!card) {
            // Returning true tries again on the next frame. After the limit, the message tells a
            // missing card from one that was there but never became ready.
            if (now - _startTime + 1e-6 < SwipeWaitSeconds) return true;
            Fail(c, found.empty() ? "swipe: no active object named 'SwipeCard'"
                                  : "swipe: no 'SwipeCard' could be dragged");
            return false;
        }
        float side = c.args[0] == "left" ? -1.0f : 1.0f;
        auto from = ScreenPointOf(*card);
        // Both ends are worked out before the drag starts, so the target doesn't shift as the card
        // follows the pointer. Left uses the offset {-300, 0} and right {300, 0}.
        auto to = ScreenPointOf(*card, {side * 300, 0});
        if (!from || !to) {
            Fail(c, "swipe: 'SwipeCard' is not on screen (no canvas or camera)");
            return false;
        }
        // Held through a Ref because a thrown card may be destroyed before the last phase looks at
        // it again.
        _swiped = engine::Ref<engine::SceneObject>(card);
        BeginGesture(*from, *to, 0.25f);
        // Carries on into the block below, so the first step of the drag happens in the frame that
        // found the card.
        _swipePhase = 1;
    }
    if (_swipePhase == 1) {
        if (StepGesture(now)) return true;
        _swipePhase = 2;
        // Restarts the clock, so the time spent finding and dragging the card doesn't count
        // against the time it has to settle.
        _startTime = now;
        return true;  // the release's frame
    }
    // Settled: thrown and gone, or back at rest where it can be dragged again.
    engine::SceneObject* card = _swiped.Get();
    // Any of three ends counts as settled: the card is destroyed, it is inactive, or it is back
    // where the pointer can take it. While it still flies or springs back, none of them holds.
    if (!card || !card->ActiveInHierarchy() || CanBeDragged(*card)) {
        Next();
        return false;
    }
    if (now - _startTime + 1e-6 < SwipeWaitSeconds) return true;
    Fail(c, "swipe: the card did not settle");
    return false;
}

}  // namespace velmora
