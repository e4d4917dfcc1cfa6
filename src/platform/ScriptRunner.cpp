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

namespace {

std::string Unquoted(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

}  // namespace

ScriptRunner::ScriptRunner(std::string_view text, std::string name) : _name(std::move(name)), _output(&std::cout) {
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    auto error = [&](const std::string& reason) {
        return ScriptError(_name + ":" + std::to_string(lineNo) + ": " + reason);
    };
    using Kind = ScriptArgument::Kind;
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
        const ScriptCommandSpec* spec = Find(c.verb);
        if (!spec) throw error("unknown command '" + Quoted(c.verb) + "'");
        const auto& arguments = spec->arguments;
        const auto requiredNumbers = std::count_if(arguments.begin(), arguments.end(), [](const ScriptArgument& a) {
            return a.kind == Kind::Number && !a.optional;
        });
        // The numbers as written, and what each must be.
        std::vector<std::pair<std::string, const ScriptArgument*>> numbers;
        bool previousGiven = true;
        for (const ScriptArgument& argument : arguments) {
            auto needs = [&] {
                if (!spec->counts.empty()) return spec->counts;
                if (!argument.needs.empty() || argument.kind != Kind::Number) return argument.needs;
                return std::to_string(requiredNumbers) + " numbers";
            };
            if (argument.kind == Kind::Text) {
                std::string value = Unquoted(Trim(rest));
                rest = {};
                if (value.empty() && !argument.mayBeEmpty) throw error(c.verb + " needs " + needs());
                c.args.push_back(value);
                continue;
            }
            std::optional<std::string> token;
            if (previousGiven || !argument.optional) token = NextToken(rest);
            if (token && token->empty() && argument.kind == Kind::Word && !argument.mayBeEmpty) token.reset();
            if (!token) {
                if (!argument.optional || (argument.withPrevious && previousGiven)) {
                    throw error(c.verb + " needs " + needs());
                }
                if (argument.fallback) c.numbers.push_back(*argument.fallback);
                previousGiven = false;
                continue;
            }
            if (argument.kind == Kind::Number) {
                auto v = ParseNumber(*token);
                if (!argument.invalid.empty() && (!v || *v < 0)) {
                    throw error(c.verb + ": '" + Quoted(*token) + "' " + argument.invalid);
                }
                if (!v) throw error(c.verb + ": '" + Quoted(*token) + "' is not a number");
                c.numbers.push_back(static_cast<float>(std::clamp(*v, -1e30, 1e30)));
                numbers.emplace_back(*token, &argument);
            } else {
                c.args.push_back(*token);
            }
        }
        if (NextToken(rest)) {
            throw error(spec->counts.empty() ? c.verb + ": too many arguments" : c.verb + " needs " + spec->counts);
        }
        for (const auto& [word, argument] : numbers) {
            if (!argument->negative.empty() && *ParseNumber(word) < 0) throw error(c.verb + " " + argument->negative);
        }
        if (spec->check) {
            if (auto reason = spec->check(c)) throw error(*reason);
        }
        // Parsed wide again, so that a number too large for a float is told apart.
        for (const auto& [word, argument] : numbers) {
            const double v = *ParseNumber(word);
            if (v < argument->min || v > argument->max) {
                throw error(c.verb + ": '" + Quoted(word) + "' is out of range " +
                            RangeText({argument->min, argument->max}));
            }
            if (argument->whole && v != std::floor(v)) {
                throw error(c.verb + ": '" + Quoted(word) + "' is not a whole number");
            }
        }
        _commands.push_back(std::move(c));
    }
}

namespace {
// The built-in commands come first in the table; none goes.
std::size_t builtInCount = 0;
}  // namespace

std::vector<ScriptCommandSpec>& ScriptRunner::Table() {
    static std::vector<ScriptCommandSpec> table = [] {
        auto commands = BuiltInCommands();
        builtInCount = commands.size();
        return commands;
    }();
    return table;
}

