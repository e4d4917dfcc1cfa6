#pragma once
// Automation scripts: one action a line, run between frames, with or without
// a window. Blank lines and lines starting with '#' are skipped.
//
//   wait S                      let S seconds of (unscaled) game time pass
//   frames N                    let N frames pass
//   drag X1 Y1 X2 Y2 SECONDS    press at (X1, Y1), move to (X2, Y2), release
//   tap X Y                     press and release at a screen point
//   press X Y / move X Y [SECONDS] / release
//                               a gesture in parts (a screenshot mid-drag)
//   click OBJECT_NAME           tap the middle of the active object so named
//                               (else of the debug button so named, see GUI)
//   key NAME                    one key press: escape (back), left, right, up,
//                               down, a, d, enter, space, backspace, delete,
//                               home, end, tab, f1; shift+NAME holds Shift
//                               (shift+tab goes back through a window's buttons)
//   scroll DY [X Y]             turns the wheel DY notches (> 0 away from the
//                               user: up), at the pointer or first moving it to (X, Y)
//   type TEXT                   text typed into the focused field
//   pad BUTTON                  one press of a gamepad button: a, b, start, lb,
//                               rb, left, right, up, down (the d-pad)
//   pad-axis leftx|lefty V      puts the left stick at V (−1 to 1; y down) and
//                               leaves it there (see platform/Gamepad.h)
//   swipe left|right            waits (up to 10 s) for an object "SwipeCard"
//                               that can be dragged, drags it 300 units aside
//                               and waits until it has gone or come to rest
//   expect-scene NAME           the loaded scene is NAME
//   expect-text OBJECT_NAME TEXT  the object's (or its first child's) Text
//   screenshot FILE.png         draws the current frame into a PNG file
//   list                        prints the names click can reach now, one a
//                               line, to the output (stdout unless set)
//   quit                        ends the program (exit code 0)
// Higher layers add commands of their own (RegisterCommand), which may wait
// for something within a time budget, and say which
// "SwipeCard" can be dragged (SetSwipeTargetCheck).
// Points are window pixels from the top-left corner, as screenshots show
// them. Numbers are checked when the script is read: points within ±100000,
// times 0 to 86400 seconds, frames a whole number up to 10000000, scroll
// notches within ±1000. Messages quote a long word by its first 200 characters. A failed expectation or a command that
// can't act prints "FILE:LINE: reason" and ends the program with exit code 1; a script that does not parse is refused
// before the first frame.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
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

// How long a waiting command may take (unscaled game seconds), from its words.
using ScriptPatience = std::function<double(const std::vector<std::string>& args)>;

class ScriptRunner {
public:
    // Adds (or replaces) a command. Scripts read afterwards may use it; the
    // built-in verbs can't be replaced (std::invalid_argument).
    static void RegisterCommand(const std::string& verb, ScriptExtension command);
    // A command that waits for something: a failed run is tried again before
    // each frame until the patience has passed since the command began, and
    // only then fails with its last reason.
    static void RegisterWaitingCommand(const std::string& verb, ScriptExtension command, ScriptPatience patience);
    static void UnregisterCommand(const std::string& verb);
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
    // Runs one step of the current command; true when the frame may run.
    bool Step(engine::Engine& engine, const ScriptCommand& c);
    void Fail(const ScriptCommand& c, const std::string& reason);
    void Next();
    // Starts a pointer gesture from a to b over `seconds`.
    void BeginGesture(engine::Vec2 a, engine::Vec2 b, float seconds);
    // swipe: waits for a card, drags it, waits for it to settle.
    bool StepSwipe(engine::Engine& engine, const ScriptCommand& c, bool first, double now);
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
