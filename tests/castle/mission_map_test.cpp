// The mission map: which kingdoms and missions it lists and how (open, closed,
// playable, blocked, completed and folded), the show/hide toggle, the start
// button, the tooltips and the divider's shape.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "castle/LiveGameServices.h"
#include "castle/MissionMapTemplates.h"
#include "castle/MissionMapWindow.h"
#include "engine/Button.h"
#include "engine/ScrollRect.h"
#include "mission/HelperBalloon.h"
#include "platform/standins/AppMetricsSdk.h"
#include "services/AnalyticsState.h"
#include "windows/WindowBehaviours.h"
#include "windows/window_fixture.h"

using namespace engine;

namespace velmora::testing {
namespace {

// k1 (open from the start): a0 … a3, a1 and a2 of equal access; k4 (open, no
// missions) sits before k2 (2 wins) and k3 (9 wins) in the catalog.
constexpr const char* kMissions =
    "missionName,missionDeckID,BonusDeckID,Access,MinRangeRedirect,MaxRangeRedirect,kingdom,Characters,type,caption,"
    "Description\n"
    "a0,a0,bonus3,0,1,2,k1,\"goblin,witch\",politics,Dawn,The first\n"
    "a1,a1,none,1,1,2,k1,witch,battle,Siege,The second\n"
    "a2,a2,none,1,1,2,k1,goblin,money,Raid,The third\n"
    "a3,a3,none,3,1,2,k1,,reality,Rift,The fourth\n"
    "b1,b1,none,2,1,2,k2,goblin,intrigue,Court,Gold\n"
    "b2,b2,none,2,1,2,k2,goblin,battle,Field,Gold\n"
    "c1,c1,none,9,1,2,k3,witch,battle,Stars,Far\n";
// k3 needs 9 wins while kMissions has only seven missions, so winning all of them still leaves it
// closed.
constexpr const char* kKingdoms =
    "kingdomKey,kingdomIcon,Access,kingdomBackground,kingdomName\n"
    "k1,k1,0,k1_bg,Gloom Vale\nk4,k4,0,k4_bg,Empty March\nk2,k2,2,k2_bg,Goldspur\nk3,k3,9,k3_bg,Starmire\n";

// Made before the engine and gone after it: the window reports its closing through them.
struct LiveServices {
    LiveGameServices services;
};

// Bases are constructed in the order listed and destroyed in reverse, so LiveServices has to stay
// in front of WindowTest for the services to outlive the engine.
class MissionMapTest : public LiveServices, public WindowTest {
protected:
    MissionMapTest() {
        // Installed before the test body runs, so a window opened there finds this catalog; a test
        // that needs other missions swaps them with ReloadContent before it opens the window.
        CardModel::Instance()->contentSource =
            ContentSource::FromTexts(RulesCardTable(), "", "", kMissions, kKingdoms, kRulesCharacters);
        // There is no term for the intrigue type, which is what makes b1 fall back to
        // common_mission. The money type shows the text of tooltip_capture. Entries depends on the
        // exact wording of missions_wins_needed.
        Localization::SetTerms({
            {"button_start", {{"English", "Start"}}},
            {"button_restart", {{"English", "Play again"}}},
            {"tooltip_politics", {{"English", "Politics"}}},
            {"tooltip_battle", {{"English", "Battle"}}},
            {"tooltip_capture", {{"English", "Plunder"}}},
            {"tooltip_reality", {{"English", "Reality"}}},
            {"common_mission", {{"English", "A mission"}}},
            {"missions_wins_needed", {{"English", "Win {0} more"}}},
        });
        // The recorder is made current before the analytics component is added, so that no event
        // can come ahead of it.
        AppMetricsSdk::SetCurrent(appMetrics);
        engine.CreateObject("Analytics").AddComponent<AnalyticsState>();
    }
    // Takes this test's recorder out of the global slot, so it does not stay current for the next
    // test.
    ~MissionMapTest() override { AppMetricsSdk::SetCurrent(nullptr); }

