/*
 * Plays missions in blocks of runs spread over threads and adds up how they end. SimulateEach
 * deals out block numbers from an atomic counter; the thread that draws a block calls PlayRun for
 * each run index in it, which drives the mission rules swipe by swipe and counts the outcome in
 * that thread's own tally. Once the threads are joined, each mission's tallies are merged and
 * handed on in the missions' order. The quantile, the mean and WilsonInterval turn such counts
 * into figures for a report.
 */
#include "Simulation.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "mission/MissionRules.h"
#include "mission/MissionScreen.h"

namespace velmora {
namespace {

// Runs 0 to 15 keep their full record. Picking them by index, not by which finish first, keeps the
// choice the same on any number of threads.
constexpr std::uint64_t kRecordedRuns = 16;
// Runs a thread takes at a time.
constexpr std::uint64_t kBlock = 32;
// Missions played at once.
constexpr std::size_t kChunkMissions = 64;

// Names and seen flags share positions in the catalog's deck order. Thread tallies and the total
// both start here, so Merge can combine the flags by position.
MissionTally EmptyTally(const SimCatalog& catalog, const Mission& mission) {
    MissionTally tally;
    tally.missionId = mission.name;
    for (const Card* card : catalog.Deck(mission.name)) tally.deck.push_back(card->name);
    tally.seen.assign(tally.deck.size(), false);
    return tally;
}

}  // namespace

// The mission takes no part, so run 5 of every mission starts from the same seed.
std::uint64_t RunSeed(std::uint64_t seed, std::uint64_t index) {
    return engine::Random::DerivedSeed(seed, index);
}

// Both tallies must be of the same mission: the id and the deck stay as they are. For ended, {0,
// 2} and {0, 1, 4} become {0, 3, 4}.
void MissionTally::Merge(const MissionTally& o) {
    runs += o.runs;
    wins += o.wins;
    fails += o.fails;
    limits += o.limits;
    stopped += o.stopped;
    swipes += o.swipes;
    if (ended.size() < o.ended.size()) ended.resize(o.ended.size());
    for (std::size_t i = 0; i < o.ended.size(); ++i) ended[i] += o.ended[i];
    for (const auto& [k, v] : o.endings) endings[k] += v;
    for (const auto& [k, v] : o.limitCards) limitCards[k] += v;
    for (const auto& [k, v] : o.stonesUsed) stonesUsed[k] += v;
    rescueAdCards += o.rescueAdCards;
    rewardAdCards += o.rewardAdCards;
    for (std::size_t i = 0; i < seen.size() && i < o.seen.size(); ++i) seen[i] = seen[i] || o.seen[i];
    // insert keeps the entry already there for a repeated index; in SimulateEach no two threads
    // play the same run of a mission, so none is dropped.
    records.insert(o.records.begin(), o.records.end());
}

int MissionTally::SwipeQuantile(double q) const {
    std::uint64_t total = 0;
    for (auto count : ended) total += count;
    if (total == 0) return 0;
    // The smallest length with at least q of the runs at or below it.
    auto rank = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(total)));
    // A q of 0 would give rank 0, which length 0 meets even when no run was that short.
    rank = std::max<std::uint64_t>(rank, 1);
    std::uint64_t running = 0;
    for (std::size_t i = 0; i < ended.size(); ++i) {
        running += ended[i];
        if (running >= rank) return static_cast<int>(i);
    }
    return static_cast<int>(ended.size()) - 1;
}

// Runs cut off by the swipe limit or stopped by the policy are not in ended, so swipes / runs can
// give a different figure.
double MissionTally::MeanSwipes() const {
    std::uint64_t total = 0, sum = 0;
    for (std::size_t i = 0; i < ended.size(); ++i) {
        total += ended[i];
        sum += ended[i] * i;
    }
    return total == 0 ? 0.0 : static_cast<double>(sum) / static_cast<double>(total);
}

