/*
 * Tracks which windows are open and drives their fades, with two layout helpers beside them. A
 * window enters the shared list when its Close starts. A close request only raises a flag and cuts
 * off clicks; later updates lower the alpha, then invoke OnClose and destroy the object, whose
 * OnDestroy takes it off the list. Until then the window still counts as open, even while it
 * fades.
 */
#include "windows/WindowBehaviours.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"

namespace velmora {

engine::Ref<OpenWindows> OpenWindows::_instance;

OpenWindows* OpenWindows::Instance() {
    return _instance.Get();
}

OpenWindows& OpenWindows::Live() {
    if (OpenWindows* live = _instance.Get()) return *live;
    auto& made = engine::CreateObject("OpenWindows").AddComponent<OpenWindows>();
    // Covers the case where the slot is still empty after AddComponent; otherwise the next call
    // would make a second service.
    if (!_instance) engine::ClaimInstance(made, _instance);
    return made;
}

void OpenWindows::OnCreate() {
    engine::ClaimInstance(*this, _instance);
}

bool OpenWindows::Any() {
    // A window that went without its OnDestroy does not count.
    std::erase_if(_windows, [](const engine::Ref<engine::SceneObject>& object) { return !object.Get(); });
    return !_windows.empty();
}

void OpenWindows::Add(engine::SceneObject& window) {
    _windows.emplace_back(&window);
}

void OpenWindows::Remove(engine::SceneObject& window) {
    engine::SceneObject* gone = &window;
    // Dead references go in the same pass as the window itself.
    std::erase_if(_windows, [gone](const engine::Ref<engine::SceneObject>& object) {
        return !object.Get() || object.Get() == gone;
    });
}

bool Close::IsModalWindowPresent() {
    OpenWindows* open = OpenWindows::Instance();
    return open && open->Any();
}

Close::Close() {
    OnClose.Add([] {});
}

void Close::OnStart() {
    OpenWindows::Live().Add(Owner());
}

void Close::OnDestroy() {
    // Asks Instance rather than Live, which would create a new service just to remove a window
    // from it.
    if (OpenWindows* open = OpenWindows::Instance()) open->Remove(Owner());
}

void Close::OnCloseClick() {
    if (isClosing) return;
    // The fade-out starts from the alpha on screen: a window at 0.5 with speed 4 is gone after
    // about 0.125 seconds. Without a canvas group the value is 0, so the update skips the fade.
    currentValue = canvasGroup ? canvasGroup->alpha() : 0;
    if (auto* caster = raycaster.Get()) caster->SetEnabled(false);
    // A window still fading in would otherwise fight the fade-out.
    if (auto* fadeIn = GetComponent<WindowFadeIn>()) fadeIn->SetEnabled(false);
    isClosing = true;
    if (services) services->PlaySound(SoundType::WindowClose);
}

void Close::OnUpdate() {
    if (engine::Input::backKeyDown()) OnCloseClick();
    // _closed keeps OnClose from being invoked again should another update come before the object
    // is gone.
    if (!isClosing || _closed) return;
    if (currentValue > 0) {
        currentValue = engine::MoveTowards(currentValue, 0, speed * engine::Time::deltaTime());
        if (auto* group = canvasGroup.Get()) group->SetAlpha(currentValue);
        // Returns even when the alpha has just reached 0, so destruction waits for the next
        // update. With speed 4 and frames of 0.1 seconds the alpha goes 1, 0.6, 0.2, 0, and the
        // fourth update destroys the window.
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
    if (services) services->PlaySound(SoundType::WindowOpen);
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
    // The handler captures this, so it must not outlive the component.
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
    // Scrolled to the middle (0.5) the decoration sits at its start point. With a range of 100, a
    // normalized x of 0 puts it 50 to the right and 1 puts it 50 to the left.
    engine::Vec2 position = _startPoint - offset * range;
    Owner().transform().SetLocalPosition({position.x, position.y, 0});
}

void ListFitter::OnStart() {
    const float a = static_cast<float>(engine::Screen::width()) / ReferenceWidth;
    // A zero width would make the height below a division by zero.
    if (a <= 0) return;
    auto& rect = engine::RectTransform::Of(Owner());
    rect.SetLocalScale({a, a, 1});
    // The height is divided by the scale that will multiply it again: a 720 × 1280 screen gives a
    // = 0.5 and a height of 2560, which covers 1280 on screen.
    rect.SetSize({rect.rect().width, static_cast<float>(engine::Screen::height()) / a});
}

}  // namespace velmora
