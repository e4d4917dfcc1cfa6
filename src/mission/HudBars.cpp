/*
 * Turns values into rectangle sizes, a height for the flask and a width for the score bar. The
 * full size must be known before the first resize, so the value setters call Measure themselves,
 * and its flag makes the later call from OnStart do nothing. Each new value kills the running
 * tween and starts another towards the new size.
 */
#include "mission/HudBars.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace velmora {

using namespace engine;

// ---- flask ------------------------------------------------------------------

void FlaskProgressbar::OnCreate() {
    if (SceneObject* fill = progressbar.Get()) _rectTransform = Ref<RectTransform>(&RectTransform::Of(*fill));
}

void FlaskProgressbar::OnStart() {
    Measure();
}

void FlaskProgressbar::Measure() {
    if (_measured) return;
    _measured = true;
    if (RectTransform* rect = _rectTransform.Get()) heightFlask = rect->size().y;
}

void FlaskProgressbar::SetValue(int count) {
    Measure();
    RectTransform* rect = _rectTransform.Get();
    if (!rect) return;
    int steps = std::clamp(count, 0, countFlask);
    // With a full height of 165 and a count of 3 the goal is 165 / 10 * 3 = 49.5; the width stays
    // as it is.
    Vec2 target{rect->size().x, heightFlask / countFlask * static_cast<float>(steps)};
    _tween.Kill();
    _tween = DoSize(*rect, target, 0.3f).SetEase(Ease::InOutCubic).SetSnapping(true);
}

// ---- score bar --------------------------------------------------------------

void MissionProgress::OnCreate() {
    _rectTransform = Ref<RectTransform>(&RectTransform::Of(Owner()));
}

void MissionProgress::OnStart() {
    Measure();
}

void MissionProgress::Measure() {
    if (_measured) return;
    _measured = true;
    RectTransform* rect = _rectTransform.Get();
    if (!rect) return;
    // Has to come before the bar is emptied, which overwrites the width read here.
    _progressBarHeight = rect->size().x;
    rect->SetSize(GetSizeDelta(0));
}

Vec2 MissionProgress::GetSizeDelta(float newValue) const {
    RectTransform* rect = _rectTransform.Get();
    float height = rect ? rect->size().y : 0;
    // For a length of 788, a score of 250 gives 788 / 1000 * 250 = 197. The value is not clamped
    // here; SetProgress does that.
    return {_progressBarHeight / MAXValue * newValue, height};
}

void MissionProgress::SetProgress(float progress) {
    Measure();
    RectTransform* rect = _rectTransform.Get();
    if (!rect) return;
    float value = std::clamp(progress, 0.0f, MAXValue);
    _tween.Kill();
    _tween = DoSize(*rect, GetSizeDelta(value), animationDuration).SetEase(animationEase).SetSnapping(true);
}

}  // namespace velmora
