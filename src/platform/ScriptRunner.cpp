#include "platform/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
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
#include "platform/ScriptParts.h"

namespace velmora {
namespace {

using engine::Vec2;
using script::Quoted;
using script::Range;

std::string Trim(std::string_view s) {
    // "\r" counts as space because getline leaves it at the end of lines from files with Windows
    // line ends.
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
        // An unclosed quote gives nullopt as the end of the line does, but leaves `rest` where it
        // is.
        if (close == std::string_view::npos) return std::nullopt;
        std::string token(rest.substr(1, close - 1));
        // The closing quote ends the token even without a space after it, and an empty pair of
        // quotes is a token with no characters.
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
    // The number must use up the whole word, so "12px" is refused, not read as 12.
    if (p != s.data() + s.size() || s.empty()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc() || std::isnan(v)) return std::nullopt;
    if (std::isinf(v)) return std::nullopt;  // "inf" written out
    return v;
}

std::string RangeText(Range range) {
    auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
    return "(" + whole(range.min) + " to " + whole(range.max) + ")";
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
            // A selectable that isn't interactable gets no second chance through the pointer
            // interfaces it may also implement, hence the skip. Other components on the object can
            // still make it clickable.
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
    // The collider and the handler can be two different components, so both are gathered over the
    // whole loop before the answer.
    return collider && worldHandler;
}

ScriptRunner::WorldTapCheck& WorldCheck() {
    static ScriptRunner::WorldTapCheck check;
    return check;
}

}  // namespace

namespace {

std::string Unquoted(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

// Whether a command takes that many words: all but some optional ones at the
// end, and never one that comes only with the one before it.
bool CountFits(const std::vector<ScriptArgument>& arguments, std::size_t count) {
    return count <= arguments.size() &&
           (count == arguments.size() || (arguments[count].optional && !arguments[count].withPrevious));
}

// Reads a command's words into `c` as its arguments say; the reason when the
// line is refused. Words are checked group by group, a group ending where the
// kind of word changes or an optional one comes (one is checked as soon as it
// is read): numbers that can't be negative first, then each word's own rules
// and ranges. A command with one text for its counts is counted first and
// checked whole.
std::optional<std::string> ReadWords(const ScriptCommandSpec& spec, std::string_view rest, ScriptCommand& c) {
    using Kind = ScriptArgument::Kind;
    const auto& arguments = spec.arguments;
    const bool counted = !spec.counts.empty();
    if (counted) {
        std::string_view probe = rest;
        std::size_t count = 0;
        while (NextToken(probe)) ++count;
        if (!CountFits(arguments, count)) return c.verb + " needs " + spec.counts;
    }
    const auto requiredNumbers = std::count_if(arguments.begin(), arguments.end(), [](const ScriptArgument& a) {
        return a.kind == Kind::Number && !a.optional;
    });
    // Words read but not checked yet: the word as written, its argument, where it went.
    struct Read {
        std::string word;
        const ScriptArgument* argument;
        std::size_t at;
    };
    std::vector<Read> pending;
    auto checkPending = [&]() -> std::optional<std::string> {
        for (const Read& read : pending) {
            if (read.argument->kind == Kind::Number && !read.argument->negative.empty() &&
                *ParseNumber(read.word) < 0) {
                return c.verb + " " + read.argument->negative;
            }
        }
        for (const Read& read : pending) {
            const ScriptArgument& argument = *read.argument;
            if (argument.kind != Kind::Number) {
                if (argument.check) {
                    if (auto reason = argument.check(c.args[read.at])) return reason;
                }
                continue;
            }
            // Parsed wide again, so that a number too large for a float is told apart.
            const double v = *ParseNumber(read.word);
            if (v < argument.min || v > argument.max) {
                return c.verb + ": '" + Quoted(read.word) + "' is out of range " +
                       RangeText({argument.min, argument.max});
            }
            if (argument.whole && v != std::floor(v)) {
                return c.verb + ": '" + Quoted(read.word) + "' is not a whole number";
            }
        }
        pending.clear();
        return std::nullopt;
    };
    bool previousGiven = true;
    for (const ScriptArgument& argument : arguments) {
        if (!counted && !pending.empty() && (argument.kind != pending.back().argument->kind || argument.optional)) {
            if (auto reason = checkPending()) return reason;
        }
        auto needs = [&] {
            if (counted) return spec.counts;
            if (!argument.needs.empty() || argument.kind != Kind::Number) return argument.needs;
            return std::to_string(requiredNumbers) + " numbers";
        };
        if (argument.kind == Kind::Text) {
            std::string value = Unquoted(Trim(rest));
            rest = {};
            if (value.empty() && !argument.mayBeEmpty) return c.verb + " needs " + needs();
            c.args.push_back(value);
            continue;
        }
        std::optional<std::string> token;
        if (previousGiven || !argument.optional) token = NextToken(rest);
        if (token && token->empty() && argument.kind == Kind::Word && !argument.mayBeEmpty) token.reset();
        if (!token) {
            if (!argument.optional || (argument.withPrevious && previousGiven)) return c.verb + " needs " + needs();
            if (argument.fallback) c.numbers.push_back(*argument.fallback);
            previousGiven = false;
            continue;
        }
        if (argument.kind == Kind::Number) {
            auto v = ParseNumber(*token);
            if (!argument.invalid.empty() && (!v || *v < 0)) {
                return c.verb + ": '" + Quoted(*token) + "' " + argument.invalid;
            }
            if (!v) return c.verb + ": '" + Quoted(*token) + "' is not a number";
            pending.push_back({*token, &argument, c.numbers.size()});
            c.numbers.push_back(static_cast<float>(std::clamp(*v, -1e30, 1e30)));
        } else {
            pending.push_back({*token, &argument, c.args.size()});
            c.args.push_back(*token);
        }
        if (!counted && argument.optional) {
            if (auto reason = checkPending()) return reason;
        }
    }
    if (NextToken(rest)) return c.verb + ": too many arguments";
    if (auto reason = checkPending()) return reason;
    if (spec.check) return spec.check(c);
    return std::nullopt;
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
        const ScriptCommandSpec* spec = Find(c.verb);
        if (!spec) throw error("unknown command '" + Quoted(c.verb) + "'");
        if (auto refusal = ReadWords(*spec, rest, c)) throw error(*refusal);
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
    // Without an event system nothing fills the list, and it would still hold the hits of the
    // object asked about before.
    hits.clear();
    if (auto* events = engine::EventSystem::current()) events->RaycastAll(*point, hits);
    const engine::SceneObject* top = hits.empty() ? nullptr : hits.front().object;
    const bool topmost = top && (top == &object || top->IsChildOf(&object));
    if (object.GetComponent<engine::Collider2D>()) {
        // The event system sees world objects too when a camera has a 2D raycaster.
        auto* camera = engine::Camera::main();
        // Something else on top, a camera that is missing or a world check that says no rules the
        // tap out. An empty hit list is fine here, since a world object needn't show up in it.
        if (!camera || (top && !topmost) || (WorldCheck() && !WorldCheck()())) return false;
        auto* collider = engine::Physics2D::OverlapPoint(camera->ScreenToWorldPoint({point->x, point->y, 0}).xy());
        // The collider found at the point must belong to this very object, so one lying over it,
        // even a child's, makes the answer false.
        return collider && &collider->Owner() == &object;
    }
    return topmost;
}

// Walks the active objects in the order FindActive searches; a name counts once,
// for the first object that has it (the one click finds).
void CollectClickable(const engine::SceneObject& at, std::set<std::string, std::less<>>& seen,
                      std::vector<std::string>& out) {
    if (!at.IsAlive() || !at.ActiveSelf()) return;
    // The order of the tests matters: the name is marked as seen before the object is judged. If
    // the first of two "Play" objects is covered and the second free, neither is listed, because
    // click would go to the first.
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
            // Each enabled canvas on the way up replaces the one found before, so the last one
            // standing is the outermost.
            if (auto* c = o->GetComponent<engine::Canvas>(); c && c->Enabled()) root = c;
        }
        if (root) {
            auto corners = rect->GetWorldCorners();
            // The average of the corners is the middle even for a rotated rectangle: (0,0),
            // (0,10), (20,10) and (20,0) give (10,5). The offset is added before the conversion,
            // so it is in canvas units and not in pixels.
            Vec2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) / 4;
            return root->WorldToScreen(centre + offset);
        }
    }
    // Reached by world objects, and by a rectangle that has no enabled canvas above it; for both,
    // the offset is in world units.
    if (auto* camera = engine::Camera::main()) {
        return camera->WorldToScreenPoint(object.WorldPosition() + engine::Vec3(offset)).xy();
    }
    return std::nullopt;
}