RunRecord PlayRun(SimServices& services, const SimCatalog& catalog, Mission& mission, const SimOptions& options,
                  std::uint64_t index, MissionTally& tally) {
    const std::uint64_t seed = RunSeed(options.seed, index);
    services.Reset(catalog.StartProgress(mission), catalog.StartGeneralDeck(mission), seed);
    const auto& deckPositions = catalog.DeckPositions(mission);
    DataProgress& progress = services.Progress();
    // Must follow Reset, which replaces the progress record, and come before BeginMission, so that
    // the run starts with this stock.
    for (const auto& [type, count] : options.boosters) AddBooster(progress, type, count);
    progress.advertisingResqueMissionFailsCount = options.failsBefore;
    NullMissionScreen screen;
    MissionRules rules(services, screen);
    screen.rules = &rules;
    // The policy's coin is its own, so that the rules draw as in the game.
    engine::RandomGenerator coin(engine::Random::DerivedSeed(seed, 0x5eed));
    std::unique_ptr<Policy> policy =
        MakePolicy(options.policy, &options.replay,
                   [&catalog](std::string_view id) -> const Card* { return catalog.GetCard(id); });

    auto isLimitCard = [&](const Card* card) {
        for (const auto& [parameter, property] : rules.ParamProperties()) {
            if (card == property.LowerLimitCard || card == property.UpperLimitCard) return true;
        }
        return false;
    };

    rules.BeginMission(mission);
    RunEnd end = RunEnd::stopped;
    const Card* lastLimit = nullptr;
    const Card* shown = nullptr;
    for (;;) {
        Card* card = rules.CurrentCard();
        if (rules.IsEnded() || !card) {
            // An ending without a current card, or on one that is not a win card, counts as a
            // failure.
            end = rules.IsEnded() && rules.CurrentCard() && rules.CurrentCard()->cardType == CardTypes::win
                      ? RunEnd::win
                      : RunEnd::fail;
            break;
        }
        if (card != shown) {
            shown = card;
            if (auto it = deckPositions.find(card); it != deckPositions.end()) tally.seen[it->second] = true;
            if (catalog.IsRewardAdCard(card)) ++tally.rewardAdCards;
            if (catalog.IsResqueAdCard(card)) ++tally.rescueAdCards;
            // A later limit card replaces an earlier one, so a lost run is put down to the last
            // one it was shown.
            if (isLimitCard(card)) lastLimit = card;
        }
        // Checked after the end test, so a run that ends on exactly the last allowed swipe still
        // counts as won or lost.
        if (rules.SwipesCount() >= options.swipeLimit) {
            end = RunEnd::limit;
            break;
        }
        std::optional<Side> side = policy->Choose(rules, coin);
        // No answer from the policy leaves end at stopped, the value it began with.
        if (!side) break;
        shown = nullptr;  // the next card is shown anew, even the same one again
        if (*side == Side::left) {
            rules.OnLeftChoice();
        } else {
            rules.OnRightChoice();
        }
        // The video's outcome must reach the rules before the next turn reads the current card.
        services.FinishRewarded(rules);
    }

    RunRecord record;
    record.end = end;
    record.card = rules.CurrentCard() ? rules.CurrentCard()->name : std::string();
    for (const auto& [parameter, value] : rules.Parameters) record.parameters[ToString(parameter)] = value;
    record.swipes = rules.SwipesCount();
    record.score = rules.CurrentMissionScore();

    ++tally.runs;
    tally.swipes += static_cast<std::uint64_t>(record.swipes);
    switch (end) {
        case RunEnd::win:
        case RunEnd::fail: {
            (end == RunEnd::win ? tally.wins : tally.fails) += 1;
            auto length = static_cast<std::size_t>(record.swipes);
            // The index is the length itself, so a run of 7 swipes needs 8 slots.
            if (tally.ended.size() <= length) tally.ended.resize(length + 1);
            ++tally.ended[length];
            tally.endings[record.card.empty() ? "(no card)" : record.card] += 1;
            if (end == RunEnd::fail && lastLimit) tally.limitCards[lastLimit->name] += 1;
            break;
        }
        case RunEnd::limit:
            ++tally.limits;
            break;
        case RunEnd::stopped:
            ++tally.stopped;
            break;
    }
    for (const auto& [type, count] : rules.UsedBoosters()) {
        if (count > 0) tally.stonesUsed[ToString(type)] += static_cast<std::uint64_t>(count);
    }
    return record;
}

