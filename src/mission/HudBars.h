#pragma once
// The two bars of the mission HUD. FlaskProgressbar: a parameter flask whose
// fill grows in ten steps to the parameter's value. MissionProgress: the score
// bar, growing from the left to the mission score. Both measure their full
// size when they start and animate their rectangle's size with snapping.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Tween.h"

namespace velmora {

class FlaskProgressbar : public engine::Component {
public:
    static constexpr int countFlask = 10;

    // The fill's full height; measured when the flask starts.
    float heightFlask = 0;
    // The fill image whose height shows the value.
    engine::Ref<engine::SceneObject> progressbar;

    // Animates the fill to count tenths of the flask (0 and below empty, 10 and above full).
    void SetValue(int count);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    // Once: at start, or at the first value when that comes earlier (the
    // fill is still at its full height then).
    void Measure();

    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Tween _tween;
    bool _measured = false;
};

class MissionProgress : public engine::Component {
public:
    static constexpr float MAXValue = 1000;

    engine::Ease animationEase = engine::Ease::InOutCubic;
    float animationDuration = 0.5f;

    // Animates the bar to the score, clamped to 0…MAXValue.
    void SetProgress(float progress);
    // The bar's size for a score: its share of the full length, and the current height.
    engine::Vec2 GetSizeDelta(float newValue) const;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    // Once: the full length is taken, then the bar is emptied.
    void Measure();

    // The bar's full length: the rectangle's width (the name is the game's).
    float _progressBarHeight = 0;
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Tween _tween;
    bool _measured = false;
};

}  // namespace velmora
