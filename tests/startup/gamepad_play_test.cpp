// The first mission played with a gamepad, from synthetic SDL controller
// events fed to the backend's gamepad, over the shipped game: the stick leans
// the card, A throws it, B opens and closes the exit dialog, the d-pad and the
// stick move its focus and A presses the focused button.

#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/SceneChanger.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Text.h"
#include "mission/MissionController.h"
#include "mission/SwipeCard.h"
#include "platform/Gamepad.h"
#include "platform/standins/AdsSdk.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/AttributionSdk.h"
#include "platform/standins/CloudAnalyticsSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "platform/standins/NotificationSdk.h"
#include "platform/standins/SocialEventsSdk.h"
#include "progress/DataState.h"
#include "startup/GameScenes.h"
#include "startup/platform_sdks.h"
#include "support/TempDir.h"
#include "windows/ExitWindow.h"

namespace velmora {
namespace {

using engine::Input;
using engine::Key;

SDL_Event Button(SDL_GameControllerButton button, bool down) {
    // Zeroes the whole event, so the fields not set below have a fixed value.
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event StickX(float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

// Plays the game frame by frame with no window: Frame feeds controller events to the pad and then
// runs the engine, and the other helpers build on it. The engine reads static state, so the
// constructor sets or resets that state first and the destructor resets it again for the next
// test.
class GamepadPlayTest : public ::testing::Test {
protected:
    GamepadPlayTest() {
        engine::Application::SetPersistentDataPath(data.path());
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        engine::Application::ResetQuit();
        // The environment variable, when set, takes the place of the assets in the source tree.
        const char* assets = std::getenv("VELMORA_ASSETS");
        engine::Assets::SetRoot(assets ? assets : VELMORA_SOURCE_DIR "/assets");
        engine::Screen::SetSize(540, 960);
        Input::Reset();
        DataState::Reset();
        GameConfig::Reset();
        ResetPlatformSdks();
        SceneChanger::currentScene = SceneType::preloader;
        engine = std::make_unique<engine::Engine>();
        RegisterGameScenes(*engine);
        engine->LoadSceneNow(FirstSceneName());
    }
    ~GamepadPlayTest() override {
        engine.reset();
        engine::Application::ResetQuit();
        Input::Reset();
        ResetPlatformSdks();
    }

    // One frame, with the events before it, as the window backend runs them.
    void Frame(std::initializer_list<SDL_Event> events = {}) {
        // Opens the input frame before any event reaches the pad, so the presses made below belong
        // to this frame and the engine sees them.
        Input::BeginFrame();
        const double now = engine->time().unscaledTime;
        for (const SDL_Event& e : events) pad.HandleEvent(e, now);
        pad.Update(now);
        // Counted after Update, so that repeats of a held stick are included and not only presses
        // that come from an event. The bool adds 0 or 1, and a key not yet in the map starts at 0.
        for (Key key : {Key::Left, Key::Right}) pressed[key] += Input::GetKeyDown(key);
        engine->Frame();
    }
    // Down and up go into separate frames, so the engine runs a frame with the button held before
    // it is released.
    void Press(SDL_GameControllerButton button) {
        Frame({Button(button, true)});
        Frame({Button(button, false)});
    }
    // Counts frames at 60 to the second instead of waiting in real time: 0.5 gives 30 frames and
    // 1.5 gives 90.
    void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }
    // The card on screen once it can be handled (waits for it to come).
    SwipeCard* Card() {
        // Gives up after 600 frames, ten seconds at 60 a second, and returns null, so callers
        // assert on the result before using it.
        for (int i = 0; i < 600; ++i) {
            if (auto* controller = engine->FindObjectOfType<MissionController>()) {
                SwipeCard* card = controller->CurrentSwipeCard();
                // A leaning or thrown card doesn't count, so a call made right after a throw runs
                // on until the next card is shown.
                if (card && card->cardData && card->state() == SwipeCard::State::Shown) return card;
            }
            Frame();
        }
        return nullptr;
    }
    bool ExitDialogOpen() {
        engine::SceneObject* stay = engine->FindObject("StayButton");
        for (auto* window : engine->FindObjectsOfType<ExitWindow>()) {
            // Both the window and its Stay button have to be active, so a window that exists but
            // is hidden doesn't count as open.
            if (window->Owner().ActiveInHierarchy() && stay && stay->ActiveInHierarchy()) return true;
        }
        return false;
    }
    std::string Focused() {
        engine::SceneObject* focused = engine::EventSystem::FocusedObject();
        return focused ? focused->Name() : "(none)";
    }

    testing_support::TempDir data{"velmora-gamepad"};
    std::unique_ptr<engine::Engine> engine;
    Gamepad pad;
    // Adds up over frames until a test clears it.
    std::map<Key, int> pressed;
};

TEST_F(GamepadPlayTest, TheStickLeansTheCardAndAThrowsIt) {
    SwipeCard* card = Card();
    ASSERT_NE(card, nullptr);
    // Copied, so the comparison after the throw doesn't depend on the first card still holding its
    // data.
    const std::string first = card->cardData->name;

    // One event is enough: a stick that doesn't move sends no more, and the pad keeps its last
    // position during the wait.
    Frame({StickX(0.2f)});
    Wait(0.5);
    EXPECT_EQ(card->state(), SwipeCard::State::Shown) << "inside the dead zone";

    Frame({StickX(0.8f)});
    Wait(1.5);
    EXPECT_EQ(card->state(), SwipeCard::State::Leaning) << "held, the stick keeps the card leaning";
    EXPECT_GT(card->Owner().WorldPosition().x, SwipeCard::TextThreshold);
    EXPECT_GT(card->choiceLeftText->color().a, 0.5f) << "leaned right, the left answer shows";
    // The push to 0.2 made no press, and holding the stick at 0.8 for a second and a half made
    // just one. In a window the same hold would repeat.
    EXPECT_EQ(pressed[Key::Right], 1) << "no repeats on the card";
    Frame({StickX(0)});
    Wait(0.5);
    // Letting go of the stick doesn't bring the card back. It keeps leaning until it is thrown.
    EXPECT_EQ(card->state(), SwipeCard::State::Leaning);

    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(card->state(), SwipeCard::State::Thrown);
    SwipeCard* next = Card();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->cardData->name, first);

    // The d-pad leans the next one the other way; pressed again, it throws it.
    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Wait(0.5);
    EXPECT_EQ(next->state(), SwipeCard::State::Leaning);
    // Left is negative, so the threshold is passed on the other side.
    EXPECT_LT(next->Owner().WorldPosition().x, -SwipeCard::TextThreshold);
    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(next->state(), SwipeCard::State::Thrown);
}

TEST_F(GamepadPlayTest, BOpensTheExitDialogWhoseFocusThePadMovesAndAPresses) {
    // Waits for a card that can be handled, so the mission is running before B is pressed.
    ASSERT_NE(Card(), nullptr);
    Press(SDL_CONTROLLER_BUTTON_B);
    Wait(1);
    ASSERT_TRUE(ExitDialogOpen());

    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(Focused(), "LeaveButton") << "the first press moves from Stay, where the focus starts";

    // Held in a window, the stick repeats.
    pressed.clear();
    Frame({StickX(1)});
    Wait(1);
    Frame({StickX(0)});
    // The first press moves from Leave to Stay, and after all the repeats the focus is still
    // expected on Stay.
    EXPECT_EQ(Focused(), "StayButton");
    EXPECT_GE(pressed[Key::Right], 4);

    Press(SDL_CONTROLLER_BUTTON_A);
    Wait(1);
    EXPECT_FALSE(ExitDialogOpen()) << "A pressed Stay";
    // Stay closes only the dialog, and the mission goes on.
    EXPECT_EQ(engine->ActiveSceneName(), "MissionScene");

    Press(SDL_CONTROLLER_BUTTON_B);
    Wait(1);
    ASSERT_TRUE(ExitDialogOpen());
    Press(SDL_CONTROLLER_BUTTON_B);
    Wait(1);
    EXPECT_FALSE(ExitDialogOpen()) << "B is the back key in the dialog too";

    // Start opens the same dialog as B.
    Press(SDL_CONTROLLER_BUTTON_START);
    Wait(1);
    ASSERT_TRUE(ExitDialogOpen());
    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    ASSERT_EQ(Focused(), "LeaveButton");
    // Checked just before the press, so the quit request seen afterwards can only come from A on
    // Leave.
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(engine::Application::IsQuitRequested()) << "A pressed Leave";
}

}  // namespace
}  // namespace velmora
