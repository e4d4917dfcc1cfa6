/*
 * Moves a shared TweenCore through time: handles set its options, the per-engine TweenRunner lists
 * it, and a frame hook calls Tweens::Update. UpdateCore spends the delay, has the start value
 * captured and hands the elapsed time to Render, which turns it into a loop number and an eased
 * fraction, then either writes the value or moves a sequence's playhead over its items. A tween
 * placed in a sequence is no longer advanced by the runner; the sequence drives it. Callbacks may
 * kill tweens or destroy objects, so Expire is asked again between steps that run user code.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"

namespace engine {

// ---- easing -------------------------------------------------------------

float EaseValue(Ease ease, float t) {
    constexpr float pi = 3.14159265358979323846f;
    // Sets how far the Back curves overshoot: InBack dips to about -0.1 near t = 0.42 and OutBack
    // rises to about 1.1, so their results leave 0..1. InOutBack halves each curve, and the larger
    // s2 keeps its overshoot near 0.1 as well.
    constexpr float s = 1.70158f;
    constexpr float s2 = s * 1.525f;
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(pi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            // The two halves of an InOut curve must meet at t = 0.5. Here both give 0.5, and t =
            // 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            float u = 2 * t - 2;
            return t < 0.5f ? 4 * t * t * t : u * u * u / 2 + 1;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            float u = t - 1;
            return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        }
        case Ease::InExpo:
            // The power alone would give 2^-10, about 0.001, at t = 0, so the exact end is
            // returned by hand; OutExpo does the same at t = 1.
            return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 0.5f * (2 - std::pow(2.0f, -20 * t + 10));
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return u * u * ((s2 + 1) * u - s2) / 2;
            u -= 2;
            return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
        }
    }
    return t;
}

// Lowercases the name and drops '-' and '_' before a linear search, so "In_Out-Cubic" also becomes
// "inoutcubic". An empty name matches nothing.
std::optional<Ease> ParseEase(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Ease>, 19> names{{
        {"linear", Ease::Linear},         {"insine", Ease::InSine},   {"outsine", Ease::OutSine},
        {"inoutsine", Ease::InOutSine},   {"inquad", Ease::InQuad},   {"outquad", Ease::OutQuad},
        {"inoutquad", Ease::InOutQuad},   {"incubic", Ease::InCubic}, {"outcubic", Ease::OutCubic},
        {"inoutcubic", Ease::InOutCubic}, {"inquart", Ease::InQuart}, {"outquart", Ease::OutQuart},
        {"inoutquart", Ease::InOutQuart}, {"inexpo", Ease::InExpo},   {"outexpo", Ease::OutExpo},
        {"inoutexpo", Ease::InOutExpo},   {"inback", Ease::InBack},   {"outback", Ease::OutBack},
        {"inoutback", Ease::InOutBack},
    }};
    std::string key;
    for (char c : name) {
        // The cast is needed because tolower is undefined for a negative char value.
        if (c != '-' && c != '_') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (auto& [n, e] : names) {
        if (n == key) return e;
    }
    return std::nullopt;
}

// ---- the shared tween -----------------------------------------------------

namespace detail {

// One entry of a timeline: either a tween or a callback, with the other member left empty. start
// is in seconds from the beginning of a pass, and items stay sorted by it.
struct SequenceItem {
    float start = 0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
};

// An engine object a tween must not outlive. The token tells whether the
// object still exists; only then is it safe to ask whether it is alive.
struct TweenLife {
    const Object* object = nullptr;
    std::weak_ptr<const int> token;

    TweenLife() = default;
    explicit TweenLife(const Object* o) : object(o) {
        if (o) token = o->LifeToken();
    }
    // Linked to nothing is never dead. The token must be tested first, because object may dangle
    // once it has expired.
    bool Dead() const { return object && (token.expired() || !object->IsAlive()); }
};

struct TweenCore {
    bool isSequence = false;
    // Length of one pass, without the delay. For a sequence this is the timeline's length, which
    // grows as items are added.
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    bool snapping = false;
    // A negative count repeats forever; SetLoops turns 0 into 1.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    // Keys for Kill and IsTweening.
    const void* target = nullptr;
    // Kept apart from target so that a kill by scene object also finds tweens that animate one of
    // its components.
    const void* targetOwner = nullptr;
    const void* id = nullptr;
    // What the tween writes to, and the object it is linked to.
    TweenLife written, link;
    std::uint64_t scene = 0;  // the scene generation it was made in
    std::function<void()> onComplete, onUpdate, onKill;

    // nested means a sequence drives this tween, so UpdateCore and the registry calls skip it.
    // killed is final: nothing here clears it. complete, by contrast, is cleared for a sequence's
    // items whenever a new pass begins.
    bool nested = false, started = false, complete = false, killed = false, playing = true;
    // Sums of many frame steps: doubles, so 60 steps of 1/60 s make a full second.
    double delayElapsed = 0, elapsed = 0;

    // startup reads the start value, and apply writes the value for an eased fraction. Both stay
    // empty for a sequence, which works through items instead.
    std::function<void()> startup;
    std::function<void(float)> apply;

    std::vector<SequenceItem> items;
    float lastStart = 0;
    // Playhead of the previous step. It starts below zero so that a callback placed at 0 counts as
    // passed on the first step.
    float prevPosition = -1;
    int lastLoop = 0;

    bool Infinite() const { return loops < 0; }
    // Playing time over all loops, without the delay: a duration of 0.5 with 3 loops gives 1.5.
    // Infinity keeps an endless tween from reaching the end test in UpdateCore.
    float Total() const {
        return Infinite() ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(std::max(1, loops));
    }
};

}  // namespace detail

using detail::TweenCore;
using detail::TweenLife;

namespace {

// Frame steps are floats; a tween must not miss its end by a rounding error.
constexpr double kTimeEpsilon = 1e-5;

// Whether any object the tween (or a tween inside it) depends on is dead;
// linked tells whether it depends on any object at all.
bool AnyDead(const TweenCore& core, bool& linked) {
    // Stops at the first dead link, so linked is complete only when the result is false, the one
    // case in which Expire reads it.
    for (const TweenLife* life : {&core.written, &core.link}) {
        if (!life->object) continue;
        linked = true;
        if (life->Dead()) return true;
    }
    for (const auto& item : core.items) {
        if (item.tween && AnyDead(*item.tween, linked)) return true;
    }
    return false;
}

// True when the tween is killed, killing it quietly first if its link died
// (or, linked to nothing, its scene was unloaded). Asked before any code of
// the tween's runs, so no callback ever reaches a destroyed object.
bool Expire(TweenCore& core) {
    if (core.killed) return true;
    bool linked = false;
    bool dead = AnyDead(core, linked);
    // The scene rule applies only to an outermost tween with no link anywhere inside it. Without a
    // current engine there is no generation to compare, so the tween stays alive.
    if (!dead && !linked && !core.nested) {
        Engine* engine = Engine::TryCurrent();
        dead = engine && engine->SceneGeneration() != core.scene;
    }
    if (!dead) return false;
    core.killed = true;
    core.playing = false;
    return true;
}

// Declared early because Render and RenderTimeline call each other for nested sequences.
void Render(TweenCore& core, float t, TweenCore& root);

// root: the tween the runner updates (the outermost sequence); when its links
// die, nothing of it runs any more.
void Startup(TweenCore& core, TweenCore& root) {
    // Set before the getter runs and not cleared between loops, so later passes reuse the start
    // value read in the first one.
    core.started = true;
    if (core.startup && !Expire(root)) core.startup();
}

// Moves a sequence's playhead to p, starting, rendering and finishing the
// items on the way and firing the callbacks it passes.
void RenderTimeline(TweenCore& seq, float p, TweenCore& root) {
    bool forward = p >= seq.prevPosition;
    for (std::size_t i = 0; i < seq.items.size() && !seq.killed && !Expire(root); ++i) {
        auto& item = seq.items[i];
        if (item.callback) {
            // A callback fires when the playhead moves forward from before its start to its start
            // or beyond. With prevPosition 0.2 and p 0.4, one at 0.3 fires and one at 0.2 does
            // not.
            if (forward && seq.prevPosition < item.start && item.start <= p + kTimeEpsilon) item.callback();
            continue;
        }
        TweenCore& n = *item.tween;
        // The item's own delay shifts its beginning inside the sequence; UpdateCore's delay
        // handling is not used for nested tweens.
        float begin = item.start + n.delay;
        if (p >= begin - kTimeEpsilon) {
            if (!n.started) Startup(n, root);
            float local = std::clamp(p - begin, 0.0f, n.Total());
            // Snaps to the exact end, so that float error neither leaves the value just short nor
            // holds back the completion below.
            if (local >= n.Total() - kTimeEpsilon) local = n.Total();
            Render(n, local, root);
            // The flag limits onComplete to one call per pass of the enclosing sequence, since
            // Render clears it when the loop number changes.
            if (!n.complete && local >= n.Total() && !Expire(root)) {
                n.complete = true;
                if (n.onComplete) n.onComplete();
            }
        } else if (n.started) {
            // The playhead now lies before an item that has already run, as after a restart or on
            // the way back in a yoyo, so the item is put back to its start.
            Render(n, 0, root);
        }
    }
    seq.prevPosition = p;
}

// Shows the state at time t, counted over all loops without the delay. For a tween the eased
// fraction goes to apply; for a sequence it is multiplied by the duration to give the playhead.
// onUpdate runs last, once the new values are written.
void Render(TweenCore& core, float t, TweenCore& root) {
    int loop = 0;
    float local = 0;
    if (core.duration <= 0) {
        local = 0;
    } else {
        loop = static_cast<int>(std::floor(t / core.duration));
        local = t - static_cast<float>(loop) * core.duration;
        // Keeps the final moment in the last pass instead of the start of one more. With duration
        // 1, 2 loops and t = 2, loop 2 becomes loop 1 with local 1; a yoyo then ends at fraction
        // 0, its start value.
        if (!core.Infinite() && loop >= std::max(1, core.loops)) {
            loop = std::max(1, core.loops) - 1;
            local = core.duration;
        }
    }
    auto position = [&](int whichLoop, float at) {
        // With no duration the fraction is 1, so such a tween jumps straight to its end value.
        float f = core.duration > 0 ? at / core.duration : 1;
        if (core.loopType == LoopType::Yoyo && whichLoop % 2 == 1) f = 1 - f;
        return EaseValue(core.ease, f);
    };
    if (!core.isSequence) {
        if (core.apply && !Expire(root)) core.apply(position(loop, local));
    } else {
        if (loop != core.lastLoop) {
            // Finish the pass that ended, then start the new one afresh.
            RenderTimeline(core, position(core.lastLoop, core.duration) * core.duration, root);
            if (core.killed || Expire(root)) return;
            core.lastLoop = loop;
            // Rewinds the callback test so that the new pass fires its callbacks again, including
            // one at 0.
            core.prevPosition = -1;
            for (auto& item : core.items) {
                if (item.tween) item.tween->complete = false;
            }
        }
        RenderTimeline(core, position(loop, local) * core.duration, root);
    }
    if (core.onUpdate && !core.killed && !Expire(root)) core.onUpdate();
}

// Optionally jumps to the end, then stops the tween. Each flag is set before its callback, so a
// Kill called from onComplete does not complete again and one called from onKill returns at once.
void KillCore(TweenCore& core, bool complete) {
    if (Expire(core)) return;
    if (complete && !core.complete) {
        // Completing a tween that has not run yet must still read its start value, because apply
        // interpolates from it.
        if (!core.started) Startup(core, core);
        // An endless tween has an infinite Total, so a finite time is worked out from lastLoop
        // instead.
        float end = core.Infinite() ? core.duration * static_cast<float>(core.lastLoop + 1) : core.Total();
        core.elapsed = end;
        Render(core, end, core);
        if (Expire(core)) return;
        core.complete = true;
        if (core.onComplete) core.onComplete();
        if (Expire(core)) return;
    }
    core.killed = true;
    core.playing = false;
    if (core.onKill) core.onKill();
}

void UpdateCore(TweenCore& core, float dt) {
    // Expire comes before the playing test, so a paused tween whose link died is still killed and
    // can be swept from the list. A pause also holds back the delay.
    if (core.nested || Expire(core) || !core.playing) return;
    double step = dt;
    if (core.delayElapsed < core.delay - kTimeEpsilon) {
        core.delayElapsed += step;
        if (core.delayElapsed < core.delay - kTimeEpsilon) return;
        // Time left over from the delay counts towards the tween: with a delay of 0.1 and steps of
        // 0.06, the second step starts it 0.02 in.
        step = std::max(0.0, core.delayElapsed - core.delay);
    }
    if (!core.started) Startup(core, core);
    core.elapsed += step;
    if (!core.Infinite() && core.elapsed >= core.Total() - kTimeEpsilon) {
        core.elapsed = core.Total();
        Render(core, core.Total(), core);
        if (Expire(core)) return;
        core.complete = true;
        if (core.onComplete) core.onComplete();
        // The finished tween is killed here, which fires onKill. If onComplete already killed it,
        // this call returns without firing again.
        KillCore(core, false);
    } else {
        Render(core, static_cast<float>(core.elapsed), core);
    }
}

// Per engine: the live tweens and the PostUpdate hook that moves them.
class TweenRunner : public Component {
public:
    std::vector<std::shared_ptr<TweenCore>> active;
    std::vector<std::shared_ptr<TweenCore>> added;
    bool updating = false;

    static TweenRunner* Find() {
        Engine* engine = Engine::TryCurrent();
        return engine ? Instance(*engine).Get() : nullptr;
    }
    static TweenRunner* Ensure() {
        // Reuses the engine's runner or creates one on an object kept across scenes, since linked
        // tweens may outlast a scene load. Returns null when there is no current engine.
        if (TweenRunner* runner = Find()) return runner;
        Engine* engine = Engine::TryCurrent();
        if (!engine) return nullptr;
        SceneObject& object = engine->CreateObject("Tweens");
        engine->KeepAcrossScenes(object);
        TweenRunner& runner = object.AddComponent<TweenRunner>();
        Instance(*engine) = Ref<TweenRunner>(&runner);
        return &runner;
    }

    // Tweens::Update walks active up to its current size, so a tween pushed there in mid-walk
    // would already move in the frame that made it.
    void Add(std::shared_ptr<TweenCore> core) { (updating ? added : active).push_back(std::move(core)); }

protected:
    void OnCreate() override {
        _hook = Owner().engine().AddFrameHook(FramePhase::PostUpdate,
                                              [] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    }
    void OnDestroy() override {
        Owner().engine().RemoveFrameHook(_hook);
        // Marks the cores killed so that handles still held elsewhere report them inactive; onKill
        // is not called.
        for (auto& core : active) core->killed = true;
        active.clear();
    }

private:
    struct Current {
        Ref<TweenRunner> instance;
    };
    static Ref<TweenRunner>& Instance(Engine& engine) { return engine.context().Get<Current>().instance; }
    std::uint64_t _hook = 0;
};

// target: what the tween writes to; owner: its scene object, the link.
std::shared_ptr<TweenCore> NewCore(const Object* target, const Object* owner) {
    // The runner holds its own shared pointer, so a tween plays on after the caller drops its
    // handle. With no runner the core is still returned, but nothing advances it.
    auto core = std::make_shared<TweenCore>();
    core->target = target;
    core->targetOwner = owner;
    core->written = TweenLife(target);
    core->link = TweenLife(owner);
    if (Engine* engine = Engine::TryCurrent()) core->scene = engine->SceneGeneration();
    if (TweenRunner* runner = TweenRunner::Ensure()) runner->Add(core);
    return core;
}

Vec2 Interp(Vec2 a, Vec2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
Vec3 Interp(Vec3 a, Vec3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
float Interp(float a, float b, float t) {
    return Lerp(a, b, t);
}
Color Interp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
float Snap(float v) {
    return std::round(v);
}
Vec2 Snap(Vec2 v) {
    return {std::round(v.x), std::round(v.y)};
}
Vec3 Snap(Vec3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
Color Snap(Color c) {
    // Colours ignore snapping, as whole channel values would destroy the blend. DoFade animates a
    // plain float, so snapping does round its alpha.
    return c;
}

// Builds a tween from a getter, a setter and an absolute end value. The getter is not called here
// but by Startup, so changes made to the property before the tween starts are respected. A
// negative duration becomes 0.
template <class T>
Tween Make(std::function<T()> get, std::function<void(T)> set, T to, float duration, const Object* target,
           const Object* owner) {
    auto core = NewCore(target, owner);
    core->duration = std::max(0.0f, duration);
    auto from = std::make_shared<T>();
    core->startup = [from, get] { *from = get(); };
    // apply is stored inside the core, so capturing a shared pointer there would form a cycle and
    // the core would never be freed. The raw pointer also lets apply see a later SetSnapping.
    TweenCore* raw = core.get();
    core->apply = [from, set, to, raw](float e) {
        T value = Interp(*from, to, e);
        set(raw->snapping ? Snap(value) : value);
    };
    return Tween(core);
}

}  // namespace

// ---- handles ----------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (_core) _core->ease = ease;
    return *this;
}
Tween& Tween::SetSnapping(bool snapping) {
    if (_core) _core->snapping = snapping;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (_core) _core->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (_core) {
        _core->loops = loops == 0 ? 1 : loops;
        _core->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (_core) _core->unscaled = unscaledTime;
    return *this;
}
// Changes only the lookup key. The links and targetOwner stay, so a kill by the original scene
// object still matches.
Tween& Tween::SetTarget(const void* target) {
    if (_core) _core->target = target;
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (_core) {
        _core->target = target;
        // Replaces link but not written, so the tween still dies with what it animates. A null
        // target removes the link.
        _core->link = TweenLife(target);
    }
    return *this;
}
Tween& Tween::SetLink(const Object& object) {
    if (_core) _core->link = TweenLife(&object);
    return *this;
}
Tween& Tween::SetId(const void* id) {
    if (_core) _core->id = id;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (_core) _core->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (_core) _core->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
    if (_core) _core->onKill = std::move(callback);
    return *this;
}
Tween& Tween::Pause() {
    if (_core) _core->playing = false;
    return *this;
}
Tween& Tween::Play() {
    if (_core && !_core->killed) _core->playing = true;
    return *this;
}
void Tween::Kill(bool complete) {
    if (_core) KillCore(*_core, complete);
}
bool Tween::IsActive() const {
    // Asking can itself kill the tween quietly, if its link has died since the last update;
    // IsPlaying goes through here too.
    return _core && !Expire(*_core);
}
bool Tween::IsPlaying() const {
    return IsActive() && _core->playing;
}
bool Tween::IsComplete() const {
    return _core && _core->complete;
}
float Tween::Duration() const {
    return _core ? _core->duration : 0;
}
float Tween::Elapsed() const {
    // Runs on across loops: halfway through the third pass of a 1 s tween it is 2.5.
    return _core ? static_cast<float>(_core->elapsed) : 0;
}

namespace {
// Hands a tween over to a sequence. Empty handles, killed tweens and the sequence itself are
// ignored. Delay, loops and duration are read now to extend the timeline, so set them first:
// changing them later does not lengthen the sequence.
void Place(TweenCore& seq, float at, Tween tween) {
    auto core = tween.core();
    if (!core || core->killed || core.get() == &seq) return;
    core->nested = true;
    // At 0.5 with a delay of 0.2 and 3 loops of 1 s, the end is 3.7. An endless tween adds only
    // its start and delay, which keeps the sequence's duration finite.
    float end = at + core->delay + (core->Infinite() ? 0 : core->Total());
    // upper_bound places the item after those with the same start, so ties run in the order they
    // were added.
    auto position = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                                     [](float value, const detail::SequenceItem& item) { return value < item.start; });
    seq.items.insert(position, {at, core, nullptr});
    seq.lastStart = at;
    seq.duration = std::max(seq.duration, end);
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
    // The end of the timeline is the current duration. After AppendInterval(0.3), a 0.4 s tween
    // starts at 0.3 and the duration becomes 0.7; a Join then also starts at 0.3.
    if (_core) Place(*_core, _core->duration, std::move(tween));
    return *this;
}
Sequence& Sequence::Join(Tween tween) {
    if (_core) Place(*_core, _core->lastStart, std::move(tween));
    return *this;
}
Sequence& Sequence::Insert(float at, Tween tween) {
    if (_core) Place(*_core, std::max(0.0f, at), std::move(tween));
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (_core) _core->duration += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(_core ? _core->duration : 0, std::move(callback));
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (_core) {
        auto position =
            std::upper_bound(_core->items.begin(), _core->items.end(), at,
                             [](float value, const detail::SequenceItem& item) { return value < item.start; });
        _core->items.insert(position, {at, nullptr, std::move(callback)});
        // lastStart is left alone, so a Join after a callback still lines up with the last tween
        // placed.
        _core->duration = std::max(_core->duration, at);
    }
    return *this;
}

// ---- the registry ---------------------------------------------------------

Sequence Tweens::NewSequence() {
    // The sequence is registered at once with a duration of 0. Fill it before the next update,
    // because an empty one completes and is killed on its first step.
    auto core = NewCore(nullptr, nullptr);
    core->isSequence = true;
    // Linear keeps the playhead equal to the elapsed time; the default OutQuad would bend the
    // timing of the items.
    core->ease = Ease::Linear;
    return Sequence(core);
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    return Make<float>(std::move(get), std::move(set), to, duration, nullptr, nullptr);
}

namespace {
template <class F>
int ForMatching(const void* key, F&& action) {
    TweenRunner* runner = TweenRunner::Find();
    // A null key must match nothing, since tweens without a target or an id hold null there.
    if (!runner || !key) return 0;
    int n = 0;
    for (auto* list : {&runner->active, &runner->added}) {
        // The action may run callbacks that add tweens and reallocate the list, so a copy is
        // walked; its shared pointers also keep the cores alive.
        auto snapshot = *list;
        for (auto& core : snapshot) {
            if (core->nested || Expire(*core)) continue;
            if (core->target == key || core->id == key || core->targetOwner == key) {
                action(*core);
                ++n;
            }
        }
    }
    return n;
}
}  // namespace

int Tweens::Kill(const void* targetOrId, bool complete) {
    return ForMatching(targetOrId, [&](TweenCore& core) { KillCore(core, complete); });
}

int Tweens::KillAll(bool complete) {
    TweenRunner* runner = TweenRunner::Find();
    if (!runner) return 0;
    int n = 0;
    for (auto* list : {&runner->active, &runner->added}) {
        auto snapshot = *list;
        for (auto& core : snapshot) {
            // Tweens inside a sequence are neither stopped nor counted on their own; they end with
            // the sequence.
            if (core->nested || Expire(*core)) continue;
            KillCore(*core, complete);
            ++n;
        }
    }
    return n;
}

bool Tweens::IsTweening(const void* targetOrId) {
    // Counts matches with an action that does nothing. Paused tweens count too; finished ones are
    // killed and do not.
    return ForMatching(targetOrId, [](TweenCore&) {}) > 0;
}

int Tweens::ActiveCount() {
    TweenRunner* runner = TweenRunner::Find();
    if (!runner) return 0;
    int n = 0;
    for (auto* list : {&runner->active, &runner->added}) {
        for (auto& core : *list) n += (!core->nested && !Expire(*core)) ? 1 : 0;
    }
    return n;
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    TweenRunner* runner = TweenRunner::Find();
    if (!runner) return;
    runner->updating = true;
    // Tweens made by callbacks meanwhile wait in `added` for the next frame.
    for (std::size_t i = 0; i < runner->active.size(); ++i) {
        // The copied pointer keeps the core alive while its own callbacks run.
        auto core = runner->active[i];
        UpdateCore(*core, core->unscaled ? unscaledDeltaTime : deltaTime);
    }
    runner->updating = false;
    // Entries are erased only after the walk, so indexes stay valid during it. Nested tweens are
    // dropped too; their sequence holds them from then on.
    std::erase_if(runner->active, [](const std::shared_ptr<TweenCore>& c) { return c->killed || c->nested; });
    for (auto& core : runner->added) {
        if (!core->killed && !core->nested) runner->active.push_back(core);
    }
    runner->added.clear();
}

// ---- engine properties ------------------------------------------------------

Tween DoFade(CanvasGroup& group, float to, float duration) {
    // The lambdas hold a plain reference to the group. They rely on the Expire test that comes
    // before each call of startup or apply.
    return Make<float>([&group] { return group.alpha(); }, [&group](float v) { group.SetAlpha(v); }, to, duration,
                       &group, &group.Owner());
}
Tween DoFade(Graphic& graphic, float to, float duration) {
    return Make<float>([&graphic] { return graphic.color().a; }, [&graphic](float v) { graphic.SetAlpha(v); }, to,
                       duration, &graphic, &graphic.Owner());
}
Tween DoColor(Graphic& graphic, Color to, float duration) {
    return Make<Color>([&graphic] { return graphic.color(); }, [&graphic](Color v) { graphic.SetColor(v); }, to,
                       duration, &graphic, &graphic.Owner());
}
Tween DoFillAmount(Image& image, float to, float duration) {
    return Make<float>([&image] { return image.fillAmount(); }, [&image](float v) { image.SetFillAmount(v); }, to,
                       duration, &image, &image.Owner());
}
Tween DoLocalMove(SceneObject& o, Vec3 to, float duration) {
    return Make<Vec3>([&o] { return o.transform().localPosition(); },
                      [&o](Vec3 v) { o.transform().SetLocalPosition(v); }, to, duration, &o, &o);
}
Tween DoLocalMoveX(SceneObject& o, float to, float duration) {
    // Reads and writes x alone, so a tween of y can run on the same object at the same time.
    return Make<float>([&o] { return o.transform().localPosition().x; },
                       [&o](float v) { o.transform().SetLocalPositionX(v); }, to, duration, &o, &o);
}
Tween DoLocalMoveY(SceneObject& o, float to, float duration) {
    return Make<float>([&o] { return o.transform().localPosition().y; },
                       [&o](float v) { o.transform().SetLocalPositionY(v); }, to, duration, &o, &o);
}
Tween DoMove(SceneObject& o, Vec3 to, float duration) {
    return Make<Vec3>([&o] { return o.WorldPosition(); }, [&o](Vec3 v) { o.SetWorldPosition(v); }, to, duration, &o,
                      &o);
}
Tween DoMoveX(SceneObject& o, float to, float duration) {
    return Make<float>([&o] { return o.WorldPosition().x; },
                       [&o](float v) {
                           // The world position is set as a whole, so y and z are read afresh on
                           // each step; values kept from the start would undo other movement.
                           Vec3 p = o.WorldPosition();
                           o.SetWorldPosition({v, p.y, p.z});
                       },
                       to, duration, &o, &o);
}
Tween DoMoveY(SceneObject& o, float to, float duration) {
    return Make<float>([&o] { return o.WorldPosition().y; },
                       [&o](float v) {
                           Vec3 p = o.WorldPosition();
                           o.SetWorldPosition({p.x, v, p.z});
                       },
                       to, duration, &o, &o);
}
Tween DoScale(SceneObject& o, Vec3 to, float duration) {
    return Make<Vec3>([&o] { return o.transform().localScale(); }, [&o](Vec3 v) { o.transform().SetLocalScale(v); }, to,
                      duration, &o, &o);
}
Tween DoScale(SceneObject& o, float to, float duration) {
    // Only the end value is uniform; each axis starts from its own current scale.
    return DoScale(o, Vec3{to, to, to}, duration);
}
Tween DoRotate(SceneObject& o, float degrees, float duration) {
    // The angle is interpolated as a plain number, not by the shorter way round: from 350 to 10 it
    // turns back through 180.
    return Make<float>([&o] { return o.transform().localRotation(); },
                       [&o](float v) { o.transform().SetLocalRotation(v); }, degrees, duration, &o, &o);
}
Tween DoAnchorPos(RectTransform& r, Vec2 to, float duration) {
    // The component is the target and its scene object the owner, so Tweens::Kill finds this tween
    // by either pointer.
    return Make<Vec2>([&r] { return r.anchoredPosition(); }, [&r](Vec2 v) { r.SetAnchoredPosition(v); }, to, duration,
                      &r, &r.Owner());
}
Tween DoAnchorPosX(RectTransform& r, float to, float duration) {
    return Make<float>([&r] { return r.anchoredPosition().x; }, [&r](float v) { r.SetAnchoredPositionX(v); }, to,
                       duration, &r, &r.Owner());
}
Tween DoAnchorPosY(RectTransform& r, float to, float duration) {
    return Make<float>([&r] { return r.anchoredPosition().y; }, [&r](float v) { r.SetAnchoredPositionY(v); }, to,
                       duration, &r, &r.Owner());
}
Tween DoSize(RectTransform& r, Vec2 to, float duration) {
    return Make<Vec2>([&r] { return r.size(); }, [&r](Vec2 v) { r.SetSize(v); }, to, duration, &r, &r.Owner());
}
Tween DoSizeDelta(RectTransform& r, Vec2 to, float duration) {
    return Make<Vec2>([&r] { return r.sizeDelta(); }, [&r](Vec2 v) { r.SetSizeDelta(v); }, to, duration, &r,
                      &r.Owner());
}

}  // namespace engine