    // Writes straight to the progress store without playing anything. The tests call it before the
    // window opens, so the list is built from these wins.
    void Complete(std::initializer_list<const char*> ids) {
        for (const char* id : ids) DataState::Missions().Set(id, DataMission{true, 1, 0});
    }
    SceneObject& Open() {
        SceneObject& window = Instantiate(ui::MissionMapWindowTemplate(services), canvas);
        // Gives the window time to build its list before the test looks at it.
        Frames(20);
        return window;
    }
    SceneObject& Container(SceneObject& window) {
        return *window.GetComponent<MissionWindow>()->missionsContainer.Get();
    }
    MissionPanel& Panel(const std::string& id) {
        SceneObject* object = engine.FindObject("Mission:" + id);
        // An id that is unknown, blocked by a typo or not yet made by the scroll fails the test
        // with its name instead of a null dereference.
        if (!object) throw std::runtime_error("no panel " + id);
        return *object->GetComponent<MissionPanel>();
    }
    // Needs a kingdom that is already listed, as the object found is used at once.
    KingdomPanel& Caption(const std::string& id) {
        return *engine.FindObject("Kingdom:" + id)->GetComponent<KingdomPanel>();
    }
    // False both when the panel has no such button and when the button is there but switched off;
    // a test that must tell the two apart checks the reference itself.
    static bool Shown(const Ref<Button>& button) { return button && button->Owner().ActiveSelf(); }

    // One word per list entry: "K:k1" an open kingdom (with "+toggle" while its
    // show button is there), "K:k2 closed:N" a closed one needing N more wins;
    // "M:a0" a playable mission, "M:a1 blocked:N"; " done" completed; " hidden".
    std::vector<std::string> Entries(SceneObject& window) {
        std::vector<std::string> words;
        for (SceneObject* child : Container(window).Children()) {
            std::string word;
            if (auto* kingdom = child->GetComponent<KingdomPanel>()) {
                word = "K:" + kingdom->kingdom->id;
                if (kingdom->accessText && kingdom->accessText->Owner().ActiveSelf()) {
                    // In "Win 2 more" the number starts at index 4, after "Win ". Just one
                    // character is taken, so the catalog has to keep the wins still needed below
                    // 10: "Win 12 more" would read as 1.
                    word += " closed:" + kingdom->accessText->text().substr(4, 1);
                }
                if (Shown(kingdom->OnShowMissionsButton)) word += "+toggle";
            } else if (auto* panel = child->GetComponent<MissionPanel>()) {
                word = "M:" + panel->mission->name;
                // A blocked mission is told by its missing start button, and only then is the
                // access text read.
                if (!panel->startButton) word += " blocked:" + panel->accessText->text().substr(4, 1);
                if (panel->IsCompleted()) word += " done";
            } else if (child->GetComponent<MissionDivider>()) {
                word = "divider";
            } else {
                // Anything that is not a caption, panel or divider goes by its object name, such
                // as the closing NewKingdomsSoon entry.
                word = child->Name();
            }
            // Added last for every kind of entry, so "hidden" always ends the word, after "done"
            // or "blocked:N".
            if (!child->ActiveSelf()) word += " hidden";
            words.push_back(word);
        }
        return words;
    }
    // Keeps the calls in the order they were made, so a test can compare the first event with the
    // second.
    std::vector<SdkCall> Reported(const std::string& name) const {
        std::vector<SdkCall> calls;
        for (const SdkCall& call : appMetrics->Calls()) {
            if (call.call == "reportEvent" && call.name == name) calls.push_back(call);
        }
        return calls;
    }

