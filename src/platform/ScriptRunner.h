#pragma once
// Automation scripts: one action a line, run between frames, with or without
// a window. Blank lines and lines starting with '#' are skipped.
//
// Every command is an entry of one table (Commands()): its name, the words it
// takes (which the parser checks), a line of help and the step that runs it.
// The built-in ones (the pointer, keys, the pad, swipe, expect-scene,
// expect-text, screenshot, list, quit…: ScriptBuiltIns.cpp) are there from the
// start; higher layers add theirs (RegisterCommand), which may wait for
// something within a time budget, and say which "SwipeCard" can be dragged
// (SetSwipeTargetCheck). `velmora --script-commands` prints the whole table as
// README.md lists it.
// Points are window pixels from the top-left corner, as screenshots show
// them. Numbers are checked when the script is read: points within ±100000,
// times 0 to 86400 seconds, frames a whole number up to 10000000, scroll
// notches within ±1000. Messages quote a long word by its first 200
// characters. A failed expectation or a command that can't act prints
// "FILE:LINE: reason" and ends the program with exit code 1; a script that
// does not parse is refused before the first frame.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Backend.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class SceneObject;
}

namespace velmora {

class Gamepad;

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;  // expect-text: [object, text]; type: [text]
    std::vector<float> numbers;     // parsed numeric arguments
};

// One word (or the rest of the line) a command takes, as the parser reads it.
struct ScriptArgument {
    enum class Kind {
        Word,
        Number,
        Text,  // the rest of the line, in double quotes or not
    };
    Kind kind = Kind::Word;
    // As the command list shows it: X, SECONDS, left|right.
    std::string name;
    // What a line without it is told it needs ("a name"); a number's default
    // is the count of the numbers the command needs ("2 numbers").
    std::string needs;
    // May be left out, and then so are the ones after it; `withPrevious`: it
    // is there whenever the one before it is (scroll's X Y).
    bool optional = false;
    bool withPrevious = false;
    // An empty quoted word ("") counts as one; a text may be empty.
    bool mayBeEmpty = false;
    // Numbers: the range they must lie in, and whether only whole ones do.
    double min = -1e30, max = 1e30;
    bool whole = false;
    // Numbers: said of a word that is not one or is negative, instead of "is
    // not a number" ("is not a duration").
    std::string invalid;
    // Numbers: said of a negative one, before any range is checked ("can't be negative").
    std::string negative;
    // Numbers: what one left out counts as; none: `numbers` goes without it.
    std::optional<float> fallback;
    // Words: further rules (it may normalise the word); the whole message of a refusal.
    std::function<std::optional<std::string>(std::string& word)> check;
};

class ScriptRunner;

// An entry of the command table.
struct ScriptCommandSpec {
    std::string name;
    std::vector<ScriptArgument> arguments;
    // What a line with too few or too many words is told it needs, when one
    // text says it for every count ("DY, or DY X Y"); else each argument's own.
    std::string counts;
    // What it does, for the command list; an entry without one shares the help
    // of the next one that has it ("`wait S`, `frames N` — let … pass.").
    std::string help;
    // Further rules, once all its words are read and passed their own (it
    // may normalise them): the whole message a line it refuses gets.
    std::function<std::optional<std::string>(ScriptCommand& command)> check;
    // Runs one step of it between two frames; true when the frame may run.
    std::function<bool(ScriptRunner& runner, engine::Engine& engine, const ScriptCommand& command)> step;
};

// A command a higher layer adds: it runs between two frames, takes none.
struct ScriptExtension {
    // Words after the verb (quoted texts count as one).
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    // What the words are, for parse errors ("expect-card needs ID").
    std::string usage;
    // Checks the words when the script is read; returns the reason it is refused.
    std::function<std::optional<std::string>(const std::vector<std::string>& args)> check;
    // Runs the command; returns the reason it failed, none when it passed.
    std::function<std::optional<std::string>(engine::Engine& engine, const std::vector<std::string>& args)> run;
};

// How the command list shows a command a higher layer adds: its words ("ID",
// "[loaded|refused] [SECONDS]") and what it does (see ScriptCommandSpec::help).
struct ScriptHelp {
    std::string words;
    std::string text;
};

// How long a waiting command may take (unscaled game seconds), from its words.
using ScriptPatience = std::function<double(const std::vector<std::string>& args)>;

