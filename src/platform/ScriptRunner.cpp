#include "platform/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "platform/Gamepad.h"

namespace velmora {
namespace {

using engine::Key;
using engine::Vec2;

const std::map<std::string, Key, std::less<>>& KeyNames() {
    static const std::map<std::string, Key, std::less<>> names{
        {"escape", Key::Escape}, {"back", Key::Escape},  {"left", Key::Left},   {"right", Key::Right},
        {"up", Key::Up},         {"down", Key::Down},    {"a", Key::A},         {"d", Key::D},
        {"enter", Key::Enter},   {"return", Key::Enter}, {"space", Key::Space}, {"backspace", Key::Backspace},
        {"delete", Key::Delete}, {"home", Key::Home},    {"end", Key::End},     {"tab", Key::Tab},
        {"f1", Key::F1},         {"f11", Key::F11},      {"s", Key::S}};
    return names;
}

constexpr std::string_view kShift = "shift+";

// The pad buttons and stick axes a script can use: the ones the game answers to.
const std::map<std::string, SDL_GameControllerButton, std::less<>>& PadButtons() {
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
    static const std::map<std::string, SDL_GameControllerAxis, std::less<>> names{{"leftx", SDL_CONTROLLER_AXIS_LEFTX},
                                                                                  {"lefty", SDL_CONTROLLER_AXIS_LEFTY}};
    return names;
}

// A script's pad: an instance id no device gets (SDL counts them up from 0).
constexpr SDL_JoystickID kScriptPad = -2;

template <class Map>
std::string NameList(const Map& names) {
    std::string list;
    for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

std::string Trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// The next token: a word, or a "double-quoted" text; advances `rest`.
std::optional<std::string> NextToken(std::string_view& rest) {
    std::size_t i = rest.find_first_not_of(" \t\r");
    if (i == std::string_view::npos) {
        rest = {};
        return std::nullopt;
    }
    rest.remove_prefix(i);
    if (rest.front() == '"') {
        auto close = rest.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;
        std::string token(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        return token;
    }
    auto end = rest.find_first_of(" \t\r");
    std::string token(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return token;
}

// Parsed wide, so that a number too large for the command is told apart from a
// word that is not a number at all.
std::optional<double> ParseNumber(const std::string& s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (p != s.data() + s.size() || s.empty()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc() || std::isnan(v)) return std::nullopt;
    if (std::isinf(v)) return std::nullopt;  // "inf" written out
    return v;
}

// What a command's numbers may be: enough for any window, clock or frame
// counter, and far from the limits of the types they end up in.
struct Range {
    double min, max;
};
constexpr Range kPixels{-100'000, 100'000};
constexpr Range kSeconds{0, 86'400};
constexpr Range kFrames{0, 10'000'000};
constexpr Range kNotches{-1'000, 1'000};

std::string RangeText(Range range) {
    auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
    return "(" + whole(range.min) + " to " + whole(range.max) + ")";
}

// A word of the script as messages quote it: a long one only in part, cut
// between characters.
constexpr std::size_t kQuotedLength = 200;
std::string Quoted(std::string_view text) {
    if (text.size() <= kQuotedLength) return std::string(text);
    std::size_t end = kQuotedLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "\u2026";
}

engine::SceneObject* FindActive(const engine::SceneObject& at, std::string_view name) {
    if (!at.IsAlive() || !at.ActiveSelf()) return nullptr;
    if (at.Name() == name) return const_cast<engine::SceneObject*>(&at);
    for (auto* child : at.Children()) {
        if (auto* found = FindActive(*child, name)) return found;
    }
    return nullptr;
}

engine::SceneObject* FindActive(engine::Engine& engine, std::string_view name) {
    for (auto* root : engine.Roots()) {
        if (auto* found = FindActive(*root, name)) return found;
    }
    return nullptr;
}

void FindAllActive(engine::SceneObject& at, std::string_view name, std::vector<engine::SceneObject*>& out) {
    if (!at.IsAlive() || !at.ActiveSelf()) return;
    if (at.Name() == name) out.push_back(&at);
    for (auto* child : at.Children()) FindAllActive(*child, name, out);
}

// Whether a tap on the object does something: an interactable button or field,
// another interface pointer handler, or a world tap handler with a collider.
bool TakesClicks(const engine::SceneObject& object) {
    bool collider = false, worldHandler = false;
    for (const auto& c : object.Components()) {
        if (!c->IsAlive() || !c->Enabled()) continue;
        engine::Component* component = c.get();
        if (auto* selectable = dynamic_cast<engine::Selectable*>(component)) {
            if (selectable->IsInteractable()) return true;
            continue;
        }
        if (dynamic_cast<engine::IPointerClickHandler*>(component) ||
            dynamic_cast<engine::IPointerDownHandler*>(component) ||
            dynamic_cast<engine::IPointerUpHandler*>(component)) {
            return true;
        }
        collider = collider || dynamic_cast<engine::Collider2D*>(component);
        worldHandler = worldHandler || dynamic_cast<engine::PointerHandler2D*>(component);
    }
    return collider && worldHandler;
}

const std::vector<std::string>& BuiltInVerbs() {
    static const std::vector<std::string> verbs{
        "wait",   "frames", "drag",     "tap",   "press",        "move",        "release",    "click", "key", "type",
        "scroll", "pad",    "pad-axis", "swipe", "expect-scene", "expect-text", "screenshot", "list",  "quit"};
    return verbs;
}

std::map<std::string, ScriptExtension, std::less<>>& Extensions() {
    static std::map<std::string, ScriptExtension, std::less<>> extensions;
    return extensions;
}

std::map<std::string, ScriptPatience, std::less<>>& Patience() {
    static std::map<std::string, ScriptPatience, std::less<>> patience;
    return patience;
}

ScriptRunner::SwipeTargetCheck& SwipeCheck() {
    static ScriptRunner::SwipeTargetCheck check;
    return check;
}

ScriptRunner::WorldTapCheck& WorldCheck() {
    static ScriptRunner::WorldTapCheck check;
    return check;
}

const char* const kSwipeTarget = "SwipeCard";

// Active, taking the pointer at its middle (the topmost interface hit there, or
// its own collider), and ready when a layer says so.
bool CanBeDragged(engine::SceneObject& object) {
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return false;
    auto point = ScriptRunner::ScreenPointOf(object);
    if (!point) return false;
    const auto& check = SwipeCheck();
    // A world object takes the pointer through its collider, whatever the interface shows.
    if (auto* collider = object.GetComponent<engine::Collider2D>(); collider && collider->Enabled()) {
        auto* camera = engine::Camera::main();
        if (!camera || !collider->OverlapPoint(camera->ScreenToWorldPoint({point->x, point->y, 0}).xy())) return false;
        return !check || check(object);
    }
    auto* events = engine::EventSystem::current();
    if (!events) return false;
    engine::Canvas::ForceUpdateCanvases();
    static std::vector<engine::RaycastResult> hits;
    events->RaycastAll(*point, hits);
    if (hits.empty()) return false;
    engine::SceneObject* top = hits.front().object;
    if (!top || (top != &object && !top->IsChildOf(&object))) return false;
    return !check || check(object);
}

}  // namespace

ScriptRunner::ScriptRunner(std::string_view text, std::string name) : _name(std::move(name)), _output(&std::cout) {
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    auto error = [&](const std::string& reason) {
        return ScriptError(_name + ":" + std::to_string(lineNo) + ": " + reason);
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        std::string_view rest = line;
        ScriptCommand c;
        c.line = lineNo;
        // An unclosed quote gives no word at all.
        auto verb = NextToken(rest);
        if (!verb || verb->empty()) throw error("the line has no command");
        c.verb = *verb;
        std::vector<std::string> numberWords;
        auto number = [&](const std::string& token) {
            auto v = ParseNumber(token);
            if (!v) throw error(c.verb + ": '" + Quoted(token) + "' is not a number");
            numberWords.push_back(token);
            c.numbers.push_back(static_cast<float>(std::clamp(*v, -1e30, 1e30)));
            return *v;
        };
        auto numbers = [&](std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                auto token = NextToken(rest);
                if (!token) throw error(c.verb + " needs " + std::to_string(count) + " numbers");
                number(*token);
            }
        };
        // Numbers [first, last) must lie in range (checked once the verb's own rules passed).
        auto within = [&](std::size_t first, std::size_t last, Range range) {
            for (std::size_t i = first; i < last && i < c.numbers.size(); ++i) {
                auto v = ParseNumber(numberWords[i]);
                if (*v < range.min || *v > range.max) {
                    throw error(c.verb + ": '" + Quoted(numberWords[i]) + "' is out of range " + RangeText(range));
                }
            }
        };
        auto noMore = [&] {
            if (NextToken(rest)) throw error(c.verb + ": too many arguments");
        };
        auto word = [&](const char* what) {
            auto token = NextToken(rest);
            if (!token || token->empty()) throw error(c.verb + " needs " + what);
            c.args.push_back(*token);
        };
        if (c.verb == "wait" || c.verb == "frames") {
            numbers(1);
            noMore();
            if (c.numbers[0] < 0) throw error(c.verb + " can't be negative");
            if (c.verb == "frames") {
                within(0, 1, kFrames);
                if (c.numbers[0] != std::floor(c.numbers[0])) {
                    throw error("frames: '" + Quoted(numberWords[0]) + "' is not a whole number");
                }
            } else {
                within(0, 1, kSeconds);
            }
        } else if (c.verb == "drag") {
            numbers(5);
            noMore();
            if (c.numbers[4] < 0) throw error("drag can't take negative time");
            within(0, 4, kPixels);
            within(4, 5, kSeconds);
        } else if (c.verb == "tap" || c.verb == "press") {
            numbers(2);
            noMore();
            within(0, 2, kPixels);
        } else if (c.verb == "move") {
            numbers(2);
            within(0, 2, kPixels);
            if (auto token = NextToken(rest)) {
                auto v = ParseNumber(*token);
                if (!v || *v < 0) throw error("move: '" + Quoted(*token) + "' is not a duration");
                number(*token);
                within(2, 3, kSeconds);
            } else {
                c.numbers.push_back(0);
            }
            noMore();
        } else if (c.verb == "release") {
            noMore();
        } else if (c.verb == "click" || c.verb == "expect-scene") {
            word("a name");
            noMore();
        } else if (c.verb == "key") {
            word("a key name");
            noMore();
            std::string k = c.args[0];
            std::transform(k.begin(), k.end(), k.begin(), [](unsigned char ch) { return std::tolower(ch); });
            std::string_view bare = k;
            if (bare.starts_with(kShift)) bare.remove_prefix(kShift.size());
            if (!KeyNames().contains(bare)) throw error("unknown key '" + Quoted(c.args[0]) + "'");
            c.args[0] = k;
        } else if (c.verb == "pad") {
            word(("a button (" + NameList(PadButtons()) + ")").c_str());
            noMore();
            std::string b = c.args[0];
            std::transform(b.begin(), b.end(), b.begin(), [](unsigned char ch) { return std::tolower(ch); });
            if (!PadButtons().contains(b)) {
                throw error("unknown pad button '" + Quoted(c.args[0]) + "' (" + NameList(PadButtons()) + ")");
            }
            c.args[0] = b;
        } else if (c.verb == "pad-axis") {
            word(("an axis (" + NameList(PadAxes()) + ") and a value from -1 to 1").c_str());
            std::string a = c.args[0];
            std::transform(a.begin(), a.end(), a.begin(), [](unsigned char ch) { return std::tolower(ch); });
            if (!PadAxes().contains(a)) {
                throw error("unknown pad axis '" + Quoted(c.args[0]) + "' (" + NameList(PadAxes()) + ")");
            }
            c.args[0] = a;
            numbers(1);
            noMore();
            within(0, 1, Range{-1, 1});
        } else if (c.verb == "scroll") {
            // The notches, then an optional point.
            std::vector<std::string> words;
            while (auto token = NextToken(rest)) words.push_back(*token);
            if (words.size() != 1 && words.size() != 3) throw error("scroll needs DY, or DY X Y");
            for (const std::string& w : words) number(w);
            within(0, 1, kNotches);
            within(1, 3, kPixels);
        } else if (c.verb == "swipe") {
            word("left or right");
            noMore();
            if (c.args[0] != "left" && c.args[0] != "right")
                throw error("swipe goes left or right, not '" + Quoted(c.args[0]) + "'");
        } else if (c.verb == "expect-text") {
            word("an object name");
            std::string value = Trim(rest);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            c.args.push_back(value);
        } else if (c.verb == "type") {
            std::string value = Trim(rest);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (value.empty()) throw error("type needs a text");
            c.args.push_back(value);
        } else if (c.verb == "screenshot") {
            word("a file name");
            noMore();
        } else if (c.verb == "quit" || c.verb == "list") {
            noMore();
        } else if (auto it = Extensions().find(c.verb); it != Extensions().end()) {
            const ScriptExtension& command = it->second;
            while (auto token = NextToken(rest)) c.args.push_back(*token);
            if (c.args.size() < command.minArgs) throw error(c.verb + " needs " + command.usage);
            if (c.args.size() > command.maxArgs) throw error(c.verb + ": too many arguments");
            if (command.check) {
                if (auto reason = command.check(c.args)) throw error(c.verb + ": " + Quoted(*reason));
            }
        } else {
            throw error("unknown command '" + Quoted(c.verb) + "'");
        }
        _commands.push_back(std::move(c));
    }
}

void ScriptRunner::RegisterCommand(const std::string& verb, ScriptExtension command) {
    const auto& builtIn = BuiltInVerbs();
    if (verb.empty() || std::find(builtIn.begin(), builtIn.end(), verb) != builtIn.end()) {
        throw std::invalid_argument("script command '" + verb + "' can't be registered");
    }
    Extensions()[verb] = std::move(command);
    Patience().erase(verb);
}

void ScriptRunner::RegisterWaitingCommand(const std::string& verb, ScriptExtension command, ScriptPatience patience) {
    RegisterCommand(verb, std::move(command));
    Patience()[verb] = std::move(patience);
}

void ScriptRunner::UnregisterCommand(const std::string& verb) {
    Extensions().erase(verb);
    Patience().erase(verb);
}

void ScriptRunner::SetSwipeTargetCheck(SwipeTargetCheck check) {
    SwipeCheck() = std::move(check);
}

void ScriptRunner::SetWorldTapCheck(WorldTapCheck check) {
    WorldCheck() = std::move(check);
}

ScriptRunner ScriptRunner::FromFile(const std::filesystem::path& file) {
    auto text = engine::ReadFile(file);
    if (!text) throw ScriptError("Can't read script " + file.string());
    return ScriptRunner(*text, file.string());
}

namespace {

// A tap at the object's middle reaches it: an interface element is the topmost
// hit there (or holds it); a world object's collider is the topmost one there,
// with no interface over it (world handlers leave a press over a window alone).
bool ReachedByATapAtItsMiddle(const engine::SceneObject& object) {
    auto point = ScriptRunner::ScreenPointOf(object);
    if (!point) return false;
    static std::vector<engine::RaycastResult> hits;
    hits.clear();
    if (auto* events = engine::EventSystem::current()) events->RaycastAll(*point, hits);
    const engine::SceneObject* top = hits.empty() ? nullptr : hits.front().object;
    const bool topmost = top && (top == &object || top->IsChildOf(&object));
    if (object.GetComponent<engine::Collider2D>()) {
        // The event system sees world objects too when a camera has a 2D raycaster.
        auto* camera = engine::Camera::main();
        if (!camera || (top && !topmost) || (WorldCheck() && !WorldCheck()())) return false;
        auto* collider = engine::Physics2D::OverlapPoint(camera->ScreenToWorldPoint({point->x, point->y, 0}).xy());
        return collider && &collider->Owner() == &object;
    }
    return topmost;
}

// Walks the active objects in the order FindActive searches; a name counts once,
// for the first object that has it (the one click finds).
void CollectClickable(const engine::SceneObject& at, std::set<std::string, std::less<>>& seen,
                      std::vector<std::string>& out) {
    if (!at.IsAlive() || !at.ActiveSelf()) return;
    if (!at.Name().empty() && seen.insert(at.Name()).second && TakesClicks(at) && ReachedByATapAtItsMiddle(at)) {
        out.push_back(at.Name());
    }
    for (auto* child : at.Children()) CollectClickable(*child, seen, out);
}

}  // namespace

std::vector<std::string> ScriptRunner::ClickableNames(engine::Engine& engine) {
    std::set<std::string, std::less<>> seen;
    std::vector<std::string> names;
    engine::Canvas::ForceUpdateCanvases();
    for (auto* root : engine.Roots()) CollectClickable(*root, seen, names);
    // The last GUI pass's named debug buttons, which click falls back to, unless a window covers them.
    for (const auto& item : engine::GUI::DrawList()) {
        if (!item.name.empty() && seen.insert(item.name).second && !engine::GUI::IsCoveredAt(item.rect.center())) {
            names.push_back(item.name);
        }
    }
    return names;
}

std::optional<Vec2> ScriptRunner::ScreenPointOf(const engine::SceneObject& object, Vec2 offset) {
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        // Where it is now: a panel opened this frame has not been laid out yet.
        engine::Canvas::ForceUpdateCanvases();
        // The outermost canvas owns the root space the corners are in.
        const engine::Canvas* root = nullptr;
        for (const engine::SceneObject* o = &object; o; o = o->Parent()) {
            if (auto* c = o->GetComponent<engine::Canvas>(); c && c->Enabled()) root = c;
        }
        if (root) {
            auto corners = rect->GetWorldCorners();
            Vec2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) / 4;
            return root->WorldToScreen(centre + offset);
        }
    }
    if (auto* camera = engine::Camera::main()) {
        return camera->WorldToScreenPoint(object.WorldPosition() + engine::Vec3(offset)).xy();
    }
    return std::nullopt;
}

void ScriptRunner::Fail(const ScriptCommand& c, const std::string& reason) {
    _failure = _name + ":" + std::to_string(c.line) + ": " + reason;
    engine::Log::Error(*_failure);
    engine::Application::Quit(1);
    _index = _commands.size();
}

void ScriptRunner::Next() {
    ++_index;
    _started = false;
}

namespace {
// Script points are window pixels, as screenshots show them; the pointer
// works in the screen's.
Vec2 FromWindow(float x, float y) {
    return {x - static_cast<float>(engine::Screen::offsetX()), y - static_cast<float>(engine::Screen::offsetY())};
}
}  // namespace

void ScriptRunner::BeginGesture(Vec2 a, Vec2 b, float seconds) {
    _gesture = {a, b, seconds, 0};
}

void ScriptRunner::BeforeFrame(engine::Engine& engine) {
    while (_index < _commands.size()) {
        const ScriptCommand& c = _commands[_index];
        if (Step(engine, c)) return;
    }
    if (_quitAtEnd && !_failure && !engine::Application::IsQuitRequested()) engine::Application::Quit(0);
}

bool ScriptRunner::Step(engine::Engine& engine, const ScriptCommand& c) {
    using engine::Input;
    const double now = engine.time().unscaledTime;
    const bool first = !_started;
    _started = true;
    if (first) _startTime = now;

    if (c.verb == "wait") {
        // Frames run until that much time has passed since the command began.
        if (now - _startTime + 1e-6 >= c.numbers[0]) {
            Next();
            return false;
        }
        return true;
    }
    if (c.verb == "frames") {
        if (first) _framesLeft = std::lround(c.numbers[0]);
        if (_framesLeft-- > 0) return true;
        Next();
        return false;
    }
    if (c.verb == "swipe") return StepSwipe(engine, c, first, now);
    if (c.verb == "drag" || c.verb == "tap" || c.verb == "click") {
        if (first) {
            if (c.verb == "drag") {
                BeginGesture(FromWindow(c.numbers[0], c.numbers[1]), FromWindow(c.numbers[2], c.numbers[3]),
                             c.numbers[4]);
            } else if (c.verb == "tap") {
                BeginGesture(FromWindow(c.numbers[0], c.numbers[1]), FromWindow(c.numbers[0], c.numbers[1]), 0);
            } else {
                engine::SceneObject* object = FindActive(engine, c.args[0]);
                // Else a named debug button of the last GUI pass (its rectangle is in screen pixels).
                std::optional<engine::Rect> control = object ? std::nullopt : engine::GUI::ControlRect(c.args[0]);
                if (!object && !control) {
                    Fail(c, "click: no active object named '" + Quoted(c.args[0]) + "'");
                    return false;
                }
                auto at = object ? ScreenPointOf(*object) : std::optional<Vec2>(control->center());
                if (!at) {
                    Fail(c, "click: '" + Quoted(c.args[0]) + "' is not on screen (no canvas or camera)");
                    return false;
                }
                BeginGesture(*at, *at, 0);
            }
        }
        if (StepGesture(now)) return true;
        Next();
        return true;
    }
    if (c.verb == "press") {
        _held = FromWindow(c.numbers[0], c.numbers[1]);
        Input::FeedPointerDown(*_held);
        Next();
        return true;
    }
    if (c.verb == "move") {
        if (!Input::pointerHeld() || !_held) {
            Fail(c, "move: the pointer is not pressed");
            return false;
        }
        if (first) _gesture = {*_held, FromWindow(c.numbers[0], c.numbers[1]), c.numbers[2], 1};
        float t = c.numbers[2] > 0 ? static_cast<float>((now - _startTime) / c.numbers[2]) : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        Input::FeedPointerMove(_gesture.from + (_gesture.to - _gesture.from) * t);
        if (t >= 1) {
            _held = _gesture.to;
            Next();
        }
        return true;
    }
    if (c.verb == "release") {
        Input::FeedPointerUp(_held ? *_held : Input::pointerPosition());
        _held.reset();
        Next();
        return true;
    }
    if (c.verb == "key") {
        std::string_view name = c.args[0];
        auto modifiers = engine::KeyModifiers::None;
        if (name.starts_with(kShift)) {
            name.remove_prefix(kShift.size());
            modifiers = engine::KeyModifiers::Shift;
        }
        Input::FeedKeyDown(KeyNames().find(name)->second, modifiers);
        Next();
        return true;
    }
    if (c.verb == "pad" || c.verb == "pad-axis") {
        if (!_gamepad) {
            Fail(c, c.verb + ": this run has no gamepad");
            return false;
        }
        SDL_Event e{};
        if (c.verb == "pad") {
            // Pressed and let go within the frame, as a key press is.
            e.type = SDL_CONTROLLERBUTTONDOWN;
            e.cbutton.which = kScriptPad;
            e.cbutton.button = static_cast<Uint8>(PadButtons().find(c.args[0])->second);
            e.cbutton.state = SDL_PRESSED;
            _gamepad->HandleEvent(e, now);
            e.type = SDL_CONTROLLERBUTTONUP;
            e.cbutton.state = SDL_RELEASED;
            _gamepad->HandleEvent(e, now);
        } else {
            // The stick stays where it was put.
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.which = kScriptPad;
            e.caxis.axis = static_cast<Uint8>(PadAxes().find(c.args[0])->second);
            e.caxis.value = static_cast<Sint16>(std::lround(c.numbers[0] * 32767));
            _gamepad->HandleEvent(e, now);
        }
        Next();
        return true;
    }
    if (c.verb == "scroll") {
        if (c.numbers.size() == 3) Input::FeedPointerMove(FromWindow(c.numbers[1], c.numbers[2]));
        Input::FeedScroll({0, c.numbers[0]});
        Next();
        return true;
    }
    if (c.verb == "type") {
        Input::FeedText(c.args[0]);
        Next();
        return true;
    }
    if (c.verb == "expect-scene") {
        if (engine.ActiveSceneName() != c.args[0]) {
            Fail(c, "expected scene '" + Quoted(c.args[0]) + "', but '" + engine.ActiveSceneName() + "' is loaded");
            return false;
        }
        Next();
        return false;
    }
    if (c.verb == "expect-text") {
        engine::SceneObject* object = FindActive(engine, c.args[0]);
        if (!object) object = engine.FindObject(c.args[0]);
        if (!object) {
            Fail(c, "expect-text: no object named '" + Quoted(c.args[0]) + "'");
            return false;
        }
        auto* text = object->GetComponent<engine::Text>();
        if (!text) text = object->GetComponentInChildren<engine::Text>(true);
        if (!text) {
            Fail(c, "expect-text: '" + Quoted(c.args[0]) + "' has no text");
            return false;
        }
        if (text->text() != c.args[1]) {
            Fail(c, "expect-text " + Quoted(c.args[0]) + ": expected \"" + Quoted(c.args[1]) + "\", got \"" +
                        Quoted(text->text()) + "\"");
            return false;
        }
        Next();
        return false;
    }
    if (c.verb == "screenshot") {
        if (!_screenshot) {
            Fail(c, "screenshot: no renderer to draw with");
            return false;
        }
        if (!_screenshot(c.args[0])) {
            Fail(c, "screenshot " + Quoted(c.args[0]) + " failed");
            return false;
        }
        engine::Log::Info("Screenshot " + Quoted(c.args[0]));
        Next();
        return false;
    }
    if (c.verb == "list") {
        for (const auto& name : ClickableNames(engine)) *_output << name << '\n';
        _output->flush();
        Next();
        return false;
    }
    if (c.verb == "quit") {
        engine::Application::Quit(0);
        _index = _commands.size();
        return true;
    }
    if (auto it = Extensions().find(c.verb); it != Extensions().end() && it->second.run) {
        std::optional<std::string> reason;
        try {
            reason = it->second.run(engine, c.args);
        } catch (const std::exception& error) {
            // A command run before the game could answer it (no catalog yet, say).
            Fail(c, c.verb + ": " + Quoted(error.what()));
            return false;
        }
        if (reason) {
            auto patience = Patience().find(c.verb);
            if (patience != Patience().end() && now - _startTime + 1e-6 < patience->second(c.args)) return true;
            Fail(c, c.verb + ": " + Quoted(*reason));
            return false;
        }
        Next();
        return false;
    }
    Fail(c, "unknown command '" + c.verb + "'");
    return false;
}

bool ScriptRunner::StepGesture(double now) {
    using engine::Input;
    Gesture& g = _gesture;
    switch (g.phase) {
        case 0:
            Input::FeedPointerDown(g.from);
            g.phase = g.seconds > 0 || g.from != g.to ? 1 : 2;
            _startTime = now;
            return true;
        case 1: {
            float t = g.seconds > 0 ? static_cast<float>((now - _startTime) / g.seconds) : 1.0f;
            // The first move leaves the press point even when the clock has not moved.
            t = std::clamp(t, 0.0f, 1.0f);
            Input::FeedPointerMove(g.from + (g.to - g.from) * t);
            if (t >= 1) g.phase = 2;
            return true;
        }
        default:
            // The release takes the frame it is fed in; the gesture is over after it.
            Input::FeedPointerUp(g.to);
            g.phase = 3;
            return false;
    }
}

bool ScriptRunner::StepSwipe(engine::Engine& engine, const ScriptCommand& c, bool first, double now) {
    if (first) {
        _swipePhase = 0;
        _swiped.Reset();
    }
    if (_swipePhase == 0) {
        // A card may be on its way (a scene loading, the previous card flying off).
        std::vector<engine::SceneObject*> found;
        for (auto* root : engine.Roots()) FindAllActive(*root, kSwipeTarget, found);
        engine::SceneObject* card = nullptr;
        for (auto* candidate : found) {
            if (CanBeDragged(*candidate)) {
                card = candidate;
                break;
            }
        }
        if (!card) {
            if (now - _startTime + 1e-6 < SwipeWaitSeconds) return true;
            Fail(c, found.empty() ? "swipe: no active object named 'SwipeCard'"
                                  : "swipe: no 'SwipeCard' could be dragged");
            return false;
        }
        float side = c.args[0] == "left" ? -1.0f : 1.0f;
        auto from = ScreenPointOf(*card);
        auto to = ScreenPointOf(*card, {side * 300, 0});
        if (!from || !to) {
            Fail(c, "swipe: 'SwipeCard' is not on screen (no canvas or camera)");
            return false;
        }
        _swiped = engine::Ref<engine::SceneObject>(card);
        BeginGesture(*from, *to, 0.25f);
        _swipePhase = 1;
    }
    if (_swipePhase == 1) {
        if (StepGesture(now)) return true;
        _swipePhase = 2;
        _startTime = now;
        return true;  // the release's frame
    }
    // Settled: thrown and gone, or back at rest where it can be dragged again.
    engine::SceneObject* card = _swiped.Get();
    if (!card || !card->ActiveInHierarchy() || CanBeDragged(*card)) {
        Next();
        return false;
    }
    if (now - _startTime + 1e-6 < SwipeWaitSeconds) return true;
    Fail(c, "swipe: the card did not settle");
    return false;
}

bool ScriptedBackend::PumpEvents() {
    if (!_inner.PumpEvents()) return false;
    _runner.BeforeFrame(_engine);
    return true;
}

}  // namespace velmora