const std::vector<ScriptCommandSpec>& ScriptRunner::Commands() {
    return Table();
}

const ScriptCommandSpec* ScriptRunner::Find(std::string_view verb) {
    for (const ScriptCommandSpec& command : Table()) {
        if (command.name == verb) return &command;
    }
    return nullptr;
}

void ScriptRunner::Register(ScriptCommandSpec command) {
    const ScriptCommandSpec* known = Find(command.name);
    if (command.name.empty() || (known && known < Table().data() + builtInCount)) {
        throw std::invalid_argument("script command '" + command.name + "' can't be registered");
    }
    if (known) {
        *const_cast<ScriptCommandSpec*>(known) = std::move(command);
    } else {
        Table().push_back(std::move(command));
    }
}

void ScriptRunner::RegisterCommand(const std::string& verb, ScriptExtension command, ScriptHelp help) {
    RegisterWaitingCommand(verb, std::move(command), nullptr, std::move(help));
}

void ScriptRunner::RegisterWaitingCommand(const std::string& verb, ScriptExtension command, ScriptPatience patience,
                                          ScriptHelp help) {
    ScriptCommandSpec spec;
    spec.name = verb;
    // The words' names, from how the list shows them: "[loaded|refused] [SECONDS]".
    std::vector<std::string> names;
    std::string_view words = help.words;
    while (auto name = NextToken(words)) names.push_back(*name);
    for (std::size_t i = 0; i < command.maxArgs; ++i) {
        ScriptArgument word;
        if (i < names.size())
            word.name = names[i].substr(names[i].starts_with('['),
                                        names[i].size() - names[i].starts_with('[') - names[i].ends_with(']'));
        word.needs = command.usage;
        word.optional = i >= command.minArgs;
        word.mayBeEmpty = true;
        spec.arguments.push_back(word);
    }
    spec.help = std::move(help.text);
    if (command.check) {
        spec.check = [verb, check = std::move(command.check)](ScriptCommand& c) -> std::optional<std::string> {
            if (auto reason = check(c.args)) return verb + ": " + Quoted(*reason);
            return std::nullopt;
        };
    }
    spec.step = [run = std::move(command.run), patience = std::move(patience)](
                    ScriptRunner& runner, engine::Engine& engine, const ScriptCommand& c) {
        if (!run) {
            runner.Fail(c, "unknown command '" + c.verb + "'");
            return false;
        }
        std::optional<std::string> reason;
        try {
            reason = run(engine, c.args);
        } catch (const std::exception& error) {
            // A command run before the game could answer it (no catalog yet, say).
            runner.Fail(c, c.verb + ": " + Quoted(error.what()));
            return false;
        }
        if (reason) {
            const double waited = engine.time().unscaledTime - runner._startTime + 1e-6;
            if (patience && waited < patience(c.args)) return true;
            runner.Fail(c, c.verb + ": " + Quoted(*reason));
            return false;
        }
        runner.Next();
        return false;
    };
    Register(std::move(spec));
}

void ScriptRunner::UnregisterCommand(const std::string& verb) {
    auto& table = Table();
    auto added = table.begin() + static_cast<std::ptrdiff_t>(builtInCount);
    table.erase(
        std::remove_if(added, table.end(), [&](const ScriptCommandSpec& command) { return command.name == verb; }),
        table.end());
}

namespace {

// How the command list shows a command's words: "scroll DY [X Y]".
std::string Usage(const ScriptCommandSpec& command) {
    std::string usage = command.name;
    bool open = false;
    for (const ScriptArgument& argument : command.arguments) {
        if (open && !argument.withPrevious) usage += "]";
        open = open && argument.withPrevious;
        usage += " ";
        if (argument.optional && !open) {
            usage += "[";
            open = true;
        }
        usage += argument.name;
    }
    return usage + (open ? "]" : "");
}

// Breaks a Markdown bullet at spaces outside `code`, continued two spaces in.
std::string Wrapped(const std::string& text, std::size_t width) {
    std::string out, line;
    bool inCode = false;
    std::size_t lastBreak = std::string::npos;
    for (char ch : text) {
        if (ch == ' ' && !inCode) lastBreak = line.size();
        if (ch == '`') inCode = !inCode;
        line += ch;
        if (line.size() > width && lastBreak != std::string::npos) {
            out += line.substr(0, lastBreak) + "\n";
            line = "  " + line.substr(lastBreak + 1);
            lastBreak = std::string::npos;
        }
    }
    return out + line + "\n";
}

}  // namespace

