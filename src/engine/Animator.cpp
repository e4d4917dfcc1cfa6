/*
 * Plays keyframed clips on a tree of scene objects, driven by a state machine. A controller holds
 * parameters, states and transitions, and each animator keeps its own parameter values, current
 * state and time. Every update moves the time on, writes the clip's pose to the target objects,
 * fires the events that were passed and then follows the transitions that hold. Play and
 * transitions both go through Enter, which restarts the time, poses and fires the events at that
 * moment. Listeners may change the state or destroy the animator, so the code checks for both
 * after calling them.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

// ---- clips ------------------------------------------------------------------

float AnimationCurve::Evaluate(float time) const {
    // Times outside the keys hold the nearest end value; a curve with no keys gives 0.
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe& a = keys[i];
        const Keyframe& b = keys[i + 1];
        if (time < b.time) {
            // A step key holds its value until the next key. The time comparison keeps the
            // division below from running on a zero or negative span.
            if (a.step || b.time <= a.time) return a.value;
            // The fraction is eased before blending. With keys 0 at 0 s and 10 at 2 s, time 0.5
            // gives fraction 0.25, which is 2.5 under a linear ease.
            return Lerp(a.value, b.value, EaseValue(a.ease, (time - a.time) / (b.time - a.time)));
        }
    }
    return keys.back().value;
}

AnimationClip& AnimationClip::Curve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys) {
    // Evaluate walks neighbouring pairs and relies on ascending times, so callers may pass the
    // keys in any order.
    std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curves.push_back({std::move(path), property, std::move(keys), nullptr});
    return *this;
}

AnimationClip& AnimationClip::CustomCurve(std::string path, std::function<void(SceneObject&, float)> setter,
                                          std::vector<Keyframe> keys) {
    // Curve appends to the end, so back() is the new curve and can be given its setter.
    Curve(std::move(path), AnimatedProperty::Custom, std::move(keys));
    curves.back().setter = std::move(setter);
    return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string functionName) {
    events.push_back({time, std::move(functionName)});
    // Stable, so events with equal times fire in the order they were added.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return *this;
}

// ---- controller ---------------------------------------------------------------

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    // Hashed before the name is moved into the list; afterwards the string could no longer be
    // relied on.
    int id = Animator::StringToHash(name);
    _parameters.push_back({std::move(name), id, type, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
    // The first state added becomes the one an animator starts in. The name is copied here because
    // the next line moves it away.
    if (_defaultState.empty()) _defaultState = name;
    _states.push_back({std::move(name), std::move(clip), speed});
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
    // Order matters: within the same pass of TryTransition, the first transition that holds wins.
    _transitions.push_back(std::move(transition));
    return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return AddTransition(std::move(t));
}

AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to, float exitTime) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    // The exit time is in clip lengths, not seconds: 1 is one full play, and 2.5 is two and a half
    // rounds of a looping clip.
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return AddTransition(std::move(t));
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i) {
        // If two states share a name, the first one added is found.
        if (_states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// ---- animator -------------------------------------------------------------------

int Animator::StringToHash(std::string_view name) {
    // 32-bit FNV-1a. The unsigned type makes overflow wrap in a defined way, and reading bytes as
    // unsigned char gives the same hash whether or not plain char is signed. The result may be
    // negative, so don't use the sign as an error mark.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    // Values from the previous controller are dropped and the new defaults copied in. State -1
    // makes the next Advance enter the default state. Event listeners are kept, as they belong to
    // the animator.
    _values.clear();
    _state = -1;
    _time = 0;
    if (!_controller) return;
    for (auto& p : _controller->parameters()) _values[p.id] = {p.type, p.defaultValue};
}

Animator::Value* Animator::Find(int id, const char* what) {
    auto it = _values.find(id);
    // Setters on an unknown parameter are logged and ignored; no entry is created. The const
    // overload used for reading stays silent.
    if (it == _values.end()) {
        Log::Warning(std::string("Animator on ") + Owner().Name() + ": no parameter for " + what);
        return nullptr;
    }
    return &it->second;
}

const Animator::Value* Animator::Find(int id) const {
    auto it = _values.find(id);
    return it == _values.end() ? nullptr : &it->second;
}

void Animator::SetBool(int id, bool value) {
    // Every parameter type is stored as a float, so flags become 1 or 0 and conditions can compare
    // them all alike.
    if (Value* v = Find(id, "SetBool")) v->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const {
    const Value* v = Find(id);
    return v && v->value != 0;
}
void Animator::SetTrigger(int id) {
    // Stays set until a transition that names it is taken or ResetTrigger is called, so it can
    // wait over several frames.
    if (Value* v = Find(id, "SetTrigger")) v->value = 1;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = Find(id, "ResetTrigger")) v->value = 0;
}
void Animator::SetFloat(int id, float value) {
    if (Value* v = Find(id, "SetFloat")) v->value = value;
}
float Animator::GetFloat(int id) const {
    const Value* v = Find(id);
    return v ? v->value : 0;
}

const std::string& Animator::CurrentStateName() const {
    // The function returns a reference, so the "no state" answer needs a string that outlives the
    // call.
    static const std::string none;
    if (!_controller || _state < 0) return none;
    return _controller->states()[static_cast<std::size_t>(_state)].name;
}

float Animator::CurrentNormalizedTime() const {
    if (!_controller || _state < 0) return 0;
    auto& clip = _controller->states()[static_cast<std::size_t>(_state)].clip;
    float length = clip ? clip->length : 0;
    // Not wrapped or clamped: 3 s into a 2 s clip is 1.5. A state without a clip, or with one of
    // zero length, counts as finished at once, which lets exit transitions with a time up to 1
    // leave it.
    return length > 0 ? static_cast<float>(_time) / length : 1;
}

Signal<>::Id Animator::AddEventListener(const std::string& functionName, std::function<void()> listener) {
    // The id belongs to this function name's own signal, so removal needs the same name along with
    // the id.
    return _listeners[functionName].Add(std::move(listener));
}

void Animator::RemoveEventListener(const std::string& functionName, Signal<>::Id id) {
    auto it = _listeners.find(functionName);
    if (it != _listeners.end()) it->second.Remove(id);
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!_controller) return;
    int index = _controller->StateIndex(state);
    if (index < 0) {
        Log::Warning("Animator on " + Owner().Name() + ": no state " + std::string(state));
        return;
    }
    auto& clip = _controller->states()[static_cast<std::size_t>(index)].clip;
    // The start is given as a share of the clip: 0.5 of a 2 s clip starts at 1 s. Playing the
    // current state again restarts it.
    Enter(index, normalizedTime * (clip ? clip->length : 0));
}

// Listeners see the state's first pose.
void Animator::Enter(int state, float time) {
    _state = state;
    _time = time;
    Apply();
    // Equal bounds mean "entering": only events exactly at this time fire. The next Advance
    // excludes its lower bound, so an event at 0 isn't fired twice.
    FireEvents(time, time);
}

// Events in (from, to], and at `to` itself when from == to (entering a state).
void Animator::FireEvents(float from, float to) {
    auto clip = _controller->states()[static_cast<std::size_t>(_state)].clip;  // kept alive while we call out
    if (!clip || clip->events.empty()) return;
    const int state = _state;
    auto fire = [&](const AnimationEvent& e) {
        onEvent.Invoke(e.functionName);
        auto it = _listeners.find(e.functionName);
        if (it != _listeners.end()) it->second.Invoke();
        // False stops the remaining events, which belong to a state that is no longer current.
        return IsAlive() && _state == state;  // a listener may have moved us on
    };
    const bool entering = from == to;
    float length = clip->length;
    // Played once, the clip has each event at a single time. When time runs backwards, from is
    // greater than to and nothing fires.
    if (!clip->loop || length <= 0) {
        for (auto& e : clip->events) {
            if ((entering ? e.time == to : (from < e.time && e.time <= to)) && !fire(e)) return;
        }
        return;
    }
    // Time keeps growing over loops, so each event is tested once per round touched. With length 2
    // and an event at 0.5, going from 1.8 to 2.6 covers rounds 0 and 1, and the event fires at
    // 2.5.
    long first = static_cast<long>(std::floor(from / length));
    long last = static_cast<long>(std::floor(to / length));
    for (long k = first; k <= last; ++k) {
        for (auto& e : clip->events) {
            float at = static_cast<float>(k) * length + e.time;
            bool hit = entering ? at == to : (from < at && at <= to);
            if (hit && !fire(e)) return;
        }
    }
}

void Animator::Apply() {
    if (!_controller || _state < 0) return;
    auto& clip = _controller->states()[static_cast<std::size_t>(_state)].clip;
    if (!clip) return;
    float t = static_cast<float>(_time);
    // A looping clip wraps, so exactly at its end it shows the first pose again; any other clip
    // holds its last pose. Only this local copy is changed, as exit times need the full _time.
    if (clip->length > 0) t = clip->loop ? std::fmod(t, clip->length) : std::min(t, clip->length);
    for (auto& curve : clip->curves) {
        // An empty path means the animator's own object. Targets are looked up on every call, so
        // children may come and go; a missing one is skipped.
        SceneObject* target = curve.path.empty() ? &Owner() : Owner().Find(curve.path);
        if (!target) continue;
        float v = curve.Evaluate(t);
        Transform& tr = target->transform();
        switch (curve.property) {
            case AnimatedProperty::LocalPositionX:
                tr.SetLocalPositionX(v);
                break;
            case AnimatedProperty::LocalPositionY:
                tr.SetLocalPositionY(v);
                break;
            case AnimatedProperty::LocalScale:
                tr.SetLocalScale({v, v, v});
                break;
            case AnimatedProperty::LocalScaleX:
                // The other axes are read back from the target, so separate X and Y curves can
                // work together.
                tr.SetLocalScale({v, tr.localScale().y, tr.localScale().z});
                break;
            case AnimatedProperty::LocalScaleY:
                tr.SetLocalScale({tr.localScale().x, v, tr.localScale().z});
                break;
            case AnimatedProperty::LocalRotation:
                tr.SetLocalRotation(v);
                break;
            case AnimatedProperty::AnchoredPositionX:
                if (auto* r = target->GetComponent<RectTransform>()) r->SetAnchoredPositionX(v);
                break;
            case AnimatedProperty::AnchoredPositionY:
                if (auto* r = target->GetComponent<RectTransform>()) r->SetAnchoredPositionY(v);
                break;
            case AnimatedProperty::SizeX:
                if (auto* r = target->GetComponent<RectTransform>()) r->SetSizeWithCurrentAnchors(Axis::Horizontal, v);
                break;
            case AnimatedProperty::SizeY:
                if (auto* r = target->GetComponent<RectTransform>()) r->SetSizeWithCurrentAnchors(Axis::Vertical, v);
                break;
            case AnimatedProperty::CanvasGroupAlpha:
                if (auto* g = target->GetComponent<CanvasGroup>()) g->SetAlpha(v);
                break;
            case AnimatedProperty::GraphicAlpha:
                if (auto* g = target->GetComponent<Graphic>()) g->SetAlpha(v);
                break;
            case AnimatedProperty::ImageFillAmount:
                if (auto* i = target->GetComponent<Image>()) i->SetFillAmount(v);
                break;
            case AnimatedProperty::Active:
                // Curves carry numbers only, so anything above one half counts as on.
                target->SetActive(v > 0.5f);
                break;
            case AnimatedProperty::Custom:
                if (curve.setter) curve.setter(*target, v);
                break;
        }
    }
}

bool Animator::Holds(const AnimatorTransition& t) const {
    // A transition with neither conditions nor an exit time would fire at once on every check, so
    // it is treated as never holding.
    if (t.conditions.empty() && !t.hasExitTime) return false;
    if (t.hasExitTime && CurrentNormalizedTime() < t.exitTime) return false;
    for (auto& c : t.conditions) {
        const Value* v = Find(StringToHash(c.parameter));
        // A condition on an unknown parameter blocks the transition, even for the negative modes.
        if (!v) return false;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v->value != 0;
                break;
            case ConditionMode::IfNot:
                ok = v->value == 0;
                break;
            case ConditionMode::Greater:
                ok = v->value > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v->value < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = v->value == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = v->value != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TryTransition() {
    const std::string& current = CurrentStateName();
    // Any-state transitions (empty `from`) are tried in the first pass, so they take precedence
    // over those of the current state, whatever order they were added in.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& t : _controller->transitions()) {
            bool any = t.from.empty();
            if (pass == 0 ? !any : (any || t.from != current)) continue;
            int target = _controller->StateIndex(t.to);
            // Without the self check, an any-state transition on a bool would restart its own
            // target for as long as the bool is set.
            if (target < 0 || (any && !t.canTransitionToSelf && target == _state)) continue;
            if (!Holds(t)) continue;
            // Only the taken transition uses up its triggers; other types keep their values. This
            // comes before Enter, so a trigger set by a listener during entry survives for the
            // next check.
            for (auto& c : t.conditions) {
                auto it = _values.find(StringToHash(c.parameter));
                if (it != _values.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0;
            }
            Enter(target, 0);
            return true;
        }
    }
    return false;
}

void Animator::Advance(float seconds) {
    if (!_controller || _controller->states().empty()) return;
    if (_state < 0) {
        // An unknown default name gives -1, which max turns into the first state.
        int initial = std::max(0, _controller->StateIndex(_controller->defaultState()));
        Enter(initial, 0);
        if (!IsAlive()) return;
    }
    float before = static_cast<float>(_time);
    // Both speeds multiply: 0.1 s at animator speed 2 and state speed 0.5 adds 0.1 s. The sum is
    // kept as a double so that small steps lose less over long runs.
    _time += static_cast<double>(seconds) * _speed * _controller->states()[static_cast<std::size_t>(_state)].speed;
    // Events after the pose: a listener at the end of a fade sees it finished.
    Apply();
    // With no movement the bounds would be equal, and FireEvents would take that for entering and
    // repeat the events at this time on each paused frame.
    if (static_cast<float>(_time) != before) FireEvents(before, static_cast<float>(_time));
    if (!IsAlive()) return;
    // Bounded: any-state transitions that keep holding must not spin forever.
    for (int i = 0; i < 8 && IsAlive() && TryTransition(); ++i) {
    }
}

void Animator::OnUpdate() {
    // Any mode other than Normal uses unscaled time, so those animations keep running when game
    // time is slowed or stopped.
    Advance(_updateMode == AnimatorUpdateMode::Normal ? Time::deltaTime() : Time::unscaledDeltaTime());
}

}  // namespace engine
