// Start-up and tool work on hostile, large inputs, at 1x, 10x and 100x (100x
// being the sizes a probe of the game used): unknown members of settings.json,
// scheduled notifications in notifications.json, progress entries this version
// does not know, and velmora-sim over many missions (with the peak memory of
// the process so far). Each should grow linearly, or stay flat where a bound
// cuts the input.
//
//   bench_large_inputs [--benchmark_min_time=1]

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "SimCatalog.h"
#include "Simulation.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/standins/NotificationSdk.h"
#include "progress/DataProgress.h"
#include "progress/GameSettings.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

fs::path Folder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / ("velmora-bench-large-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Quiet() {
    engine::Log::SetStderrLevel(engine::LogLevel::Exception);
}

void BM_SettingsWithUnknownMembers(benchmark::State& state) {
    Quiet();
    const fs::path folder = Folder("settings");
    std::string text = "{";
    for (std::int64_t i = 0; i < state.range(0); ++i) text += "\"member" + std::to_string(i) + "\":" + "1,";
    text += "\"music\":false}";
    engine::Application::SetPersistentDataPath(folder);
    for (auto _ : state) {
        state.PauseTiming();
        Write(folder / GameSettings::FileName, text);
        GameSettings::Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(GameSettings::Music());  // reads the file
        GameSettings::SetMusic(true);                     // and writes it back
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    GameSettings::Reset();
    fs::remove_all(folder);
}
BENCHMARK(BM_SettingsWithUnknownMembers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ScheduledNotificationsLoaded(benchmark::State& state) {
    Quiet();
    const fs::path file = Folder("notifications") / "notifications.json";
    std::string text = R"({"channels":[],"scheduled":[)";
    for (std::int64_t i = 1; i <= state.range(0); ++i) {
        text += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
                R"(,"channel":"c","title":"t","text":"x","fireTime":"2027-01-05T10:00:00","intentData":"velmora:1"})";
    }
    text += "]}";
    Write(file, text);
    for (auto _ : state) {
        DesktopNotificationSdk sdk(file);
        benchmark::DoNotOptimize(sdk.Scheduled().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    fs::remove_all(file.parent_path());
}
BENCHMARK(BM_ScheduledNotificationsLoaded)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_ProgressWithUnknownEntries(benchmark::State& state) {
    Quiet();
    std::string text = R"({"boosters":{)";
    for (std::int64_t i = 0; i < state.range(0); ++i) text += "\"stone" + std::to_string(i) + "\":1,";
    text += R"("Oracle":1},"cards":{)";
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        text += (i ? "," : "") + std::string("\"card") + std::to_string(i) + "\":{\"percentAppearing\":5}";
    }
    text += "}}";
    for (auto _ : state) benchmark::DoNotOptimize(ParseProgressJson(text).cards.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProgressWithUnknownEntries)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The simulator's test content with that many more missions (of no cards of
// their own: each run ends at once), two runs each, every mission.
void BM_SimulatorOverManyMissions(benchmark::State& state) {
    Quiet();
    const fs::path assets = Folder("sim");
    fs::copy(VELMORA_BENCH_SOURCE "/tests/sim/fixtures/coin", assets, fs::copy_options::recursive);
    const fs::path table = assets / "Content/Tables/missions.csv";
    std::ifstream in(table, std::ios::binary);
    std::string missions((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        missions += "x" + std::to_string(i) + ",x" + std::to_string(i) + ",none,0,0,0,kk,general,battle,X,X\n";
    }
    Write(table, missions);
    auto catalog = SimCatalog::Load(assets);
    SimOptions options;
    options.runs = 2;
    for (auto _ : state) {
        std::uint64_t runs = 0;
        SimulateEach(*catalog, catalog->Missions(), options, [&](MissionTally&& tally) { runs += tally.runs; });
        benchmark::DoNotOptimize(runs);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_rss_mb"] = PeakMegabytes();
    fs::remove_all(assets);
}
BENCHMARK(BM_SimulatorOverManyMissions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
