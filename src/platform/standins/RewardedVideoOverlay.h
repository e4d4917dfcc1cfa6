#pragma once
// The desktop's rewarded video: an overlay over everything, the whole window
// dark from the frame it opens in, with a countdown and a close button. The
// reward is earned when the countdown runs out; closing before that ends the
// video without it.

#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/standins/AdsSdk.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

namespace velmora {

class RewardedVideoOverlay final : public RewardedVideoPresenter {
public:
    static constexpr int SortingOrder = 10000;
    void Present(double seconds, std::function<void()> onReward, std::function<void()> onClosed) override;
};

// Drives one overlay; destroys it and its backdrop when closed.
class RewardedVideoCountdown final : public engine::Component {
public:
    double secondsLeft = 0;
    std::function<void()> onReward;
    std::function<void()> onClosed;
    engine::Text* countdownText = nullptr;
    engine::Text* closeCaption = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Ref<engine::SceneObject> backdrop;  // a root of its own: it fills the window

    void Close();
    bool Rewarded() const { return _rewarded; }
    // The countdown's text for the time left.
    void ShowTime();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool _rewarded = false;
    bool _closed = false;
};

}  // namespace velmora