void SimulateEach(const SimCatalog& catalog, const std::vector<Mission*>& missions, const SimOptions& options,
                  const std::function<void(MissionTally&&)>& take, std::atomic<std::uint64_t>* progress) {
    const unsigned threads = std::max(1u, options.threads);
    // Rounds up: 1000 runs make 32 blocks, the last holding only runs 992 to 999.
    const std::uint64_t blocksPerMission = (options.runs + kBlock - 1) / kBlock;
    // A few missions at a time: each thread keeps a tally of each mission it
    // plays, and a tally is tens of kilobytes.
    const std::size_t chunk = std::max<std::size_t>(kChunkMissions, threads);
    for (std::size_t from = 0; from < missions.size(); from += chunk) {
        const std::size_t count = std::min(chunk, missions.size() - from);
        const std::uint64_t blocks = blocksPerMission * count;
        std::atomic<std::uint64_t> nextBlock{0};
        // Each thread keeps its own tallies; they are summed in a fixed order after.
        std::vector<std::vector<MissionTally>> perThread(threads);
        auto work = [&](unsigned thread) {
            auto& tallies = perThread[thread];
            SimServices services(catalog, options.ads);
            for (std::size_t m = 0; m < count; ++m) tallies.push_back(EmptyTally(catalog, *missions[from + m]));
            for (;;) {
                // Relaxed order is enough, since the counter only has to give out each number
                // once; the joins below make the tallies visible to the calling thread.
                std::uint64_t block = nextBlock.fetch_add(1, std::memory_order_relaxed);
                // With 0 runs there are no blocks, and this break comes before the division by
                // blocksPerMission.
                if (block >= blocks) break;
                // With 32 blocks a mission, block 70 is block 6 of the chunk's mission 2: runs 192
                // to 223.
                std::size_t m = static_cast<std::size_t>(block / blocksPerMission);
                std::uint64_t first = (block % blocksPerMission) * kBlock;
                std::uint64_t last = std::min(options.runs, first + kBlock);
                for (std::uint64_t index = first; index < last; ++index) {
                    RunRecord record = PlayRun(services, catalog, *missions[from + m], options, index, tallies[m]);
                    if (index < kRecordedRuns) tallies[m].records.emplace(index, std::move(record));
                }
                if (progress) progress->fetch_add(last - first, std::memory_order_relaxed);
            }
        };
        std::vector<std::thread> pool;
        // The calling thread does the work of thread 0, so a setting of one thread starts no
        // other.
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
        work(0);
        for (auto& thread : pool) thread.join();

        for (std::size_t m = 0; m < count; ++m) {
            MissionTally total = EmptyTally(catalog, *missions[from + m]);
            for (auto& tallies : perThread) total.Merge(tallies[m]);
            take(std::move(total));
        }
    }
}

std::vector<MissionTally> Simulate(const SimCatalog& catalog, const std::vector<Mission*>& missions,
                                   const SimOptions& options, std::atomic<std::uint64_t>* progress) {
    std::vector<MissionTally> result;
    // Every tally is kept, so memory here grows with the number of missions.
    SimulateEach(
        catalog, missions, options, [&](MissionTally&& tally) { result.push_back(std::move(tally)); }, progress);
    return result;
}

// k must not exceed n, or the square root's argument can turn negative. No successes still leave a
// width: 0 of 1000 gives 0 to about 0.0038.
std::pair<double, double> WilsonInterval(std::uint64_t k, std::uint64_t n) {
    if (n == 0) return {0.0, 0.0};
    const double z = 1.959963984540054;
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(k) / nn;
    const double denominator = 1 + z * z / nn;
    const double centre = (p + z * z / (2 * nn)) / denominator;
    const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / denominator;
    // Rounding could otherwise put an end slightly outside 0 to 1.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace velmora
