#pragma once
// Plays missions many times with the game's own mission rules and a null
// screen, and tallies how they end. Each run has its own services, progress
// record and random numbers, seeded from the simulation's seed and the run's
// index, so the totals are the same on any number of threads; the threads
// share only the read-only catalog.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Policies.h"
#include "SimCatalog.h"
#include "SimServices.h"

namespace velmora {

struct SimOptions {
    std::uint64_t runs = 1000;
    std::uint64_t seed = 1;
    unsigned threads = 1;
    PolicyKind policy = PolicyKind::random;
    std::vector<Side> replay;  // the replay policy's sides
    AdOutcome ads = AdOutcome::watched;
    // Boosters in stock when each run starts.
    std::map<BoosterType, std::int32_t> boosters;
    // Failed missions already counted towards the rescue offer when each run starts.
    std::int32_t failsBefore = 0;
    // A run still going after this many swipes stops: a mission that never ends is a finding.
    int swipeLimit = 2000;
};

// How one run ended.
enum class RunEnd { win, fail, limit, stopped };

// The end of one run: where it stood when it stopped.
struct RunRecord {
    RunEnd end = RunEnd::stopped;
    std::string card;  // the current card ("" when none)
    std::map<std::string, int> parameters;
    int swipes = 0;
    int score = 0;
};

struct MissionTally {
    std::string missionId;
    std::uint64_t runs = 0, wins = 0, fails = 0, limits = 0, stopped = 0;
    std::uint64_t swipes = 0;                         // every swipe of every run
    std::vector<std::uint64_t> ended;                 // runs won or lost, by their swipe count
    std::map<std::string, std::uint64_t> endings;     // the card each won or lost run ended on
    std::map<std::string, std::uint64_t> limitCards;  // the limit card a lost run passed, if any
    std::map<std::string, std::uint64_t> stonesUsed;  // by booster type
    std::uint64_t rescueAdCards = 0, rewardAdCards = 0;
    std::vector<std::string> deck;               // the mission's own deck, in catalog order
    std::vector<bool> seen;                      // by deck position: shown in some run
    std::map<std::uint64_t, RunRecord> records;  // the first runs' ends by run index, for replays

    void Merge(const MissionTally& other);
    // Won or lost runs' swipe count at the quantile (0..1); 0 with none.
    int SwipeQuantile(double q) const;
    double MeanSwipes() const;
};

// Plays one run of the mission with the services (reset for it); index picks its seed.
RunRecord PlayRun(SimServices& services, const SimCatalog& catalog, Mission& mission, const SimOptions& options,
                  std::uint64_t index, MissionTally& tally);

// The seed of run `index`, as the game seeds its missions: the simulation's
// seed itself for the first run, so that a replay of run 0 draws as the game's
// first mission does with --seed.
std::uint64_t RunSeed(std::uint64_t seed, std::uint64_t index);

// Plays options.runs runs of each mission on options.threads threads, a few
// missions at a time, and hands each mission's tally to take, in order, as soon
// as its runs are done: what it holds at once does not grow with the missions.
// progress (when given) counts finished runs, for a progress bar.
void SimulateEach(const SimCatalog& catalog, const std::vector<Mission*>& missions, const SimOptions& options,
                  const std::function<void(MissionTally&&)>& take, std::atomic<std::uint64_t>* progress = nullptr);

// Plays options.runs runs of each mission on options.threads threads. progress
// (when given) counts finished runs, for a progress bar.
std::vector<MissionTally> Simulate(const SimCatalog& catalog, const std::vector<Mission*>& missions,
                                   const SimOptions& options, std::atomic<std::uint64_t>* progress = nullptr);

// The 95 % Wilson score interval of k successes in n trials.
std::pair<double, double> WilsonInterval(std::uint64_t k, std::uint64_t n);

}  // namespace velmora
