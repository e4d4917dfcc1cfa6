#pragma once
// Tweens: values animated over game time, and sequences of them.
//
//   Tween t = DoFade(group, 0, 0.3f).SetEase(Ease::InSine);
//   Sequence s = Tweens::NewSequence();
//   s.AppendInterval(0.3f).AppendCallback([&] { ... }).Append(DoFade(text, 1, 0.4f));
//   s.Join(DoLocalMoveY(title, 0, 0.4f)).SetLink(title);
//   Tweens::Kill(&title);
//
// Tweens advance once a frame in the PostUpdate phase by Time::deltaTime (or
// the unscaled delta with SetUpdate(true)). A tween takes its start value when
// it starts: on its first update, or, inside a sequence, when the sequence
// reaches it. The default easing is OutQuad (sequences: Linear; a sequence's
// easing bends its whole timeline). Snapping rounds every animated component
// to whole units on every step. Kill(target) stops the tweens whose target or
// id is that pointer, or, for a scene object, whose target is one of its
// components.
//
// Lifetime. A tween lives no longer than the engine objects it is linked to:
//   - a DoX tween is linked to what it animates: the object, or the component
//     and its scene object;
//   - SetLink(object), or SetTarget with an engine object, links a tween or a
//     sequence to a scene object or a component (one such link a tween, the
//     last call wins; a DoX tween still dies with what it animates);
//   - a sequence is also linked to everything its tweens are linked to: when a
//     tween inside it loses its target, the whole sequence is killed, since its
//     callbacks most likely belong to what it animated;
//   - a tween linked to nothing belongs to the scene loaded when it was made and
//     dies with that scene; link it to a kept object to let it cross scene loads.
// A link dies when the object is given to Destroy (from that call on, not at
// the end of the frame), to DestroyNow, or is unloaded with its scene.
//
// Callbacks. OnComplete runs once, when the tween reaches its end or is
// completed by Complete() / Kill(true). OnKill runs when a live tween stops:
// after it finished, or at Kill(). A tween whose link died is killed quietly:
// none of its callbacks (nor those of the tweens and callbacks in a sequence)
// run from then on, not even OnKill, because what they would touch may be
// gone; a callback that destroys the tween's own link stops the rest of the
// step the same way. Kill() without completing never runs OnComplete.
//
// Handles are cheap copies of one shared tween; a default handle does nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class Object;
class RectTransform;
class SceneObject;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack
};

// The eased fraction for a linear fraction t in 0..1.
float EaseValue(Ease ease, float t);
// "InOutCubic" (as the enumeration spells it) or "in-out-cubic"; none otherwise.
std::optional<Ease> ParseEase(std::string_view name);

enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenCore;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

    Tween& SetEase(Ease ease);
    Tween& SetSnapping(bool snapping);
    Tween& SetDelay(float seconds);
    // loops −1 repeats forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: unscaled time (ignores Time::timeScale).
    Tween& SetUpdate(bool unscaledTime);
    // The key Tweens::Kill(target) and IsTweening look for.
    Tween& SetTarget(const void* target);
    // The same for an engine object, which also links the tween to it.
    Tween& SetTarget(const Object* target);
    // Kills the tween (quietly) once the object is destroyed; one link a tween,
    // a later call replaces it. What a DoX tween animates stays linked.
    Tween& SetLink(const Object& object);
    Tween& SetId(const void* id);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);
    Tween& Pause();
    Tween& Play();

    // Stops it (firing OnKill); with complete, first jumps to the end (firing
    // OnComplete). A tween whose link is dead is already killed: nothing fires.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // False once killed, finished, or its link died.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // One loop, without the delay.
    float Duration() const;
    float Elapsed() const;
    explicit operator bool() const { return IsActive(); }

    const std::shared_ptr<detail::TweenCore>& core() const { return _core; }

protected:
    std::shared_ptr<detail::TweenCore> _core;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // At the start of the last appended (or inserted) item.
    Sequence& Join(Tween tween);
    Sequence& Insert(float at, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);
};

class Tweens {
public:
    static Sequence NewSequence();
    // A tween of any float property.
    static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    // Returns how many tweens it stopped.
    static int Kill(const void* targetOrId, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* targetOrId);
    static int ActiveCount();
    // Advances every tween (the PostUpdate hook calls it).
    static void Update(float deltaTime, float unscaledDeltaTime);
};

// Tweens of engine properties; the target is the object passed, and the tween
// is linked to it and to its scene object.
Tween DoFade(CanvasGroup& group, float to, float duration);
Tween DoFade(Graphic& graphic, float to, float duration);
Tween DoColor(Graphic& graphic, Color to, float duration);
Tween DoFillAmount(Image& image, float to, float duration);
Tween DoLocalMove(SceneObject& object, Vec3 to, float duration);
Tween DoLocalMoveX(SceneObject& object, float to, float duration);
Tween DoLocalMoveY(SceneObject& object, float to, float duration);
Tween DoMove(SceneObject& object, Vec3 to, float duration);
Tween DoMoveX(SceneObject& object, float to, float duration);
Tween DoMoveY(SceneObject& object, float to, float duration);
Tween DoScale(SceneObject& object, Vec3 to, float duration);
Tween DoScale(SceneObject& object, float to, float duration);
Tween DoRotate(SceneObject& object, float degrees, float duration);
Tween DoAnchorPos(RectTransform& rect, Vec2 to, float duration);
Tween DoAnchorPosX(RectTransform& rect, float to, float duration);
Tween DoAnchorPosY(RectTransform& rect, float to, float duration);
// The rectangle's size (whatever its anchors).
Tween DoSize(RectTransform& rect, Vec2 to, float duration);
Tween DoSizeDelta(RectTransform& rect, Vec2 to, float duration);

}  // namespace engine
