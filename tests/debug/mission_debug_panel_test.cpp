// The testers' tools of the mission scene, clicked and typed into as a
// tester does: the debug panel's rows, counters, toggles and forced card, and
// the win / fail debug buttons.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/AdminMissionManage.h"
#include "debug/MissionDebugControls.h"
#include "debug/MissionDebugWindow.h"
#include "debug/mission_debug_fixture.h"
#include "engine/Button.h"
#include "engine/Localization.h"
#include "mission/BoosterItem.h"
#include "platform/standins/RewardedVideoOverlay.h"
#include "windows/RewardWindow.h"

namespace velmora::testing {
namespace {

using engine::SystemLanguage;

// Adds panel helpers to the mission fixture. Each test calls Begin first, because the panel and
// its buttons exist only once the mission scene is built.
class MissionDebugPanelTest : public MissionDebugTest {
protected:
    // The button is a toggle, so this works only on a closed panel, as Begin leaves it; on an open
    // one it would close it and fail.
    void Open() {
        Click("debug/toggle");
        ASSERT_TRUE(engine.FindObject("debug/panel")->ActiveSelf()) << "the panel opened";
    }
    // The name must belong to an existing object with a Button, since neither lookup is checked
    // for null.
    bool Interactable(const std::string& name) {
        return engine.FindObject(name)->GetComponent<engine::Button>()->IsInteractable();
    }
    // Lists the items in the order the engine finds them, so an exact comparison is sound only for
    // one item or none.
    std::vector<BoosterType> ShownBoosters() {
        std::vector<BoosterType> shown;
        for (auto* item : engine.FindObjectsOfType<BoosterItem>()) shown.push_back(item->Type());
        return shown;
    }
};

TEST_F(MissionDebugPanelTest, OnlyDevelopmentBuildsHaveTheTools) {
    // Has to come before Begin: the tools are added while the scene is built, so a later change
    // would not affect the scene already loaded. The fixture's destructor puts the old value back.
    engine::Application::SetDevelopmentBuild(false);
    Begin();
    EXPECT_EQ(engine.FindObjectOfType<MissionDebugWindow>(true), nullptr);
    EXPECT_EQ(engine.FindObject("MissionDebugCanvas"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<AdminMissionManage>(true), nullptr);
    EXPECT_FALSE(engine::GUI::ControlRect("debug/win"));
    EXPECT_TRUE(engine::GUI::DrawList().empty()) << "no debug button drawn";
    EXPECT_EQ(CurrentCard(), "m1_a") << "the mission plays as usual";

    engine::Application::SetDevelopmentBuild(true);
    Begin();
    EXPECT_FALSE(engine.FindObject("debug/panel")->ActiveSelf()) << "starts closed";
    ASSERT_EQ(engine::GUI::DrawList().size(), 2u);
    // The two buttons stand side by side: the first covers x from 10 to 510, where the second
    // begins.
    for (const auto& [name, text, rect] : {std::tuple{"debug/win", "win mission", engine::Rect{10, 10, 500, 100}},
                                           std::tuple{"debug/fail", "fail mission", engine::Rect{510, 10, 500, 100}}}) {
        // Looked up by name, so the order of drawing doesn't matter.
        auto item = std::find_if(engine::GUI::DrawList().begin(), engine::GUI::DrawList().end(),
                                 [&](const engine::GuiDrawItem& i) { return i.name == name; });
        ASSERT_NE(item, engine::GUI::DrawList().end()) << name;
        EXPECT_EQ(item->text, text);
        EXPECT_EQ(item->rect, rect);
        EXPECT_EQ(item->fontSize, 50);
    }
    // The desktop's half-size window keeps both on screen, at half size.
    engine::Screen::SetSize(540, 960);
    // The buttons are laid out anew in each frame, so one must run before the new size shows. At
    // 540 × 960 the scale is 0.5: 510, 10, 500, 100 becomes 255, 5, 250, 50, and font size 50
    // becomes 25.
    engine.Frame();
    EXPECT_EQ(engine::GUI::ControlRect("debug/fail"), (engine::Rect{255, 5, 250, 50}));
    EXPECT_EQ(engine::GUI::DrawList().front().fontSize, 25);
    // Back to full size, with a frame to apply it, before the panel is clicked.
    engine::Screen::SetSize(1080, 1920);
    engine.Frame();

    Open();
    EXPECT_EQ(TextOf("debug/swipes-text"), "Реклама каждые 5");
    EXPECT_EQ(TextOf("debug/rescue-text"), "Спасение каждый 5 проигрыш");
    // The field shows the stored counter, 0 for a new player, while the caption above shows the
    // setting, 5.
    EXPECT_EQ(TextOf("debug/swipes-field"), "0");
    EXPECT_EQ(TextOf("debug/param/might/caption"), "might");
    Click("debug/toggle");
    EXPECT_FALSE(engine.FindObject("debug/panel")->ActiveSelf()) << "closed again";
}

TEST_F(MissionDebugPanelTest, MinusAtOneShowsZeroAndTheMissionNoticesAtItsNextCheck) {
    Begin();
    Open();
    // A parameter starts at 5, so four clicks leave 1 and the fifth, checked separately, leaves 0.
    for (int i = 0; i < 4; ++i) Click("debug/param/money/minus");
    EXPECT_EQ(TextOf("debug/param/money/amount"), "1");
    Click("debug/param/money/minus");
    EXPECT_EQ(TextOf("debug/param/money/amount"), "0");
    EXPECT_EQ(Param(Modifiers::money), 0);
    // The row changes the value alone. The limit card is chosen when the rules next check their
    // state, which an answer sets off.
    EXPECT_EQ(CurrentCard(), "m1_a") << "no status check yet";
    EXPECT_FALSE(controller->Rules().IsEnded());

    // m1_a's left answer: fear +1 and the failure card next, but the limit card comes first.
    Answer(true);
    // The answer still applies its own effect, 5 + 1 = 6, although the limit card pushes its
    // redirect aside.
    EXPECT_EQ(TextOf("debug/param/fear/amount"), "6") << "the row follows the mission's changes";
    EXPECT_EQ(CurrentCard(), "t1") << "money's lower limit card";
    // This answers t1, a failure card, and that ends the mission and counts the failure.
    Answer(true);
    EXPECT_TRUE(controller->Rules().IsEnded());
    EXPECT_EQ(DataState::MissionFailCount("m1"), 1);

    // And up again past the top, unchecked.
    Begin();
    Open();
    // Five clicks from 5 reach 10, and no limit card interferes because nothing is answered here.
    for (int i = 0; i < 5; ++i) Click("debug/param/might/plus");
    EXPECT_EQ(TextOf("debug/param/might/amount"), "10");
    EXPECT_EQ(Param(Modifiers::might), 10);
}

TEST_F(MissionDebugPanelTest, CountersStoreWholeNumbersOnly) {
    Begin();
    Open();
    struct Case {
        const char* typed;
        int stored;  // both counters start at 0
    };
    // Text that isn't a whole number, or doesn't fit 32 bits, leaves the counter alone. The valid
    // 12 comes last, so the progress file read after the loop must hold it.
    for (Case c : {Case{"abc", 0}, Case{"1.5", 0}, Case{"", 0}, Case{"99999999999", 0}, Case{"12", 12}}) {
        for (const std::string counter : {"swipes", "rescue"}) {
            // Both counters go back to 0 for each case, so a value stored by an earlier one can't
            // pass for this one's result.
            DataState::SetAdvertisingRewardSwipesCount(0);
            DataState::SetAdvertisingResqueMissionFailsCount(0);
            Type("debug/" + counter + "-field", c.typed);
            Click("debug/" + counter + "-apply");
            int stored = counter == "swipes" ? DataState::AdvertisingRewardSwipesCount()
                                             : DataState::AdvertisingResqueMissionFailsCount();
            EXPECT_EQ(stored, c.stored) << counter << " " << c.typed;
            EXPECT_EQ(TextOf("debug/" + counter + "-field"), c.typed) << counter << ": the field keeps what was typed";
        }
    }
    // Reads the file and not the memory, to show that applying a counter also writes the progress.
    EXPECT_EQ(ParseProgressJson(testing_support::ReadText(dir / "state.json")).advertisingResqueMissionFailsCount, 12)
        << "saved";
    // The captions tell the settings, not the counters.
    EXPECT_EQ(TextOf("debug/swipes-text"), "Реклама каждые 5");
}

// Spaces around the number and one leading sign are accepted; inner spaces, a second sign,
// exponents and hex are not. Failure is nullopt and not 0, so a caller can tell a bad text from a
// typed zero.
TEST(MissionDebugWindowCount, ParsesAs32BitIntegers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The lowest value is written as -2147483647 - 1 because 2147483648 doesn't fit an int
    // literal. The limits are tried from both sides: 2147483647 parses and 2147483648 does not.
    for (Case c : {Case{"12", 12}, Case{" +12 ", 12}, Case{"-3", -3}, Case{"2147483647", 2147483647},
                   Case{"-2147483648", -2147483647 - 1}, Case{"2147483648", std::nullopt}, Case{"", std::nullopt},
                   Case{"+", std::nullopt}, Case{"+-1", std::nullopt}, Case{"1e3", std::nullopt},
                   Case{"0x10", std::nullopt}, Case{"1 2", std::nullopt}}) {
        EXPECT_EQ(MissionDebugWindow::ParseCount(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST_F(MissionDebugPanelTest, AForcedCardComesNextAndTheCardOnScreenAppliesNothing) {
    // Both sides are tried because m1_a differs by side: left raises fear and redirects to the
    // failure card, right redirects to the win card.
    for (bool left : {true, false}) {
        Begin();
        Open();
        // The card row is among the lower ones, and a click goes to a screen point, so the row
        // must be scrolled into view first.
        ScrollPanelTo(0);
        EXPECT_FALSE(Interactable("debug/card-add")) << "no id yet";
        Type("debug/card-id", "m1_");
        EXPECT_FALSE(Interactable("debug/card-add")) << "no such card";
        // Fed straight into the focused field, since Type would erase "m1_" first. The button must
        // follow the text as it grows into a known id.
        FeedFrame([] { engine::Input::FeedText("b"); });
        ASSERT_TRUE(Interactable("debug/card-add"));
        Click("debug/card-add");
        // The rules already stand on debug_card while the screen still shows m1_a. The next answer
        // therefore goes to debug_card, which leads to m1_b, and m1_a's effects and redirects are
        // left out.
        EXPECT_EQ(CurrentCard(), "debug_card");
        EXPECT_EQ(controller->CurrentSwipeCard()->cardData->name, "m1_a") << "the card on screen stays";

        Answer(left);
        EXPECT_EQ(CurrentCard(), "m1_b") << (left ? "left" : "right");
        EXPECT_EQ(Param(Modifiers::fear), 5) << "m1_a's fear +1 did not apply";
        // A redirect could also wait in the stack without being the current card, so the whole
        // stack is searched for m1_a's win and failure cards.
        for (Card* queued : controller->Rules().CardStack()) {
            EXPECT_NE(queued->cardType, CardTypes::win) << "m1_a's redirects did not apply";
            EXPECT_NE(queued->cardType, CardTypes::failure);
        }
        EXPECT_FALSE(controller->Rules().IsEnded());
    }
}

TEST_F(MissionDebugPanelTest, KeysTypedIntoAFieldAreNotTheCards) {
    Begin();
    Open();
    ScrollPanelTo(0);
    Click("debug/card-id");
    // Taken after the field has focus and before the key, so any difference later comes from the
    // key.
    const float restX = controller->CurrentSwipeCard()->Owner().WorldPosition().x;
    // D leans the card to the right, and keeps it there, when the card has the keys.
    FeedFrame([] {
        // A real key press gives both a key event and a text event, so both are fed in one frame:
        // the card would react to the first, the field to the second.
        engine::Input::FeedKeyDown(engine::Key::D);
        engine::Input::FeedText("d");
    });
    // Half a second of simulated time, so that a lean, if one had begun, would show in the
    // position.
    Frames(30);
    EXPECT_EQ(TextOf("debug/card-id"), "d");
    EXPECT_TRUE(engine.FindObject("debug/card-id")->GetComponent<engine::InputField>()->isFocused());
    EXPECT_FLOAT_EQ(controller->CurrentSwipeCard()->Owner().WorldPosition().x, restX) << "the card did not lean";
}

TEST_F(MissionDebugPanelTest, TogglesTheStoredLanguageAndTheGeneralCards) {
    ASSERT_FALSE(DataState::Language()) << "a new player has no stored language";
    // Sets the running language apart from the stored one, which is still empty, so the checks
    // below can tell the two from each other.
    engine::Localization::SetCurrentLanguage("English");
    Begin();
    Open();
    ScrollPanelTo(0);
    struct Step {
        std::optional<SystemLanguage> stored;
        const char* caption;
    };
    EXPECT_EQ(TextOf("debug/language"), "Сменить язык на русский");
    // The caption names the language that the next click will store. With nothing stored the first
    // click gives Russian, then English, then Russian again, which is what the file must hold at
    // the end.
    for (Step step : {Step{SystemLanguage::Russian, "Сменить язык на английский"},
                      Step{SystemLanguage::English, "Сменить язык на русский"},
                      Step{SystemLanguage::Russian, "Сменить язык на английский"}}) {
        Click("debug/language");
        EXPECT_EQ(DataState::Language(), step.stored);
        EXPECT_EQ(TextOf("debug/language"), step.caption);
    }
    EXPECT_EQ(ParseProgressJson(testing_support::ReadText(dir / "state.json")).language, "Russian") << "saved";
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "English") << "applies at the next start only";

    EXPECT_EQ(TextOf("debug/general-cards"), "Отключить general карты");
    // The caption tells what a click will do, not the present state: it offers to turn general
    // cards off while the skip flag is false, and to turn them on while it is true.
    Click("debug/general-cards");
    EXPECT_TRUE(controller->Rules().debugSkipRemoteRedirect);
    EXPECT_EQ(TextOf("debug/general-cards"), "Включить general карты");
    Click("debug/general-cards");
    EXPECT_FALSE(controller->Rules().debugSkipRemoteRedirect);
    EXPECT_EQ(TextOf("debug/general-cards"), "Отключить general карты");
}

TEST_F(MissionDebugPanelTest, BoosterRowsGoThroughTheRulesAndTheBoosterPanelFollows) {
    Begin();
    Open();
    // Object names are built from the full type name, while the visible captions are shorter for
    // some types, so the two are listed separately.
    for (auto [type, caption] :
         {std::pair{BoosterType::Oracle, "Oracle"}, std::pair{BoosterType::PhilosophicalStone, "Philosophical"},
          std::pair{BoosterType::MagicStone, "Magic"}, std::pair{BoosterType::RandomBasicStone, "RandomBasic"}}) {
        EXPECT_EQ(TextOf("debug/booster/" + ToString(type) + "/caption"), caption);
    }
    Click("debug/booster/MagicStone/plus");
    Click("debug/booster/MagicStone/plus");
    EXPECT_EQ(TextOf("debug/booster/MagicStone/amount"), "2");
    // The row and the rules must agree; a count kept only by the panel would pass the check above
    // and fail here.
    EXPECT_EQ(GameManager::BoosterCount(BoosterType::MagicStone), 2);
    // The booster panel picks up the new count in a frame of its own.
    Frames(1);
    EXPECT_EQ(ShownBoosters(), std::vector<BoosterType>{BoosterType::MagicStone});
    Click("debug/booster/MagicStone/minus");
    Click("debug/booster/MagicStone/minus");
    // The third click meets a count that is already 0 (2, 1, 0) and must change nothing.
    Click("debug/booster/MagicStone/minus");
    EXPECT_EQ(TextOf("debug/booster/MagicStone/amount"), "0") << "never below none";
    Frames(120);  // the item's leaving animation
    EXPECT_TRUE(ShownBoosters().empty());
}

// What a mission's end leaves: the saved record of m1, the general deck, the
// boosters, the reports after the start (swipes left out), and what the screen does.
struct Outcome {
    // Stays at its defaults if the saved progress has no record of m1.
    DataMission record;
    // Card ids only; their weights are left out of the comparison.
    std::vector<std::string> deck;
    std::int32_t oracles = 0;
    std::vector<std::string> reports;
    bool rewardWindow = false;
    SceneType nextScene = SceneType::mission;
    // Defaulted, so a field added later is compared without further work. PrintTo has to be
    // extended by hand.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this function by its argument's type and uses it to print a failed comparison.
// The deck is shown by size alone, so two decks of equal size with different cards print alike.
void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "won " << o.record.winCount << " failed " << o.record.failCount << " done " << o.record.isCompleted
         << " deck " << o.deck.size() << " oracles " << o.oracles << " reports";
    for (const auto& r : o.reports) *out << " " << r;
    *out << " reward " << o.rewardWindow << " next " << ToString(o.nextScene);
}

TEST_F(MissionDebugPanelTest, WinAndFailButtonsEndTheMissionLikeItsLastCard) {
    // Plays m1 as a new player, ends it in the given way and collects what is left. Each call
    // starts from the same progress, so two outcomes can differ only by how the mission ended.
    auto play = [&](const std::function<void()>& end) {
        ForgetProgress();
        // After ForgetProgress, which would wipe the boosters, and before Begin. Two Oracles let a
        // spent one show as 1, apart from having none.
        DataState::AddBooster(BoosterType::Oracle, 2);
        Begin();
        // Drops what the start of the mission reported, so only reports from the ending are
        // compared.
        appMetrics->Clear();
        end();
        Frames(5);
        Outcome o;
        // Taken from the file, so an ending that changed the memory but wasn't saved would be
        // caught.
        DataProgress saved = ParseProgressJson(testing_support::ReadText(dir / "state.json"));
        if (const DataMission* record = saved.missions.TryGet("m1")) o.record = *record;
        for (const auto& [id, weight] : saved.cards) o.deck.push_back(id);
        o.oracles = saved.boosters.TryGet(BoosterType::Oracle) ? *saved.boosters.TryGet(BoosterType::Oracle) : 0;
        for (const auto& name : Reports()) {
            // Playing to the end takes two answers and the debug button none, so swipe reports
            // would differ even when the endings match.
            if (name != "card_swipe") o.reports.push_back(name);
        }
        o.rewardWindow = engine.FindObjectOfType<RewardWindow>() != nullptr;
        o.nextScene = SceneChanger::currentScene;
        return o;
    };
    // m1_a's right answer brings the win card, its left answer the failure card.
    Outcome won = play([&] {
        // The first answer brings the win card and the second plays it; the mission ends only with
        // the second.
        Answer(false);
        Answer(true);
    });
    Outcome failed = play([&] {
        Answer(true);
        Answer(true);
    });
    // Makes sure that the played missions really ended as meant; otherwise the comparisons below
    // could match two outcomes in which nothing happened.
    ASSERT_TRUE(won.record.isCompleted);
    ASSERT_EQ(failed.record.failCount, 1);
    EXPECT_TRUE(won.rewardWindow);
    EXPECT_EQ(won.nextScene, SceneType::mission) << "until the reward is claimed";
    EXPECT_EQ(failed.nextScene, SceneType::castle);
    EXPECT_EQ(won.oracles, 2);
    EXPECT_EQ(failed.oracles, 1) << "a failure spends an Oracle";

    // The button is pressed on the first card, yet record, deck, boosters, reports and screen must
    // all equal those of the played win.
    EXPECT_EQ(play([&] { Click("debug/win"); }), won);
    EXPECT_EQ(play([&] { Click("debug/fail"); }), failed);
}

TEST_F(MissionDebugPanelTest, AVideosCloseButtonOverFailMissionClosesTheVideoOnly) {
    Begin();
    bool closed = false;
    // The callback holds a reference to the local flag, which therefore has to outlive the
    // overlay's use of it.
    RewardedVideoOverlay().Present(5, nullptr, [&] { closed = true; });
    Frames(1);
    engine::SceneObject* close = engine.FindObject("RewardedVideoOverlay")->Find("Close");
    ASSERT_NE(close, nullptr);
    auto at = ScriptRunner::ScreenPointOf(*close);
    ASSERT_TRUE(at);
    // Guards the test itself: if the layout moved and the two no longer overlapped, the click
    // below would prove nothing about which one takes it.
    ASSERT_TRUE(engine::GUI::ControlRect("debug/fail")->Contains(*at)) << "the two lie one over the other";
    ClickAt(*at);
    // Gives a click that had also reached the button underneath time to end the mission before the
    // checks.
    Frames(5);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(controller->Rules().IsEnded()) << "the mission plays on";
    EXPECT_EQ(CurrentCard(), "m1_a");
}

}  // namespace
}  // namespace velmora::testing
