// The castle's interface: its canvas, the buttons, the shop's analytics
// context and the back key's exit dialog.

#include <gtest/gtest.h>

#include "castle_fixture.h"
#include "engine/Button.h"
#include "services/AnalyticsState.h"
#include "windows/ExitWindow.h"

namespace velmora::testing {
namespace {

// Drives the castle's interface over the live services and reads back what appears in the scene.
// Enter loads the castle anew, so a test may call it repeatedly. Buttons are fired through their
// click event, while keys travel through the input feed. Each action is followed by frames, since
// windows open and close over time.
TEST_F(CastleTest, TheInterfaceIsLaidOutTwoThousandOneHundredSixtyUnitsHigh) {
    struct Case {
        int width, height;
        engine::Vec2 canvas;
    };
    // The canvas width follows from the fixed height: 2160 ÷ 1920 × 1080 = 1215, and 2160 ÷ 2400 ×
    // 1080 = 972.
    for (Case test : {Case{1080, 1920, {1215, 2160}}, Case{1080, 2400, {972, 2160}}}) {
        engine::Screen::SetSize(test.width, test.height);
        Enter();
        engine::Vec2 size = engine.FindObject("CastleCanvas")->GetComponent<engine::Canvas>()->size();
        EXPECT_NEAR(size.x, test.canvas.x, 0.01) << test.height;
        EXPECT_NEAR(size.y, test.canvas.y, 0.01) << test.height;
    }
}

TEST_F(CastleTest, TheButtonsOpenTheirWindowsOneAtATime) {
    auto& analyticsObject = engine.CreateObject("Analytics");
    // Enter loads a scene, and the reference taken here must outlive that load.
    engine.KeepAcrossScenes(analyticsObject);
    auto& analytics = analyticsObject.AddComponent<AnalyticsState>();
    Enter();
    // Firing onClick skips the pointer, so a window lying over the button cannot be what blocks
    // the second click.
    auto click = [this](const char* name) {
        engine.FindObject(name)->GetComponent<engine::Button>()->onClick.Invoke();
        Frames(2);
    };
    click("MapButton");
    EXPECT_NE(Active("MissionMap"), nullptr);
    click("CollectionButton");
    EXPECT_EQ(Active("Collection"), nullptr) << "not over the open map";
    engine::DestroyNow(Active("MissionMap"));

    click("CollectionButton");
    EXPECT_NE(Active("Collection"), nullptr);
    // Exactly one entry: the refused click asked for no character.
    EXPECT_EQ(shownCharacters, (std::vector<std::optional<Characters>>{std::nullopt})) << "at its top";
    engine::DestroyNow(Active("Collection"));

    click("ShopButton");
    EXPECT_NE(engine.FindObjectOfType<Close>(), nullptr) << "the shop is open";
    EXPECT_EQ(analytics.GetContext(AnalyticsState::Context::ShopOpenSource), "castle");
}

TEST_F(CastleTest, TheBackKeyAsksWhetherToLeaveTheGameUnlessAWindowIsOpen) {
    Enter();
    engine.FindObjectOfType<CastleController>()->OpenMissions();
    Frames(2);
    Key(engine::Key::Escape);
    // The first check covers the frame of the key press itself, the others the map's closing.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(engine.FindObjectOfType<ExitWindow>(), nullptr) << "frame " << i;
        Frames(1);
    }
    EXPECT_EQ(Active("MissionMap"), nullptr) << "the back key closed the map";

    Key(engine::Key::Escape);
    auto* dialog = engine.FindObjectOfType<ExitWindow>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Type(), ExitWindow::Types::Game);
    EXPECT_EQ(dialog->caption->text(), "Leave the realm?");
    Frames(2);
    Key(engine::Key::Escape);
    Frames(30);
    EXPECT_EQ(engine.FindObjectOfType<ExitWindow>(), nullptr) << "the back key dismisses the dialog";
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

}  // namespace
}  // namespace velmora::testing