void ScriptRunner::Fail(const ScriptCommand& c, const std::string& reason) {
    _failure = _name + ":" + std::to_string(c.line) + ": " + reason;
    engine::Log::Error(*_failure);
    engine::Application::Quit(1);
    // Moving past the last command ends the loop in BeforeFrame, so nothing after the failure
    // runs. Callers return right after this and must not call Next.
    _index = _commands.size();
}

void ScriptRunner::Next() {
    ++_index;
    // Makes the next Step see a fresh command, which sets its start time and its first-call state.
    _started = false;
}

void ScriptRunner::BeginGesture(Vec2 a, Vec2 b, float seconds) {
    _gesture = {a, b, seconds, 0};
}

void ScriptRunner::BeforeFrame(engine::Engine& engine) {
    while (_index < _commands.size()) {
        const ScriptCommand& c = _commands[_index];
        // True means that the command needs the frame to run before the script goes on. False goes
        // straight to the next command, so a wait that is over and the checks after it share one
        // frame.
        if (Step(engine, c)) return;
    }
    // Leaves a quit that was already asked for alone, so the exit code of a failure isn't replaced
    // by 0.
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

// Runs through press, moves and release with at most one input per call, so the game gets a frame
// between them. A tap takes two calls, the press and the release; a drag of no duration takes
// three, with a single move to the end. The result is true while more is to come and false on the
// call that feeds the release.
bool ScriptRunner::StepGesture(double now) {
    using engine::Input;
    Gesture& g = _gesture;
    switch (g.phase) {
        case 0:
            Input::FeedPointerDown(g.from);
            g.phase = g.seconds > 0 || g.from != g.to ? 1 : 2;
            // Time counts from the press itself, not from when the command began; a swipe may have
            // waited for its card in between.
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

bool ScriptedBackend::PumpEvents() {
    // The machine's own events go first and can end the run, in which case the script gets no
    // further step. Input fed by the script is thus in place before the frame that follows.
    if (!_inner.PumpEvents()) return false;
    _runner.BeforeFrame(_engine);
    return true;
}

}  // namespace velmora
