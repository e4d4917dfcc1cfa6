// Window behaviours: the open-window registry, fading in and out, the back
// key, the exit dialog, the parallax decoration and the list fitter.

#include <gtest/gtest.h>

#include "app/SceneChanger.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/LayoutGroup.h"
#include "engine/ScrollRect.h"
#include "window_fixture.h"
#include "windows/ExitWindow.h"
#include "windows/WindowBehaviours.h"
#include "windows/WindowTemplates.h"

using namespace engine;

namespace velmora::testing {
namespace {

// Steps windows through opening, fading and closing frame by frame, and checks the exit dialog,
// the parallax decoration and the list fitter in the same way. Time moves only through simulated
// frames of 1/60 s, so a fade of 4 units a second changes alpha by 4/60 a frame and takes 15
// frames. A close request starts the fade-out; the handlers and the destruction come a frame after
// alpha reaches 0. Until then the window still counts as modal.
class WindowBehavioursTest : public WindowTest {
protected:
    // The quit request is static state, so it is cleared here or the next test would start with it
    // set.
    ~WindowBehavioursTest() override { Application::ResetQuit(); }

    // A plain window with the closing and fading behaviours and a close button.
    Close& Window(const std::string& name = "Window") {
        // Going through a template puts the behaviours and the button in place before the window
        // starts in its first frame.
        SceneObject& root = Instantiate(
            [&name](SceneObject* parent) -> SceneObject& {
                SceneObject& object = ui::Stretch(name, parent).Owner();
                Close& close = ui::AddWindowBehaviours(object, live);
                ui::AddCloseButton(&object, close);
                return object;
            },
            canvas);
        return *root.GetComponent<Close>();
    }
    static float Alpha(const Close& close) { return close.canvasGroup->alpha(); }
    // Calls the handlers of every button with that name directly, so it works even when the
    // raycaster is off. If no button matches, nothing happens and nothing fails.
    static void Click(SceneObject& root, const std::string& button) {
        for (Button* b : root.GetComponentsInChildren<Button>(true)) {
            if (b->Owner().Name() == button) b->onClick.Invoke();
        }
    }
};

TEST_F(WindowBehavioursTest, AWindowIsModalFromItsFirstFrameUntilItIsDestroyed) {
    Close& close = Window();
    Ref<SceneObject> window(&close.Owner());
    int closed = 0;
    // The handler checks the state at the moment it runs: alpha is already 0 and the object still
    // exists. The counter shows that it runs exactly once.
    close.OnClose.Add([&] {
        ++closed;
        EXPECT_TRUE(window.Get()) << "handlers run before the window goes";
        EXPECT_EQ(Alpha(close), 0);
    });
    EXPECT_FALSE(Close::IsModalWindowPresent()) << "not before it starts";
    Frames(20);  // faded in
    EXPECT_TRUE(Close::IsModalWindowPresent());
    EXPECT_EQ(Alpha(close), 1);
    // The fade-in switches itself off when done, so it does not write alpha against the later
    // fade-out.
    EXPECT_FALSE(close.GetComponent<WindowFadeIn>()->Enabled());

    Click(close.Owner(), "CloseButton");
    EXPECT_FALSE(close.raycaster->Enabled()) << "the window takes no more clicks";
    int frames = 0;
    // The limit of 100 frames makes a fade that never ends fail the check below instead of hanging
    // the test.
    while (Alpha(close) > 0 && frames < 100) {
        Frames(1);
        ++frames;
    }
    // 4 alpha units a second: 0.25 s at 60 frames a second.
    EXPECT_NEAR(frames, 15, 1);
    EXPECT_EQ(closed, 0) << "not in the frame the alpha reached 0";
    EXPECT_TRUE(Close::IsModalWindowPresent()) << "still there while fading";
    // This one frame runs the handlers, destroys the window and takes it out of the registry. The
    // reference to the closing behaviour must not be used after it.
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window.Get());
    EXPECT_FALSE(Close::IsModalWindowPresent());
    Frames(3);
    EXPECT_EQ(closed, 1) << "once";
}

TEST_F(WindowBehavioursTest, ButtonAndBackKeyTogetherCloseOnce) {
    Close& close = Window();
    Frames(20);
    // The input runs in the first of the five frames only, so the click and the Escape key land in
    // the same frame. The other four just continue the fade.
    Frames(5, [&] {
        Click(close.Owner(), "CloseButton");
        Input::FeedKeyDown(Key::Escape);
    });
    const float afterFive = Alpha(close);
    // Five steps of 4/60 from 1 leave about 0.667, so the fade begins in the very frame of the
    // input and runs at single speed despite two requests.
    EXPECT_NEAR(afterFive, 1 - 5 * 4 / 60.0f, 1e-4f);
    close.OnCloseClick();  // does not restart the fade
    Frames(1);
    EXPECT_LT(Alpha(close), afterFive);
    EXPECT_EQ(SoundCount("WindowClose"), 1);
    EXPECT_EQ(SoundCount("WindowOpen"), 1);
}

TEST_F(WindowBehavioursTest, AWindowClosedWhileFadingInFadesOutFromWhereItIs) {
    Close& close = Window();
    // The fade-in is cut short at 16/60, about 0.267.
    Frames(4);  // four steps of 4/60
    const float shown = Alpha(close);
    EXPECT_NEAR(shown, 4 * 4 / 60.0f, 1e-4f);
    close.OnCloseClick();
    // The close request takes over the present alpha as its starting value. Starting from 1 would
    // make a half-shown window flash up before it fades.
    EXPECT_FLOAT_EQ(close.currentValue, shown);
    Frames(1);
    EXPECT_NEAR(Alpha(close), shown - 4 / 60.0f, 1e-4f);
    // With the frame above this makes four steps down, matching the four steps up, so alpha is
    // back at 0.
    Frames(3);
    EXPECT_NEAR(Alpha(close), 0, 1e-6f);
    EXPECT_LT(Alpha(close), shown) << "the fade-in no longer pulls it up";
    Frames(3);
    EXPECT_FALSE(Close::IsModalWindowPresent());
}

TEST_F(WindowBehavioursTest, TheBackKeyStartsClosingEveryOpenWindow) {
    Close& below = Window("Shop");
    Frames(20);
    Close& above = Window("Reward");
    Frames(20);
    BackKey();
    // Both windows are still fading at this point, so their references are valid. The 20 frames
    // below outlast the 15 of the fade, and afterwards neither may be used.
    EXPECT_TRUE(below.isClosing);
    EXPECT_TRUE(above.isClosing);
    EXPECT_EQ(SoundCount("WindowClose"), 2);
    Frames(20);
    EXPECT_FALSE(Close::IsModalWindowPresent());
}

TEST_F(WindowBehavioursTest, ExitDialogShowsTheTextsOfItsKind) {
    struct Case {
        ExitWindow::Types type;
        std::vector<ExitWindow::WindowText> texts;
        std::string caption, body;
    };
    // Two records are of the Game kind. The expected "Leave the realm?" belongs to the first of
    // them, so the earliest match wins.
    const std::vector<ExitWindow::WindowText> shipped = {
        {ExitWindow::Types::Mission, "exit_mission_caption", "exit_mission_body"},
        {ExitWindow::Types::Game, "exit_game_caption", "exit_game_body"},
        {ExitWindow::Types::Game, "exit_mission_caption", "exit_mission_body"}};
    const Case cases[] = {
        {ExitWindow::Types::Mission, shipped, "Abandon the mission?", "Return to the castle?"},
        {ExitWindow::Types::Game, shipped, "Leave the realm?", "Your minions will wait. Grudgingly."},
        // No record of the kind: an empty record.
        {ExitWindow::Types::Game, {shipped[0]}, "", ""},
    };
    for (const Case& c : cases) {
        auto& window = *Instantiate(ui::ExitWindowTemplate(live), canvas).GetComponent<ExitWindow>();
        // The texts go in before the kind, because setting the kind fills the caption and body at
        // once, with no frame in between.
        window.texts = c.texts;
        window.SetType(c.type);
        EXPECT_EQ(window.Type(), c.type);
        EXPECT_EQ(window.caption->text(), c.caption);
        EXPECT_EQ(window.body->text(), c.body);
        DestroyNow(&window.Owner());
    }
}

TEST_F(WindowBehavioursTest, ExitDialogGrowsOpenAcrossNinetyPercentOfItsWidth) {
    RectTransform& wide = CreateUIObject("Wide", canvas);
    wide.SetSizeDelta({2160, 1920});
    auto& window = *Instantiate(ui::ExitWindowTemplate(live), &wide.Owner()).GetComponent<ExitWindow>();
    window.SetType(ExitWindow::Types::Mission);
    // Before its first frame the panel has its full width but no height, and the blocker is fully
    // transparent.
    EXPECT_EQ(window.container->size().y, 0);
    EXPECT_EQ(window.container->size().x, ui::kExitPanelSize.x);
    EXPECT_EQ(window.clickBlocker->color().a, 0);
    Frames(1);
    // The scale makes the panel 0.9 of its parent's width: 2160 × 0.9 = 1944 units on the canvas.
    EXPECT_FLOAT_EQ(window.container->localScale().x, 2160 / ui::kExitPanelSize.x * 0.9f);
    EXPECT_NEAR(window.container->size().y, ui::kExitPanelSize.y * 4 / 60, 0.01f);
    Frames(7);
    // The height grows by 4/60 of the full size each frame, so after eight frames it is at 32/60,
    // a little over half.
    EXPECT_NEAR(window.container->size().y, ui::kExitPanelSize.y * 8 * 4 / 60, 0.05f);
    Frames(10);
    // Eighteen frames would add up to 72/60, so this also checks that the growth stops at the full
    // height.
    EXPECT_NEAR(window.container->size().y, ui::kExitPanelSize.y, 0.01f);
    // The blocker ends at an alpha of about 0.82, which leaves the screen behind it partly
    // visible.
    EXPECT_NEAR(window.clickBlocker->color().a, 210 / 255.0f, 1e-4f);
}

TEST_F(WindowBehavioursTest, ExitDialogLeavesTheMissionOrQuitsAndStayCloses) {
    SceneChanger::currentScene = SceneType::mission;
    const std::string pending = SceneChanger::PendingSceneName();
    // The Game kind has to come first: it expects the scene state untouched, while leaving the
    // mission changes both the current and the pending scene.
    for (ExitWindow::Types type : {ExitWindow::Types::Game, ExitWindow::Types::Mission}) {
        // Clears the request left by the Game pass, which would otherwise fail the Mission pass.
        Application::ResetQuit();
        auto& window = *Instantiate(ui::ExitWindowTemplate(live), canvas).GetComponent<ExitWindow>();
        window.SetType(type);
        Frames(20);
        Click(window.Owner(), "LeaveButton");
        if (type == ExitWindow::Types::Game) {
            EXPECT_TRUE(Application::IsQuitRequested());
            EXPECT_EQ(SceneChanger::PendingSceneName(), pending) << "quitting asks for no scene";
            EXPECT_EQ(SceneChanger::currentScene, SceneType::mission);
        } else {
            EXPECT_FALSE(Application::IsQuitRequested());
            EXPECT_EQ(SceneChanger::PendingSceneName(), "CastleScene");
            EXPECT_EQ(SceneChanger::currentScene, SceneType::castle);
        }
        DestroyNow(&window.Owner());
        Frames(1);
    }
    // No kind is set here, as staying does not depend on it.
    auto& window = *Instantiate(ui::ExitWindowTemplate(live), canvas).GetComponent<ExitWindow>();
    Frames(2);
    EXPECT_TRUE(Close::IsModalWindowPresent()) << "the dialog counts as a window";
    Ref<SceneObject> dialog(&window.Owner());
    Click(window.Owner(), "StayButton");
    Frames(20);
    EXPECT_FALSE(dialog.Get());
}

TEST_F(WindowBehavioursTest, ParallaxMovesAgainstTheScroll) {
    RectTransform& view = ui::Box("View", canvas, 0, 0, 400, 1000);
    auto& scroll = view.Owner().AddComponent<ScrollRect>();
    RectTransform& content = CreateUIObject("Content", &view.Owner());
    // The content hangs from the top edge of the view and is 4000 high in a view of 1000, so there
    // are 3000 units to scroll.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 4000});
    scroll.SetContent(&content);
    // Built as a template, so the scroll view is wired before it subscribes.
    SceneObject& decoration = Instantiate(
        [&scroll](SceneObject* parent) -> SceneObject& {
            SceneObject& object = CreateUIObject("Decoration", parent).Owner();
            object.transform().SetLocalPosition({30, 50, 0});
            auto& parallax = object.AddComponent<ScrollRectParallax>();
            parallax.scrollRect = Ref<ScrollRect>(&scroll);
            parallax.range = 200;
            return object;
        },
        canvas);
    Frames(2);
    struct Case {
        float position, y;
    };
    // The decoration rests at y 50 and moves by half the range of 200 to either side. Position 0
    // gives 50 + 100 = 150, position 1 gives 50 - 100 = -50, and the middle leaves it at rest.
    for (const Case& c : {Case{0, 150}, Case{1, -50}, Case{0.5f, 50}}) {
        scroll.SetVerticalNormalizedPosition(c.position);
        Frames(1);
        EXPECT_NEAR(decoration.transform().localPosition().y, c.y, 0.01f) << "scrolled to " << c.position;
    }
    DestroyNow(&decoration);
    scroll.SetVerticalNormalizedPosition(1);
    Frames(1);  // the destroyed decoration no longer listens
}

TEST_F(WindowBehavioursTest, ListFitterScalesAListToTheScreenAndMakesItOneScreenHigh) {
    // The width of 1440 on a screen of 1080 gives a scale of 0.75. The height of 900 is replaced
    // by 1920 / 0.75 = 2560, which covers exactly one screen once scaled, while the width stays as
    // it was.
    RectTransform& list = ui::Box("List", canvas, 0, 0, 1440, 900);
    list.Owner().AddComponent<ListFitter>();
    Frames(1);
    EXPECT_FLOAT_EQ(list.localScale().x, 0.75f);
    EXPECT_FLOAT_EQ(list.localScale().y, 0.75f);
    EXPECT_FLOAT_EQ(list.localScale().z, 1);
    EXPECT_FLOAT_EQ(list.size().y, 2560);
    EXPECT_FLOAT_EQ(list.size().x, 1440);
}

}  // namespace
}  // namespace velmora::testing