class ScriptRunner {
public:
    // Adds (or replaces) a command. Scripts read afterwards may use it; the
    // built-in verbs can't be replaced (std::invalid_argument).
    static void RegisterCommand(const std::string& verb, ScriptExtension command, ScriptHelp help = {});
    // A command that waits for something: a failed run is tried again before
    // each frame until the patience has passed since the command began, and
    // only then fails with its last reason.
    static void RegisterWaitingCommand(const std::string& verb, ScriptExtension command, ScriptPatience patience,
                                       ScriptHelp help = {});
    static void UnregisterCommand(const std::string& verb);
    // Every command a script may use now, the built-in ones first, then in the
    // order they were registered.
    static const std::vector<ScriptCommandSpec>& Commands();
    // The table as README.md lists it: a Markdown bullet a command (or a few
    // that share their help), wrapped at 110 columns.
    static std::string CommandList();
    // Whether a "SwipeCard" object can be dragged now, besides being active and
    // taking the pointer at its middle (the topmost interface hit there, or its
    // own 2D collider). Unset: those suffice.
    using SwipeTargetCheck = std::function<bool(const engine::SceneObject& object)>;
    static void SetSwipeTargetCheck(SwipeTargetCheck check);
    // Whether world objects (2D colliders) take taps now, for `list`; a layer
    // whose windows hold them off says so. Unset: when no interface is over them.
    using WorldTapCheck = std::function<bool()>;
    static void SetWorldTapCheck(WorldTapCheck check);
    // How long swipe waits for a card to drag, and for it to settle (game seconds).
    static constexpr double SwipeWaitSeconds = 10;

    // Parses the script; throws ScriptError "NAME:LINE: reason".
    ScriptRunner(std::string_view text, std::string name);
    static ScriptRunner FromFile(const std::filesystem::path& file);

    // Draws the current frame into a PNG; false when it could not.
    using Screenshot = std::function<bool(const std::filesystem::path&)>;
    void SetScreenshot(Screenshot screenshot) { _screenshot = std::move(screenshot); }
    // The gamepad `pad` and `pad-axis` go through (none: they fail).
    void SetGamepad(Gamepad* gamepad) { _gamepad = gamepad; }
    // Where `list` prints (standard output unless set).
    void SetOutput(std::ostream& output) { _output = &output; }
    // Quit when the script runs out (headless); a window stays open otherwise.
    void SetQuitAtEnd(bool quit) { _quitAtEnd = quit; }

    // Runs the script up to its next frame-taking step and feeds this frame's
    // scripted input. Call after the backend's events, before engine.Frame().
    void BeforeFrame(engine::Engine& engine);

    bool Finished() const { return _index >= _commands.size(); }
    const std::vector<ScriptCommand>& commands() const { return _commands; }
    // The reason of a failure ("FILE:LINE: …"), when one happened.
    const std::optional<std::string>& failure() const { return _failure; }

    // Where an object is on screen (pixels from the top-left): interface
    // elements through their canvas, world objects through the main camera.
    // `offset` is added in the object's root space first.
    static std::optional<engine::Vec2> ScreenPointOf(const engine::SceneObject& object, engine::Vec2 offset = {});
    // The names `click` reaches now, in the order it searches, each once: active
    // objects on screen that take a tap (interactable buttons and fields, other
    // pointer handlers, world objects with a collider and a tap handler), then
    // the last GUI pass's named debug buttons.
    static std::vector<std::string> ClickableNames(engine::Engine& engine);

private:
    static std::vector<ScriptCommandSpec>& Table();
    static std::vector<ScriptCommandSpec> BuiltInCommands();
    static void Register(ScriptCommandSpec command);
    static const ScriptCommandSpec* Find(std::string_view verb);
    // Runs one step of the current command; true when the frame may run.
    bool Step(engine::Engine& engine, const ScriptCommand& c);
    void Fail(const ScriptCommand& c, const std::string& reason);
    void Next();
    // Starts a pointer gesture from a to b over `seconds`.
    void BeginGesture(engine::Vec2 a, engine::Vec2 b, float seconds);
    // swipe: waits for a card, drags it, waits for it to settle.
    bool StepSwipe(engine::Engine& engine, const ScriptCommand& c);
    // The gesture's frames; true while it still needs one.
    bool StepGesture(double now);

    std::string _name;
    std::vector<ScriptCommand> _commands;
    std::size_t _index = 0;
    Screenshot _screenshot;
    Gamepad* _gamepad = nullptr;
    std::ostream* _output;
    bool _quitAtEnd = true;
    std::optional<std::string> _failure;

    // State of the running command.
    bool _started = false;
    bool _first = false;  // the command's first step
    double _startTime = 0;
    long _framesLeft = 0;
    struct Gesture {
        engine::Vec2 from, to;
        float seconds = 0;
        int phase = 0;  // 0 press, 1 moving, 2 release
    } _gesture;
    std::optional<engine::Vec2> _held;  // press … release
    int _swipePhase = 0;                // 0 waiting for a card, 1 dragging, 2 settling
    engine::Ref<engine::SceneObject> _swiped;
};

// Runs a script around another backend.
class ScriptedBackend final : public engine::Backend {
public:
    ScriptedBackend(engine::Backend& inner, ScriptRunner& runner, engine::Engine& engine)
        : _inner(inner), _runner(runner), _engine(engine) {}
    bool PumpEvents() override;
    void Present() override { _inner.Present(); }
    bool IsHeadless() const override { return _inner.IsHeadless(); }

private:
    engine::Backend& _inner;
    ScriptRunner& _runner;
    engine::Engine& _engine;
};

}  // namespace velmora
