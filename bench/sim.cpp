// Simulated swipes per second of the balance simulator on the shipped content:
// every mission with the random policy, on one thread, four and every core
// (wall-clock time). The goal: at least 1 000 000 a second on one core, and
// all cores at least 0.8 x the core count times that.
//
//   bench_sim [--benchmark_min_time=2]

#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include "SimCatalog.h"
#include "Simulation.h"
#include "engine/Log.h"

namespace {

using namespace velmora;

SimCatalog& Catalog() {
    static std::unique_ptr<SimCatalog> catalog = [] {
        engine::Log::SetStderrLevel(engine::LogLevel::Exception);
        return SimCatalog::Load(VELMORA_BENCH_SOURCE "/assets");
    }();
    return *catalog;
}

void BM_SimulatedSwipes(benchmark::State& state) {
    SimCatalog& catalog = Catalog();
    SimOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    options.runs = 400 * options.threads;
    options.policy = PolicyKind::random;
    std::uint64_t swipes = 0;
    for (auto _ : state) {
        auto tallies = Simulate(catalog, catalog.Missions(), options);
        for (const auto& tally : tallies) swipes += tally.swipes;
        options.seed += 1;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(swipes));
    state.counters["threads"] = options.threads;
    state.counters["swipes_per_thread"] =
        benchmark::Counter(static_cast<double>(swipes) / options.threads, benchmark::Counter::kIsRate);
}
// One thread, a few, and every core.
BENCHMARK(BM_SimulatedSwipes)
    ->Arg(1)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
