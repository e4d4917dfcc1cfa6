// Immediate-mode debug buttons among the canvases: what is drawn over them
// takes the pointer from them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Gui.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// One debug button over the screen's top-left quarter.
struct DebugButton : Component, GuiBehaviour {
    int clicks = 0;
    void OnGUI() override {
        if (GUI::Button({0, 0, 540, 960}, "debug")) ++clicks;
    }
};

class GuiCoverTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        hook = GUI::Install(engine);
        debug = &CreateObject("Debug").AddComponent<DebugButton>();
    }
    void TearDown() override {
        engine.RemoveFrameHook(hook);
        UiTest::TearDown();
    }
    // A screen canvas of its own holding a button over the debug button's middle.
    Button& Overlay(int sortingOrder) {
        auto& rect = CreateUIObject("Overlay", nullptr);
        auto& overlay = rect.Owner().AddComponent<Canvas>();
        overlay.SetReferenceResolution({1080, 1920});
        overlay.SetSortingOrder(sortingOrder);
        rect.Owner().AddComponent<GraphicRaycaster>();
        Image& face = Box("Close", 200, 400, 200, 100, &rect.Owner());
        Button& button = face.Owner().AddComponent<Button>();
        button.onClick.Add([this] { closes.push_back(debug->clicks); });
        return button;
    }

    std::uint64_t hook = 0;
    DebugButton* debug = nullptr;
    std::vector<int> closes;  // the debug button's clicks when the overlay's button was clicked
};

TEST_F(GuiCoverTest, AWindowOrOverlayAboveTakesTheTapFromTheDebugButton) {
    struct Case {
        int sortingOrder;
        bool raycastTarget;
        bool blocksRaycasts;
        int debugClicks;  // after one tap on the overlay's button
    };
    const Case cases[] = {
        {GUI::SortingOrder + 1, true, true, 0},  // a window: drawn above, it takes the tap
        {10000, true, true, 0},                  // a full-screen overlay
        {GUI::SortingOrder, true, true, 1},      // the scene's own interface lies under the debug controls
        {10000, false, true, 1},                 // a picture that lets the pointer through
        {10000, true, false, 1},                 // a window fading out
    };
    for (const Case& c : cases) {
        Button& close = Overlay(c.sortingOrder);
        close.Owner().GetComponent<Image>()->SetRaycastTarget(c.raycastTarget);
        close.Owner().Parent()->AddComponent<CanvasGroup>().SetBlocksRaycasts(c.blocksRaycasts);
        debug->clicks = 0;
        Tap({300, 450});
        EXPECT_EQ(debug->clicks, c.debugClicks) << "order " << c.sortingOrder;
        EXPECT_EQ(GUI::IsCoveredAt({300, 450}), c.debugClicks == 0);
        EXPECT_FALSE(GUI::IsCoveredAt({100, 100})) << "beside the overlay's button";
        Destroy(close.Owner().Parent());
        Frame();
    }
}

TEST_F(GuiCoverTest, AnOverlayClosedByTheTapStillKeepsItFromTheButtonBelow) {
    Button& close = Overlay(10000);
    close.onClick.Add([&close] { Destroy(close.Owner().Parent()); });
    Tap({300, 450});
    EXPECT_EQ(closes, std::vector<int>{0});
    EXPECT_EQ(engine.FindObject("Overlay"), nullptr);
    EXPECT_EQ(debug->clicks, 0);
    Tap({300, 450});
    EXPECT_EQ(debug->clicks, 1) << "with the overlay gone the debug button takes taps again";

    // An overlay that opens while the button is held: the release over it is no click.
    Down({300, 450});
    Overlay(10000);
    Frame();
    Up({300, 450});
    EXPECT_EQ(debug->clicks, 1);
}

}  // namespace
