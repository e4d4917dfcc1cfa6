/*
 * Builds a rewarded video's screen as two root objects kept across scenes, a backdrop and an
 * overlay, and runs its countdown until the player closes it. Present creates the objects, hands
 * both callbacks and the widgets to a countdown component on the overlay, and returns without
 * waiting. Each frame the component takes off the elapsed time; reaching zero fires the reward
 * once and changes the texts. The close button can end it before or after that, which fires the
 * closed callback and destroys both roots.
 */
#include "platform/standins/RewardedVideoOverlay.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Navigation.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace velmora {

namespace {

using namespace engine;

RectTransform& Stretched(const std::string& name, SceneObject* parent) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
    return rt;
}

// The anchor serves as pivot too, so position is the offset between matching points of box and
// parent. For Close, anchor {1, 1} and position {-40, -40} put its top right corner 40 units
// inside the parent's.
RectTransform& Placed(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

Text& Caption(SceneObject& on, std::string text, float size, Color color) {
    Text& t = on.AddComponent<Text>();
    t.SetText(std::move(text));
    t.SetFontSize(size);
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetColor(color);
    t.SetRaycastTarget(false);
    return t;
}

Canvas& OverlayCanvas(SceneObject& root) {
    KeepAcrossScenes(root);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetSortingOrder(RewardedVideoOverlay::SortingOrder);
    root.AddComponent<GraphicRaycaster>();
    RectTransform::Of(root);
    return canvas;
}

}  // namespace

void RewardedVideoOverlay::Present(double seconds, std::function<void()> onReward, std::function<void()> onClosed) {
    // The backdrop fills the whole window (the bands beside a wide window's
    // screen too), opaque as a video is, and takes every touch: nothing under
    // the video shows or reacts.
    auto& backdrop = CreateObject("RewardedVideoBackdrop");
    OverlayCanvas(backdrop).SetFillWindow(true);
    Stretched("Backdrop", &backdrop).Owner().AddComponent<Image>().SetColor(Color::FromRgba8(8, 6, 12));

    auto& root = CreateObject("RewardedVideoOverlay");
    OverlayCanvas(root);
    root.AddComponent<NavigationGroup>();
    Caption(Placed("Title", &root, {0.5f, 0.5f}, {0, 160}, {900, 120}).Owner(), "Rewarded video", 72,
            Color::FromRgba8(240, 232, 214));
    auto& countdown = Caption(Placed("Countdown", &root, {0.5f, 0.5f}, {0, -20}, {900, 160}).Owner(), "", 120,
                              Color::FromRgba8(201, 160, 220));

    RectTransform& closeRect = Placed("Close", &root, {1, 1}, {-40, -40}, {260, 110});
    closeRect.Owner().AddComponent<Image>().SetColor(Color::FromRgba8(120, 70, 140));
    auto& close = closeRect.Owner().AddComponent<Button>();
    auto& closeText =
        Caption(Stretched("Caption", &closeRect.Owner()).Owner(), "Skip", 44, Color::FromRgba8(240, 232, 214));

    auto& driver = root.AddComponent<RewardedVideoCountdown>();
    driver.secondsLeft = seconds;
    driver.onReward = std::move(onReward);
    driver.onClosed = std::move(onClosed);
    driver.countdownText = &countdown;
    driver.closeCaption = &closeText;
    driver.closeButton = &close;
    driver.backdrop = Ref<SceneObject>(&backdrop);
    // Its texts are there from the first frame it is drawn in.
    driver.ShowTime();
    // Holds a Ref, not the pointer, so a click that comes after the component is gone does
    // nothing.
    close.onClick.Add([ref = Ref<RewardedVideoCountdown>(&driver)] {
        if (auto* d = ref.Get()) d->Close();
    });
}

void RewardedVideoCountdown::OnStart() {
    ShowTime();
}

void RewardedVideoCountdown::ShowTime() {
    if (!countdownText) return;
    if (_rewarded) {
        countdownText->SetText("Reward earned");
    } else {
        // Rounded up, so 4.2 seconds left shows 5, and 0 does not show while time remains. The max
        // keeps an overshoot from showing as a negative number.
        countdownText->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0, secondsLeft)))));
    }
}

void RewardedVideoCountdown::OnUpdate() {
    if (_rewarded || _closed) return;
    // Real time: the video plays on whatever the game's time scale is.
    secondsLeft -= engine::Time::unscaledDeltaTime();
    if (secondsLeft <= 0) {
        // Set before the callback, so Rewarded() is already true inside it and later frames return
        // early instead of rewarding again.
        _rewarded = true;
        if (closeCaption) closeCaption->SetText("Close");
        if (onReward) onReward();
    }
    ShowTime();
}

void RewardedVideoCountdown::Close() {
    if (_closed) return;
    // Set before onClosed, so a nested Close from the callback returns at once. The roots are
    // destroyed only afterwards.
    _closed = true;
    if (onClosed) onClosed();
    // The backdrop is not a child of the overlay, so it needs its own Destroy.
    if (auto* cover = backdrop.Get()) engine::Destroy(cover);
    engine::Destroy(&Owner());
}

}  // namespace velmora
