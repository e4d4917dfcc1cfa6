// The castle built over fake services: what it shows and remembers comes from
// them alone, so two castles over two sets share nothing.

#include <gtest/gtest.h>

#include "castle/CastleScene.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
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

}  // namespace
}  // namespace velmora::testing
