// The castle and its mission map built over fake services: what they show,
// remember and start goes through them alone, so two castles over two sets
// share nothing.

#include <gtest/gtest.h>

#include "app/EventManager.h"
#include "app/UiBuilder.h"
#include "castle/CastleScene.h"
#include "castle/CollectionWindow.h"
#include "castle/MissionMapTemplates.h"
#include "castle/MissionMapWindow.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Tween.h"
#include "game_services_fixture.h"

namespace velmora::testing {
namespace {

class CastleOverFakesTest : public ::testing::Test {
protected:
    CastleOverFakesTest() {
        engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        engine::Input::Reset();
        engine::Screen::SetSize(1080, 1920);
        GameConfig::LoadText(R"({"Buildings":[
            {"type":"Barracks","missionId":"m1","character":"general"},
            {"type":"Tavern","missionId":"m2","character":"cat"}]})");
        engine.RegisterScene("CastleScene", [this] { BuildCastleScene(*current); });
    }
    ~CastleOverFakesTest() override {
        engine::Tweens::KillAll();
        engine::Input::Reset();
        GameConfig::Reset();
    }

    // Enters a castle over the services and runs that many frames.
    void Enter(GameServices& services, int frames = 1) {
        current = &services;
        engine.LoadSceneNow("CastleScene");
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame();
            engine.Frame();
        }
    }
    BuildingSpriteSet& Building(BuildingType type) {
        return *engine.FindObjectOfType<BuildingController>()->GetBuildingSpriteSet(type);
    }

    FakeGameServices first, second;
    GameServices* current = &first;
    engine::Engine engine;
};

TEST_F(CastleOverFakesTest, TheBuildingsFollowTheServicesWinsAndEachSetRemembersItsOwnSites) {
    Enter(first);
    EXPECT_TRUE(Building(BuildingType::Barracks).unfinished->Owner().ActiveInHierarchy());
    EXPECT_FALSE(Building(BuildingType::Barracks).finished->Owner().ActiveInHierarchy());
    EXPECT_EQ(first.UnfinishedBuildings(), (std::vector<BuildingType>{BuildingType::Barracks, BuildingType::Tavern}));

    // Over services that never showed the site, a won mission's building is simply finished.
    second.finishedMissions = {"m1"};
    Enter(second, 90);
    EXPECT_TRUE(Building(BuildingType::Barracks).finished->Owner().ActiveInHierarchy());
    EXPECT_EQ(Building(BuildingType::Barracks).finished->color.a, 1);
    EXPECT_FALSE(Building(BuildingType::Barracks).unfinished->Owner().ActiveInHierarchy());
    EXPECT_EQ(second.Played(SoundType::Construction), 0);
    EXPECT_EQ(second.UnfinishedBuildings(), (std::vector<BuildingType>{BuildingType::Tavern}));

    // The set that showed it reveals it, with the sound played through it.
    first.finishedMissions = {"m1"};
    Enter(first, 150);
    EXPECT_EQ(first.Played(SoundType::Construction), 1);
    EXPECT_EQ(Building(BuildingType::Barracks).finished->color.a, 1);
    EXPECT_EQ(first.UnfinishedBuildings(), (std::vector<BuildingType>{BuildingType::Tavern}));
    EXPECT_EQ(second.Played(SoundType::Construction), 0);
}

TEST_F(CastleOverFakesTest, TheMissionMapListsAndStartsThroughTheServices) {
    first.AddKingdom("k1", 0);
    first.AddMission("a0", "k1", 0);
    first.AddMission("a1", "k1", 1);
    first.AddMission("a2", "k1", 2);
    first.AddKingdom("k2", 5);
    first.AddMission("b1", "k2", 5);
    first.finishedMissions = {"a0"};
    engine.RegisterScene("Map", [] { engine::CreateObject("EventManager").AddComponent<EventManager>(); });
    engine.LoadSceneNow("Map");
    engine::Canvas& canvas = ui::ScreenCanvas("Canvas");
    engine::SceneObject& window = engine::Instantiate(ui::MissionMapWindowTemplate(first), &canvas.Owner());
    for (int i = 0; i < 20; ++i) {
        engine::Input::BeginFrame();
        engine.Frame();
    }

    // The won mission first and folded away, the rest by access; a closed kingdom is its caption only.
    std::vector<std::string> entries;
    for (engine::SceneObject* child : window.GetComponent<MissionWindow>()->missionsContainer->Children()) {
        std::string entry = child->GetComponent<MissionDivider>() ? "divider" : child->Name();
        if (auto* panel = child->GetComponent<MissionPanel>(); panel && !panel->startButton) entry += " blocked";
        if (!child->ActiveSelf()) entry += " hidden";
        entries.push_back(entry);
    }
    ASSERT_GE(entries.size(), 6u);
    entries.resize(6);
    EXPECT_EQ(entries, (std::vector<std::string>{"Kingdom:k1", "Mission:a0 hidden", "divider hidden", "Mission:a1",
                                                 "Mission:a2 blocked", "Kingdom:k2"}));
    EXPECT_EQ(engine.FindObject("Kingdom:k1")->GetComponent<KingdomPanel>()->missionCount->text(), "(1 / 3)");

    engine.FindObject("Start:a1")->GetComponent<engine::Button>()->onClick.Invoke();
    ASSERT_EQ(first.started.size(), 1u);
    EXPECT_EQ(first.started[0]->name, "a1");
}

TEST_F(CastleOverFakesTest, TheCollectionShowsAndClaimsThroughTheServices) {
    first.AddCharacter(Characters::general, true);
    first.AddCharacter(Characters::cat, true);
    first.AddCharacter(Characters::witch, false);
    first.records[Characters::general] = DataCharacter(12);
    Enter(first);
    engine.FindObject("CollectionButton")->GetComponent<engine::Button>()->onClick.Invoke();
    for (int i = 0; i < 20; ++i) {
        engine::Input::BeginFrame();
        engine.Frame();
    }
    auto item = [&](const char* id) {
        return engine.FindObject(std::string("Character:") + id)->GetComponent<CollectionItem>();
    };
    EXPECT_EQ(item("general")->caption->text(), "Name of general");
    EXPECT_EQ(item("general")->progressCardCount->text(), "12/10");
    ASSERT_TRUE(item("cat")->unknownBlock);
    EXPECT_TRUE(item("cat")->unknownBlock->ActiveSelf()) << "unmet";
    ASSERT_NE(engine.FindObject("Character:witch"), nullptr);

    item("general")->OnGetRewardButtonClick();
    EXPECT_EQ(first.claims, (std::vector<Characters>{Characters::general}));
    EXPECT_EQ(first.records[Characters::general].nextBonusCount, 2);
    EXPECT_EQ(item("general")->progressCardCount->text(), "2/10") << "shown again after the claim";
    EXPECT_TRUE(item("general")->startButtonLocked->ActiveSelf());
}

}  // namespace
}  // namespace velmora::testing
