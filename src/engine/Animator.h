#pragma once
// Animator: a small animation state machine.
//
// An AnimatorController (shared, built in code) holds parameters (bool,
// trigger, float, int), states each playing an AnimationClip, and transitions
// between states on conditions, optionally only after an exit time. A clip
// has curves (keyframes over time, linear or eased per segment) that set
// properties of the animator's object or of a descendant by path, and events
// at times that call the animator's listeners by name.
//
// Every frame (OnUpdate, game time unless UpdateMode::UnscaledTime) the
// animator advances the state's time, fires the events passed (an event at
// the clip's end fires when the end is reached; on entering a state, events
// at 0 fire), applies the curves, then takes the first transition whose
// conditions hold: any-state transitions first, then the current state's. A
// taken transition consumes the triggers it tested; a trigger no transition
// uses stays set. Transitions are immediate (no blending). An any-state
// transition may re-enter the state it leads to unless canTransitionToSelf
// is false.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Signal.h"
#include "engine/Tween.h"

namespace engine {

enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalScale,
    LocalScaleX,
    LocalScaleY,
    LocalRotation,
    AnchoredPositionX,
    AnchoredPositionY,
    SizeX,
    SizeY,
    CanvasGroupAlpha,
    GraphicAlpha,
    ImageFillAmount,
    Active,
    Custom
};

struct Keyframe {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear;  // of the segment that starts here
    bool step = false;         // hold this value until the next key
    Keyframe(float time_, float value_, Ease ease_ = Ease::Linear, bool step_ = false)
        : time(time_), value(value_), ease(ease_), step(step_) {}
};

struct AnimationCurve {
    std::string path;  // "" = the animator's object, else a child path "a/b"
    AnimatedProperty property = AnimatedProperty::Custom;
    std::vector<Keyframe> keys;                       // by time
    std::function<void(SceneObject&, float)> setter;  // for Custom
    float Evaluate(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;

    AnimationClip& Curve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys);
    AnimationClip& CustomCurve(std::string path, std::function<void(SceneObject&, float)> setter,
                               std::vector<Keyframe> keys);
    AnimationClip& Event(float time, std::string functionName);
};

enum class AnimatorParameterType { Bool, Trigger, Float, Int };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    AnimatorCondition(std::string parameter_, ConditionMode mode_ = ConditionMode::If, float threshold_ = 0)
        : parameter(std::move(parameter_)), mode(mode_), threshold(threshold_) {}
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // in clip lengths
    bool canTransitionToSelf = true;
};

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        int id = 0;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float defaultValue = 0;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
    };

    AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    // The first state added is the default one.
    AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    AnimatorController& AddTransition(AnimatorTransition transition);
    // On conditions ("" from: any state).
    AnimatorController& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions);
    // When the state has played exitTime clip lengths.
    AnimatorController& AddExitTransition(std::string from, std::string to, float exitTime = 1);
    void SetDefaultState(std::string name) { _defaultState = std::move(name); }

    const std::vector<Parameter>& parameters() const { return _parameters; }
    const std::vector<State>& states() const { return _states; }
    const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
    const std::string& defaultState() const { return _defaultState; }
    int StateIndex(std::string_view name) const;

private:
    std::vector<Parameter> _parameters;
    std::vector<State> _states;
    std::vector<AnimatorTransition> _transitions;
    std::string _defaultState;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    // A parameter's id, computed once by callers (static const int IsActive = ...).
    static int StringToHash(std::string_view name);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return _controller.get(); }

    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    void SetInteger(int id, int value) { SetFloat(id, static_cast<float>(value)); }
    int GetInteger(int id) const { return static_cast<int>(GetFloat(id)); }

    // Jumps to a state (its events at the start time fire).
    void Play(std::string_view state, float normalizedTime = 0);
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    // Time in the state in clip lengths (grows past 1 for looping clips).
    float CurrentNormalizedTime() const;

    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    AnimatorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

    // Every event, by function name; and listeners for one name.
    Signal<const std::string&> onEvent;
    Signal<>::Id AddEventListener(const std::string& functionName, std::function<void()> listener);
    void RemoveEventListener(const std::string& functionName, Signal<>::Id id);

    // Advances by seconds (OnUpdate calls it with the frame's time).
    void Advance(float seconds);

protected:
    void OnUpdate() override;

private:
    struct Value {
        AnimatorParameterType type;
        float value;
    };
    Value* Find(int id, const char* what);
    const Value* Find(int id) const;
    void Enter(int state, float time);
    void FireEvents(float from, float to);
    void Apply();
    bool Holds(const AnimatorTransition& t) const;
    bool TryTransition();

    std::shared_ptr<const AnimatorController> _controller;
    std::map<int, Value> _values;
    int _state = -1;
    double _time = 0;  // a sum of frame steps
    float _speed = 1;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    std::map<std::string, Signal<>, std::less<>> _listeners;
};

}  // namespace engine
