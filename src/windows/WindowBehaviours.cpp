#include "windows/WindowBehaviours.h"

#include <algorithm>
#include <cmath>

#include "app/AudioState.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"

namespace velmora {

std::vector<engine::Ref<engine::SceneObject>> Close::TrackingObjects;

bool Close::IsModalWindowPresent() {
    // A window that went without its OnDestroy (an engine torn down) does not count.
    std::erase_if(TrackingObjects, [](const engine::Ref<engine::SceneObject>& object) { return !object.Get(); });
    return !TrackingObjects.empty();
}

Close::Close() {
    OnClose.Add([] {});
}

void Close::OnStart() {
    TrackingObjects.emplace_back(&Owner());
}

void Close::OnDestroy() {
    engine::SceneObject* self = &Owner();
    std::erase_if(TrackingObjects, [self](const engine::Ref<engine::SceneObject>& object) {
        return !object.Get() || object.Get() == self;
    });
}

void Close::OnCloseClick() {
    if (isClosing) return;
    currentValue = canvasGroup ? canvasGroup->alpha() : 0;
    if (auto* caster = raycaster.Get()) caster->SetEnabled(false);
    // A window still fading in would otherwise fight the fade-out.
    if (auto* fadeIn = GetComponent<WindowFadeIn>()) fadeIn->SetEnabled(false);
    isClosing = true;
    AudioState::PlaySound(AudioState::SoundType::WindowClose);
}

void Close::OnUpdate() {
    if (engine::Input::backKeyDown()) OnCloseClick();
    if (!isClosing || _closed) return;
    if (currentValue > 0) {
        currentValue = engine::MoveTowards(currentValue, 0, speed * engine::Time::deltaTime());
        if (auto* group = canvasGroup.Get()) group->SetAlpha(currentValue);
        return;
    }
    _closed = true;
    OnClose.Invoke();
    engine::Destroy(&Owner());
}

void WindowFadeIn::OnCreate() {
    if (auto* group = canvasGroup.Get()) group->SetAlpha(0);
}

void WindowFadeIn::OnStart() {
    AudioState::PlaySound(AudioState::SoundType::WindowOpen);
}

void WindowFadeIn::OnUpdate() {
    if (_currentValue < 1) {
        _currentValue = engine::MoveTowards(_currentValue, 1, speed * engine::Time::deltaTime());
        if (auto* group = canvasGroup.Get()) group->SetAlpha(_currentValue);
    }
    if (_currentValue >= 1) SetEnabled(false);
}

void ScrollRectParallax::OnCreate() {
    if (auto* scroll = scrollRect.Get()) {
        _listener = scroll->onValueChanged.Add([this](engine::Vec2 normalized) { OnScroll(normalized); });
    }
}

void ScrollRectParallax::OnDestroy() {
    if (auto* scroll = scrollRect.Get(); scroll && _listener) scroll->onValueChanged.Remove(_listener);
    _listener = 0;
}

void ScrollRectParallax::OnStart() {
    engine::Vec3 position = Owner().transform().localPosition();
    _startPoint = {position.x, position.y};
    _started = true;
}

void ScrollRectParallax::OnScroll(engine::Vec2 normalized) {
    // Before it starts there is no start point to move from.
    if (!_started) return;
    engine::Vec2 offset = normalized - engine::Vec2{0.5f, 0.5f};
    engine::Vec2 position = _startPoint - offset * range;
    Owner().transform().SetLocalPosition({position.x, position.y, 0});
}

void ListFitter::OnStart() {
    const float a = static_cast<float>(engine::Screen::width()) / ReferenceWidth;
    if (a <= 0) return;
    auto& rect = engine::RectTransform::Of(Owner());
    rect.SetLocalScale({a, a, 1});
    rect.SetSize({rect.rect().width, static_cast<float>(engine::Screen::height()) / a});
}

}  // namespace velmora
