/*
 * Opens the leave dialog with a growing panel and leaves by the route its type selects. OnCreate
 * records the laid-out size and alpha as targets and sets the panel's height and the blocker's
 * alpha to zero; OnUpdate moves them back.
 */
#include "windows/ExitWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/Localization.h"
#include "engine/Time.h"

namespace velmora {

void ExitWindow::OnCreate() {
    if (auto* panel = container.Get()) {
        _targetSize = panel->size();
        panel->SetSizeWithCurrentAnchors(engine::Axis::Vertical, 0);
    }
    if (auto* blocker = clickBlocker.Get()) {
        _targetBackgroundAlpha = blocker->color().a;
        // The blocker darkens the screen together with the growing panel.
        blocker->SetAlpha(0);
    }
}

void ExitWindow::OnStart() {
    auto* panel = container.Get();
    if (!panel || _targetSize.x <= 0) return;
    // Scales the panel to 90% of the window's width: a width of 1080 and a panel of 810 give 1.2.
    const float factor = engine::RectTransform::Of(Owner()).rect().width / _targetSize.x * 0.9f;
    panel->SetLocalScale({factor, factor, factor});
}

void ExitWindow::OnUpdate() {
    const float target = _targetSize.y;
    if (std::fabs(_currentValue - target) < 0.01f) return;
    const float dt = engine::Time::deltaTime();
    // Four target heights a second take 0.25 s. The blocker needs at most 0.2 s for an alpha up to
    // 1, so it is done before the early return above stops the updates.
    _currentValue = engine::MoveTowards(_currentValue, target, target * 4 * dt);
    if (auto* blocker = clickBlocker.Get()) {
        blocker->SetAlpha(engine::MoveTowards(blocker->color().a, _targetBackgroundAlpha, 5 * dt));
    }
    if (auto* panel = container.Get()) panel->SetSize({_targetSize.x, _currentValue});
}

void ExitWindow::SetType(Types type) {
    WindowText record;
    if (auto it = std::find_if(texts.begin(), texts.end(), [type](const WindowText& t) { return t.type == type; });
        it != texts.end()) {
        record = *it;
    }
    _type = type;
    if (auto* text = caption.Get()) text->SetText(engine::Localization::Translate(record.caption));
    if (auto* text = body.Get()) text->SetText(engine::Localization::Translate(record.description));
}

void ExitWindow::OnLeaveClick() {
    if (_type == Types::Game) {
        services->Quit();
    } else {
        services->ReturnToCastle();
    }
}

}  // namespace velmora
