#pragma once
// The rules service and progress of the rules fixture, plus a screen canvas at
// one unit per pixel (1080 × 1920), the shipped art, and simulated frames of
// 1/60 s with pointer input.

#include <functional>
#include <string>

#include "app/UiBuilder.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Tween.h"
#include "rules/rules_fixture.h"

namespace velmora::testing {

class HudTest : public RulesTest {
protected:
    HudTest() {
        engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        engine::Input::Reset();
        engine::Screen::SetSize(1080, 1920);
        engine::Localization::SetTerms({{"reward_caption", {{"English", "Your reward"}}},
                                        {"booster_Oracle", {{"English", "Oracle"}}},
                                        {"booster_MagicStone", {{"English", "Magic stone"}}}});
        engine::Localization::SetCurrentLanguage("English");
        canvas = &ui::ScreenCanvas("Canvas").Owner();
    }
    ~HudTest() override {
        engine::Tweens::KillAll();
        engine::Input::Reset();
        engine::Localization::SetTerms({});
    }

    void Frames(int count, const std::function<void()>& input = {}) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame();
            if (input && i == 0) input();
            engine.Frame();
        }
    }
    // Screen pixels from the top-left corner.
    void Press(engine::Vec2 p) {
        Frames(1, [p] { engine::Input::FeedPointerDown(p); });
    }
    void Release(engine::Vec2 p) {
        Frames(1, [p] { engine::Input::FeedPointerUp(p); });
    }
    // The centre of an element in screen pixels (y down).
    static engine::Vec2 ScreenCentre(engine::SceneObject& object) {
        auto corners = engine::RectTransform::Of(object).GetWorldCorners();
        engine::Vec2 c = (corners[0] + corners[2]) / 2;
        return {c.x, static_cast<float>(engine::Screen::height()) - c.y};
    }

    engine::SceneObject* canvas = nullptr;
};

}  // namespace velmora::testing