std::string ScriptRunner::CommandList() {
    std::string list, usages;
    for (const ScriptCommandSpec& command : Commands()) {
        usages += (usages.empty() ? "`" : ", `") + Usage(command) + "`";
        if (command.help.empty()) continue;
        list += Wrapped("- " + usages + " — " + command.help, 110);
        usages.clear();
    }
    if (!usages.empty()) list += Wrapped("- " + usages + ".", 110);
    return list;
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
    _first = !_started;
    _started = true;
    if (_first) _startTime = engine.time().unscaledTime;
    const ScriptCommandSpec* command = Find(c.verb);
    if (!command || !command->step) {
        Fail(c, "unknown command '" + c.verb + "'");
        return false;
    }
    return command->step(*this, engine, c);
}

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
    auto word = [](std::string name, std::string needs, Kind kind = Kind::Word) {
        ScriptArgument argument;
        argument.kind = kind;
        argument.name = std::move(name);
        argument.needs = std::move(needs);
        return argument;
    };
    auto text = [&](std::string name, std::string needs, bool mayBeEmpty) {
        ScriptArgument argument = word(std::move(name), std::move(needs), Kind::Text);
        argument.mayBeEmpty = mayBeEmpty;
        return argument;
    };
    auto seconds = number("S", kSeconds);
    seconds.negative = "can't be negative";
    auto frames = number("N", kFrames);
    frames.negative = "can't be negative";
    frames.whole = true;
    auto dragTime = number("SECONDS", kSeconds);
    dragTime.negative = "can't take negative time";
    auto moveTime = number("S", kSeconds);
    moveTime.optional = true;
    moveTime.invalid = "is not a duration";
    moveTime.fallback = 0;
    auto scrollX = number("X", kPixels), scrollY = number("Y", kPixels);
    scrollX.optional = scrollY.optional = scrollY.withPrevious = true;
    // A name out of a list, in any case: kept lowered.
    auto oneOf = [](const auto& names, std::string unknown) {
        return [&names, unknown](ScriptCommand& c) -> std::optional<std::string> {
            std::string name = Lowered(c.args[0]);
            if (!names.contains(name)) return unknown + " '" + Quoted(c.args[0]) + "' (" + NameList(names) + ")";
            c.args[0] = name;
            return std::nullopt;
        };
    };
    // A frame-taking pointer gesture, begun on the command's first step.
    auto gesture = [](Runner& r, engine::Engine& engine, auto begin) {
        if (r._first && !begin()) return false;
        if (!r.StepGesture(engine.time().unscaledTime)) r.Next();
        return true;
    };
    auto point = [](const ScriptCommand& c, std::size_t at) { return FromWindow(c.numbers[at], c.numbers[at + 1]); };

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
                 if (!Input::pointerHeld() || !r._held) {
                     r.Fail(c, "move: the pointer is not pressed");
                     return false;
                 }
                 const float duration = c.numbers[2];
                 if (r._first) r._gesture = {*r._held, point(c, 0), duration, 1};
                 float t =
                     duration > 0 ? static_cast<float>((engine.time().unscaledTime - r._startTime) / duration) : 1.0f;
                 t = std::clamp(t, 0.0f, 1.0f);
                 Input::FeedPointerMove(r._gesture.from + (r._gesture.to - r._gesture.from) * t);
                 if (t >= 1) {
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
                 Input::FeedPointerUp(r._held ? *r._held : Input::pointerPosition());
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
                     engine::SceneObject* object = FindActive(engine, c.args[0]);
                     // Else a named debug button of the last GUI pass (its rectangle is in screen pixels).
                     std::optional<engine::Rect> control = object ? std::nullopt : engine::GUI::ControlRect(c.args[0]);
                     if (!object && !control) {
                         r.Fail(c, "click: no active object named '" + Quoted(c.args[0]) + "'");
                         return false;
                     }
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
         .arguments = {word("NAME", "a key name")},
         .counts = {},
         .help = "one key press (escape, left, right, up, down, a, d, s, enter, space, tab, f11, …; `shift+tab` "
                 "holds Shift).",
         .check = [](ScriptCommand& c) -> std::optional<std::string> {
             std::string name = Lowered(c.args[0]);
             std::string_view bare = name;
             if (bare.starts_with(kShift)) bare.remove_prefix(kShift.size());
             if (!KeyNames().contains(bare)) return "unknown key '" + Quoted(c.args[0]) + "'";
             c.args[0] = name;
             return std::nullopt;
         },
         .step =
             [](Runner& r, engine::Engine&, const ScriptCommand& c) {
                 std::string_view name = c.args[0];
                 auto modifiers = engine::KeyModifiers::None;
                 if (name.starts_with(kShift)) {
                     name.remove_prefix(kShift.size());
                     modifiers = engine::KeyModifiers::Shift;
                 }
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
                 Input::FeedText(c.args[0]);
                 r.Next();
                 return true;
             }},
        {.name = "pad",
         .arguments = {word("BUTTON", "a button (" + NameList(PadButtons()) + ")")},
         .counts = {},
         .help = "one press of a gamepad button (`a`, `b`, `start`, `lb`, `rb`, and the d-pad's `left`, `right`, "
                 "`up`, `down`), through the same mapping as a real pad.",
         .check = oneOf(PadButtons(), "unknown pad button"),
         .step =
             [](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
                 if (!r._gamepad) {
                     r.Fail(c, c.verb + ": this run has no gamepad");
                     return false;
                 }
                 // Pressed and let go within the frame, as a key press is.
                 const double now = engine.time().unscaledTime;
                 SDL_Event e{};
                 e.type = SDL_CONTROLLERBUTTONDOWN;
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
         .arguments = {word("leftx|lefty", "an axis (" + NameList(PadAxes()) + ") and a value from -1 to 1"),
                       number("VALUE", {-1, 1})},
         .counts = {},
         .help = "puts the left stick at VALUE (−1 to 1, y down) and leaves it there (`pad-axis leftx 0` lets go).",
         .check = oneOf(PadAxes(), "unknown pad axis"),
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
                 if (c.numbers.size() == 3) Input::FeedPointerMove(point(c, 1));
                 Input::FeedScroll({0, c.numbers[0]});
                 r.Next();
                 return true;
             }},
        {.name = "swipe",
         .arguments = {word("left|right", "left or right")},
         .counts = {},
         .help = "waits (up to 10 s of game time) until the card on screen can be dragged, drags it aside and "
                 "waits until it has been thrown or has sprung back: scripts need no waits between swipes.",
         .check = [](ScriptCommand& c) -> std::optional<std::string> {
             if (c.args[0] == "left" || c.args[0] == "right") return std::nullopt;
             return "swipe goes left or right, not '" + Quoted(c.args[0]) + "'";
         },
         .step = [](Runner& r, engine::Engine& engine, const ScriptCommand& c) { return r.StepSwipe(engine, c); }},
        {.name = "expect-scene",
         .arguments = {word("NAME", "a name")},
         .counts = {},
         .help = "the loaded scene is NAME.",
         .check = nullptr,
         .step =
             [](Runner& r, engine::Engine& engine, const ScriptCommand& c) {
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
                 r._output->flush();
                 r.Next();
                 return false;
             }},
    };
    return commands;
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

bool ScriptRunner::StepSwipe(engine::Engine& engine, const ScriptCommand& c) {
    const double now = engine.time().unscaledTime;
    if (_first) {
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
