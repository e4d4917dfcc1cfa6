// Resolved swipes per second of the mission rules on the shipped first
// mission's decks, through the game's own rules service and progress store,
// with no screen, no analytics and saving switched off. A mission that ends
// is begun again (the cost of building its decks counts); the answers are
// picked by the game's seeded generator, so every run plays the same games.
//
//   bench_mission_rules [--benchmark_min_time=2]

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "mission/LiveMissionServices.h"
#include "mission/MissionRules.h"
#include "mission/MissionScreen.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"

namespace {

using namespace velmora;

struct Game {
    engine::Engine engine;
    Mission* mission = nullptr;

    Game() {
        engine::Assets::SetRoot(engine::Assets::FindDefaultRoot(VELMORA_BENCH_SOURCE "/bench"));
        engine::Log::SetStderrLevel(engine::LogLevel::Exception);
        engine::Random::InitState(1);
        DataState::Reset();
        DataState::SetSavingEnabled(false);
        engine.CreateObject("CardModel").AddComponent<CardModel>();
        engine.CreateObject("EventManager").AddComponent<EventManager>();
        engine.CreateObject("GameManager").AddComponent<GameManager>();
        auto& changer = engine.CreateObject("SceneChanger").AddComponent<SceneChanger>();
        changer.ApplySettings(GameConfig::Section("Scenes"));
        DataState::Init();
        for (Mission* candidate : CardModel::GetMissions()) {
            if (GameManager::IsFirstMission(candidate->name)) mission = candidate;
        }
    }
};

void BM_MissionSwipes(benchmark::State& state) {
    Game game;
    if (!game.mission) {
        state.SkipWithError("no first mission in the shipped content");
        return;
    }
    LiveMissionServices services;
    NullMissionScreen screen;
    std::unique_ptr<MissionRules> rules;
    auto begin = [&] {
        rules = std::make_unique<MissionRules>(services, screen);
        screen.rules = rules.get();
        rules->BeginMission(*game.mission);
    };
    begin();
    std::int64_t swipes = 0, missions = 1;
    for (auto _ : state) {
        if (rules->IsEnded() || !rules->CurrentCard()) {
            begin();
            ++missions;
        }
        if (engine::Random::Range(0, 2) == 0) {
            rules->OnLeftChoice();
        } else {
            rules->OnRightChoice();
        }
        ++swipes;
    }
    state.SetItemsProcessed(swipes);
    state.counters["missions"] = static_cast<double>(missions);
}
BENCHMARK(BM_MissionSwipes);

}  // namespace

BENCHMARK_MAIN();