    // Initialised before the constructor's body runs, which is what lets the body pass it to
    // SetCurrent.
    std::shared_ptr<RecordingAppMetricsSdk> appMetrics = std::make_shared<RecordingAppMetricsSdk>();
};

// The number in "blocked:N" and "closed:N" is the access less the wins so far. With a0 won, a3
// needs 3 - 1 = 2 more, k2 needs 2 - 1 = 1 and k3 needs 9 - 1 = 8; with four wins k3 still needs
// 5.
TEST_F(MissionMapTest, ListsKingdomsAndMissionsByTheWinsOfTheProgress) {
    struct Case {
        std::vector<const char*> completed;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        // A new player: only k1's first mission plays; k4 is open but empty.
        {{},
         {"K:k1", "M:a0", "M:a1 blocked:1", "M:a2 blocked:1", "M:a3 blocked:3", "K:k4", "K:k2 closed:2",
          "K:k3 closed:9", "NewKingdomsSoon"}},
        {{"a0"},
         {"K:k1+toggle", "M:a0 done hidden", "divider hidden", "M:a1", "M:a2", "M:a3 blocked:2", "K:k4",
          "K:k2 closed:1", "K:k3 closed:8", "NewKingdomsSoon"}},
        // Completed missions come first whatever their place in the catalog.
        {{"a2"},
         {"K:k1+toggle", "M:a2 done hidden", "divider hidden", "M:a0", "M:a1", "M:a3 blocked:2", "K:k4",
          "K:k2 closed:1", "K:k3 closed:8", "NewKingdomsSoon"}},
        // Every mission of k1 won: folded, no divider; k2 opens at two wins.
        {{"a0", "a1", "a2", "a3"},
         {"K:k1+toggle", "M:a0 done hidden", "M:a1 done hidden", "M:a2 done hidden", "M:a3 done hidden", "K:k4", "K:k2",
          "M:b1", "M:b2", "K:k3 closed:5", "NewKingdomsSoon"}},
    };
    for (const Case& c : cases) {
        // The wins outlive the window. Without clearing them the third case would start with a0
        // already won and list two completed missions instead of one.
        DataState::Missions().clear();
        for (const char* id : c.completed) Complete({id});
        SceneObject& window = Open();
        EXPECT_EQ(Entries(window), c.entries) << "completed: " << c.completed.size();
        // Removed at once, so the next case opens its window on a canvas without this one.
        DestroyNow(&window);
    }
}

TEST_F(MissionMapTest, AccessAtTheEndsOfTheRangeSortsInOrder) {
    // Completed missions sort 100 before their access; at the lowest access that must not wrap.
    const std::string missions = std::string(
                                     "missionName,missionDeckID,BonusDeckID,Access,MinRangeRedirect,MaxRangeRedirect,"
                                     "kingdom,Characters,type,caption,Description\n") +
                                 "a0,a0,none,0,1,2,k1,,politics,Dawn,The first\n"
                                 "a1,a1,none,-2147483648,1,2,k1,,battle,Siege,The second\n"
                                 "a2,a2,none,2147483647,1,2,k1,,money,Raid,The third\n";
    // Replaces the catalog set by the fixture's constructor, and has to come before Open so that
    // the list is built from these three missions.
    CardModel::Instance()->ReloadContent(
        ContentSource::FromTexts(RulesCardTable(), "", "", missions, kKingdoms, kRulesCharacters));
    Complete({"a0", "a1", "a2"});
    SceneObject& window = Open();
    std::vector<std::string> order;
    for (SceneObject* child : Container(window).Children()) {
        if (auto* panel = child->GetComponent<MissionPanel>()) order.push_back(panel->mission->name);
    }
    // With 100 taken off, a0 sorts at -100 and a2 at 2147483547. If a1's key wrapped in 32 bits it
    // would become 2147483548 and put a1 last, giving a0, a2, a1.
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a0", "a2"}));
}

TEST_F(MissionMapTest, ManyMissionsAreMadeAScreenAheadOfTheScroll) {
    std::string missions =
        "missionName,missionDeckID,BonusDeckID,Access,MinRangeRedirect,MaxRangeRedirect,kingdom,Characters,type,"
        "caption,Description\n";
    // All the missions are open from the start and belong to k1, so none is folded or blocked and
    // each one ends up as a row.
    for (int i = 0; i < 1000; ++i) missions += "z" + std::to_string(i) + ",z,none,0,1,2,k1,,battle,Z,Z\n";
    CardModel::Instance()->ReloadContent(
        ContentSource::FromTexts(RulesCardTable(), "", "", missions, kKingdoms, kRulesCharacters));
    SceneObject& window = Open();
    // Counts only the mission rows made so far; captions and the closing entry are children of the
    // same container and are left out.
    auto panels = [&] {
        std::size_t count = 0;
        for (SceneObject* child : Container(window).Children()) count += child->GetComponent<MissionPanel>() ? 1 : 0;
        return count;
    };
    const std::size_t first = panels();
    EXPECT_LT(first, MissionWindow::RowsAtOnce) << "the rest waits for the scroll";
    Frames(5);
    EXPECT_EQ(panels(), first) << "nothing more while the view stays at the top";

    auto* scroll = Container(window).Parent()->GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    auto* list = window.GetComponent<MissionWindow>();
    // The limit of 200 steps ends the loop if rows stop coming; the check on PendingRows below
    // then fails instead of the test hanging.
    for (int step = 0; step < 200 && list->PendingRows() > 0; ++step) {
        // Zero is the bottom end. As new rows lengthen the list, the position has to be set again
        // before every frame to reach the new end.
        scroll->SetVerticalNormalizedPosition(0);
        Frames(1);
    }
    EXPECT_EQ(list->PendingRows(), 0u);
    EXPECT_EQ(panels(), 1000u);
    // The closing entry belongs after the last mission, so it must still be the last child once
    // all the late rows are in.
    EXPECT_EQ(Container(window).Children().back()->Name(), "NewKingdomsSoon") << "in list order";
}

TEST_F(MissionMapTest, CaptionsCountTheKingdomsMissionsAndFillTheBar) {
    Complete({"a0"});
    Open();
    KingdomPanel& k1 = Caption("k1");
    EXPECT_EQ(k1.caption->text(), "Gloom Vale");
    EXPECT_EQ(k1.missionCount->text(), "(1 / 4)");
    EXPECT_EQ(k1.kingdomArms->sprite()->name, "UI/Direct Access/k1_icon");
    // Guards the next check: with a width of 0 the quarter would be 0 as well and the comparison
    // would pass without showing anything.
    ASSERT_GT(k1.progressBarWidth, 0);
    // One win out of four missions fills a quarter of the bar.
    EXPECT_FLOAT_EQ(RectTransform::Of(*k1.progressBar).rect().width, k1.progressBarWidth / 4);
    // No missions: (0 / 0), the bar as drawn and no toggles.
    KingdomPanel& k4 = Caption("k4");
    EXPECT_EQ(k4.missionCount->text(), "(0 / 0)");
    // With no missions there is no share to work out, and the bar keeps its full width.
    EXPECT_FLOAT_EQ(RectTransform::Of(*k4.progressBar).rect().width, k4.progressBarWidth);
    EXPECT_FALSE(Shown(k4.OnShowMissionsButton));
    EXPECT_FALSE(Shown(k4.OnHideMissionsButton));
    // A closed kingdom's caption has its name and no toggles at all.
    KingdomPanel& k2 = Caption("k2");
    EXPECT_EQ(k2.caption->text(), "Goldspur");
    // Checks the reference and not Shown, which would also be false for a button that exists but
    // is switched off.
    EXPECT_FALSE(k2.OnShowMissionsButton);
}

TEST_F(MissionMapTest, TheToggleShowsAndFoldsTheCompletedMissionsWithTheirDivider) {
    Complete({"a0", "a1"});
    SceneObject& window = Open();
    const std::vector<std::string> folded{"K:k1+toggle", "M:a0 done hidden", "M:a1 done hidden", "divider hidden",
                                          "M:a2",        "M:a3 blocked:1"};
    const std::vector<std::string> shown{"K:k1", "M:a0 done", "M:a1 done", "divider", "M:a2", "M:a3 blocked:1"};
    // The first six entries are k1's caption, its four missions and the divider; the kingdoms
    // after them play no part in the toggle. The list is read afresh on each call.
    auto head = [&] {
        auto all = Entries(window);
        return std::vector<std::string>(all.begin(), all.begin() + 6);
    };
    ASSERT_EQ(head(), folded);

    SceneObject* show = engine.FindObject("ShowCompleted:k1");
    ASSERT_NE(show, nullptr);
    // Invokes the click handler directly, so the button's place on the screen does not matter
    // here.
    show->GetComponent<Button>()->onClick.Invoke();
    // Read without running a frame in between, so the rows have to change within the click itself.
    EXPECT_EQ(head(), shown);
    EXPECT_TRUE(Shown(Caption("k1").OnHideMissionsButton));
    Frames(2);

    engine.FindObject("HideCompleted:k1")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(head(), folded);

    auto toggles = Reported("kingdom_expand");
    // One event for each click, the first with isExpanded true and the second with false. The
    // count is asserted because the lines below index both.
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(std::get<std::string>(toggles[0].parameters->at("kingdomId")), "k1");
    EXPECT_EQ(std::get<bool>(toggles[0].parameters->at("isExpanded")), true);
    EXPECT_EQ(std::get<bool>(toggles[1].parameters->at("isExpanded")), false);
}

TEST_F(MissionMapTest, PanelsShowTypeIconTooltipCharactersAndRewardCards) {
    struct Case {
        std::string id, icon, tooltip, button;
        std::vector<std::string> persons;
    };
    // With a0 won, a1 and a2 are open and a3 is still blocked, so the table covers all three
    // states. The completed a0 shows the completion icon in place of the one for politics, and a3
    // shows its icon, tooltip and characters although it cannot be started.
    const Case cases[] = {
        {"a0",
         "UI/Direct Access/mission_icon_complete",
         "",
         "Play again",
         {"Content/Icons/goblin_icon", "Content/Icons/witch_icon"}},
        {"a1", "UI/Direct Access/mission_icon_battle", "Battle", "Start", {"Content/Icons/witch_icon"}},
        {"a2", "UI/Direct Access/mission_icon_money", "Plunder", "Start", {"Content/Icons/goblin_icon"}},
        {"a3", "UI/Direct Access/mission_icon_reality", "Reality", "Start", {}},
    };
    Complete({"a0"});
    Open();
    for (const Case& c : cases) {
        MissionPanel& panel = Panel(c.id);
        EXPECT_EQ(panel.missionIcon->sprite()->name, c.icon) << c.id;
        auto* balloon = panel.helper->GetComponent<BalloonText>();
        EXPECT_EQ(balloon->caption->text(), c.tooltip) << c.id << ": a completed panel gets no tooltip";
        EXPECT_EQ(panel.startMissionButtonText->text(), c.button) << c.id;
        std::vector<std::string> persons;
        for (const Ref<Image>& person : panel.persons) {
            // A panel may have more character slots than its mission has characters. The slots
            // left over are inactive and are skipped, so a3, which names nobody, gives an empty
            // list.
            if (person->Owner().ActiveSelf()) persons.push_back(person->sprite()->name);
        }
        EXPECT_EQ(persons, c.persons) << c.id;
        EXPECT_EQ(RectTransform::Of(panel.missionIcon->Owner()).size().x, 120) << "the icon's native size";
    }
    // The bonus deck of a0 is bonus3, which gives 3; a1 has "none" in that column, which gives 0.
    EXPECT_EQ(Panel("a0").bonusCountText->text(), "3") << "general cards of the bonus deck only";
    EXPECT_EQ(Panel("a1").bonusCountText->text(), "0");
    EXPECT_EQ(Panel("a0").startButton->targetGraphic()->sprite()->name, "UI/Windows/again_button");
    EXPECT_EQ(Panel("a1").caption->text(), "Siege");
    EXPECT_EQ(Panel("a1").description->text(), "The second");
}

TEST_F(MissionMapTest, TheTooltipShowsWhileTheMissionIconIsHeld) {
    Complete({"a0", "a1", "a2", "a3"});  // k2 opens: b1's type falls back to the common term
    Open();
    MissionPanel& panel = Panel("b1");
    // The intrigue type shows the battle icon, while its tooltip takes the common text and not the
    // battle one.
    EXPECT_EQ(panel.missionIcon->sprite()->name, "UI/Direct Access/mission_icon_battle");
    SceneObject& balloon = *panel.helper;
    EXPECT_EQ(balloon.GetComponent<BalloonText>()->caption->text(), "A mission");
    // Brings the layout up to date, so that the icon's centre read next is where the press has to
    // land.
    Canvas::ForceUpdateCanvases();
    const Vec2 icon = ScreenCentre(panel.missionIcon->Owner());
    EXPECT_FALSE(balloon.ActiveSelf());
    Press(icon);
    // Checked right after the press, with no frame run, so the balloon has to appear in the press
    // handler and go again in the release handler.
    EXPECT_TRUE(balloon.ActiveSelf());
    Release(icon);
    EXPECT_FALSE(balloon.ActiveSelf());
}

TEST_F(MissionMapTest, StartStartsTheMissionAndSilencesEveryStartButton) {
    Complete({"a0"});
    Open();
    MissionPanel& a1 = Panel("a1");
    SceneObject* start = engine.FindObject("Start:a1");
    ASSERT_NE(start, nullptr);
    // Taken before the first press, so the second one lands on the same spot.
    const Vec2 where = ScreenCentre(*start);
    // Goes through the pointer and not onClick, so the second try further down also shows that a
    // button that is no longer interactable ignores a real press.
    Press(where);
    Release(where);
    EXPECT_EQ(GameManager::CurrentMission(), a1.mission);
    EXPECT_EQ(SceneChanger::PendingSceneName(), "MissionScene");
    auto clicks = Reported("mission_start_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(std::get<std::string>(clicks[0].parameters->at("missionId")), "a1");
    // a3 is left out because it is blocked with one win and so has no start button to ask. The
    // completed a0 is included, as it can be played again.
    for (const char* id : {"a0", "a1", "a2"}) {
        EXPECT_FALSE(Panel(id).startButton->interactable()) << id << " stops reacting while the scene fades";
    }
    // A second press starts nothing.
    Press(where);
    Release(where);
    EXPECT_EQ(Reported("mission_start_click").size(), 1u);
}

TEST_F(MissionMapTest, OpeningAndClosingAreReportedAndTheWindowIsModal) {
    // A Ref turns null when its object is destroyed, which is how the test sees that the window
    // has gone; a plain reference would dangle after the closing.
    engine::Ref<SceneObject> window(&Open());
    EXPECT_EQ(Reported("mission_window_open").size(), 1u);
    EXPECT_TRUE(Close::IsModalWindowPresent());
    BackKey();
    // The window does not have to vanish on the key press itself; these frames give it time to
    // close and be destroyed.
    Frames(30);
    EXPECT_EQ(window.Get(), nullptr) << "closed and gone";
    EXPECT_FALSE(Close::IsModalWindowPresent());
    EXPECT_EQ(Reported("mission_window_close").size(), 1u);
}

TEST_F(MissionMapTest, WindowFitsItsCaptionAndDividerToItsWidth) {
    Complete({"a0"});
    // A narrower window than the layouts are drawn for.
    RectTransform& half = ui::Box("Half", canvas, 0, 0, 540, 1920);
    // Opened under the narrow box and not through Open, which would put it on the full canvas.
    SceneObject& window = Instantiate(ui::MissionMapWindowTemplate(services), &half.Owner());
    Frames(5);
    auto& map = *window.GetComponent<MissionWindow>();
    EXPECT_FLOAT_EQ(map.width(), 540);
    // A scale of 0.5 at a width of 540 means the layout is drawn for 1080; the mission panels
    // below shrink by the same factor.
    EXPECT_FLOAT_EQ(map.caption->transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(map.scrollableZoneContainer->offsetMax().y, -150);
    EXPECT_FLOAT_EQ(Panel("a1").Owner().transform().localScale().x, 0.5f);

    // k1 has a divider because it has both a completed mission and others still to win; otherwise
    // the pointer would be null here.
    MissionDivider& divider = *map.Divider("k1");
    EXPECT_EQ(RectTransform::Of(divider.Owner()).sizeDelta(), (Vec2{540, 135}));
    // (0 − 150 + 540 − 150) / 2: both rules alike, whole units.
    EXPECT_FLOAT_EQ(divider.left->rect().width, 120);
    EXPECT_FLOAT_EQ(divider.right->rect().width, 120);
    // k4 has no missions to separate, so it gets no divider and the lookup returns null.
    EXPECT_EQ(map.Divider("k4"), nullptr);
}

}  // namespace
}  // namespace velmora::testing
