#pragma once
// A screen-space canvas at one canvas unit per pixel on a 1080 × 1920 screen,
// and a way to feed one frame of pointer input.

#include <functional>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"

namespace ui_test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::Reset();
        engine::Screen::SetSize(1080, 1920);
        canvasRect = &engine::CreateUIObject("Canvas", nullptr);
        canvas = &canvasRect->Owner().AddComponent<engine::Canvas>();
        canvas->SetReferenceResolution({1080, 1920});
        canvasRect->Owner().AddComponent<engine::GraphicRaycaster>();
    }
    void TearDown() override { engine::Input::Reset(); }

    // An image whose rectangle is the given pixel box (screen y down, as the pointer uses).
    engine::Image& Box(const char* name, float x, float y, float w, float h, engine::SceneObject* parent = nullptr) {
        auto& rect = engine::CreateUIObject(name, parent ? parent : &canvasRect->Owner());
        rect.SetAnchors({0, 1}, {0, 1});
        rect.SetPivot({0, 1});
        rect.SetSizeDelta({w, h});
        rect.SetAnchoredPosition({x, -y});
        return rect.Owner().AddComponent<engine::Image>();
    }

    void Frame(const std::function<void()>& input = {}) {
        engine::Input::BeginFrame();
        if (input) input();
        engine.Frame();
    }
    void Down(engine::Vec2 p) {
        Frame([&] { engine::Input::FeedPointerDown(p); });
    }
    void Move(engine::Vec2 p) {
        Frame([&] { engine::Input::FeedPointerMove(p); });
    }
    void Up(engine::Vec2 p) {
        Frame([&] { engine::Input::FeedPointerUp(p); });
    }
    void Tap(engine::Vec2 p) {
        Down(p);
        Up(p);
    }

    engine::Engine engine;
    engine::RectTransform* canvasRect = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace ui_test
