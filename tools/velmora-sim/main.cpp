// velmora-sim: plays every mission many times with the game's own rules and
// reports how the content plays.
//   velmora-sim --assets DIR [--mission ID|all] [--runs N] [--policy NAME [FILE]]
//               [--boosters SPEC] [--language L] [--threads N] [--seed N] [--json]
//               [--ads watched|failed|closed|unavailable] [--fails-before N]
//               [--swipe-limit N] [--fail-if-unwinnable]
// Exit status: 0 done, 1 the content could not be loaded, 2 a wrong argument,
// 3 with --fail-if-unwinnable when some mission was won in none of its runs.

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>
#include <unistd.h>

#include "SimReport.h"
#include "Simulation.h"
#include "engine/Assets.h"
#include "engine/Log.h"

namespace {

using namespace velmora;

// "none", or TYPE=N separated by commas ("MagicStone=1,Oracle=2").
std::map<BoosterType, std::int32_t> ParseBoosters(const std::string& spec) {
    std::map<BoosterType, std::int32_t> boosters;
    if (spec.empty() || spec == "none") return boosters;
    std::stringstream parts(spec);
    std::string part;
    while (std::getline(parts, part, ',')) {
        auto equals = part.find('=');
        // Without an equals sign the position is npos and substr takes the whole part, so a bare
        // "Oracle" is a name with the count 1.
        std::string name = part.substr(0, equals);
        auto type = ParseEnum<BoosterType>(name);
        if (!type) throw std::invalid_argument("'" + name + "' is no booster type");
        int count = 1;
        if (equals != std::string::npos) {
            try {
                std::size_t used = 0;
                count = std::stoi(part.substr(equals + 1), &used);
                // stoi stops quietly at the first character that is no digit, so the length it
                // used is compared with the rest of the part: "Oracle=2x" uses 1 of 2 characters
                // and is refused.
                if (used != part.size() - equals - 1 || count < 0) throw std::invalid_argument("");
            } catch (const std::exception&) {
                // Also turns stoi's out_of_range for a huge number into invalid_argument, the one
                // type main catches around this call.
                throw std::invalid_argument("'" + part + "' wants a count from 0");
            }
        }
        // A type named twice keeps its last count.
        boosters[*type] = count;
    }
    return boosters;
}

// Matches the names exactly, case included; an empty result makes main report a usage error.
std::optional<AdOutcome> ParseAds(const std::string& name) {
    if (name == "watched") return AdOutcome::watched;
    if (name == "failed") return AdOutcome::failed;
    if (name == "closed") return AdOutcome::closed;
    if (name == "unavailable") return AdOutcome::unavailable;
    return std::nullopt;
}

// A bar on stderr while a long simulation runs, when stderr is a terminal.
class ProgressBar {
public:
    // When no thread is started, _thread stays unjoinable, which is how the destructor knows there
    // is nothing to stop or wipe. The early return also keeps Draw from dividing by a total of 0.
    ProgressBar(std::uint64_t total, std::atomic<std::uint64_t>& done) : _total(total), _done(done) {
        if (!isatty(STDERR_FILENO) || total < 20000) return;
        _thread = std::thread([this] {
            while (!_stop.load()) {
                Draw();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    ~ProgressBar() {
        if (!_thread.joinable()) return;
        // The order matters: the thread has to be told to stop before the join, and joined before
        // the line is wiped, or a late Draw would paint the bar again. The join can wait out one
        // sleep of 200 ms.
        _stop = true;
        _thread.join();
        // A full bar takes 48 columns, so 60 blanks cover it.
        std::cerr << "\r" << std::string(60, ' ') << "\r" << std::flush;
    }

private:
    // For 50000 of 200000 runs, part is 0.25: 10 marks and 25 %. The counter must not pass the
    // total, since a negative 40 - filled would turn into a huge string length.
    void Draw() const {
        double part = static_cast<double>(_done.load()) / static_cast<double>(_total);
        int filled = static_cast<int>(part * 40);
        std::cerr << "\r[" << std::string(filled, '#') << std::string(40 - filled, ' ') << "] "
                  << static_cast<int>(part * 100) << " %" << std::flush;
    }

    std::uint64_t _total;
    // Owned by the caller and read from the drawing thread, so it has to outlive the bar.
    std::atomic<std::uint64_t>& _done;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace

// Checks the arguments that need no content first, so those mistakes end the program before the
// catalog is loaded; the language and the mission id can be judged only with the content at hand.
// Then it plays, prints the report and picks the exit status.
int main(int argc, char** argv) {
    CLI::App app{"Velmora balance simulator: plays missions with the game's rules and reports how they play"};
    std::string assets, mission = "all", boosters = "none", ads = "watched";
    std::optional<std::string> language;
    // The policy's name, then the replay file if there is one.
    std::vector<std::string> policy{"random"};
    // Left empty unless given, because the default depends on the policy, which is known only
    // after parsing.
    std::optional<std::uint64_t> runs;
    // hardware_concurrency may return 0 when the core count is unknown.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    SimOptions options;
    bool json = false, failIfUnwinnable = false;
    app.add_option("--assets", assets, "assets folder (default: $VELMORA_ASSETS or the one next to the program)");
    app.add_option("--mission", mission, "a mission id, or all (default)");
    app.add_option("--runs", runs, "runs a mission (default 1000; 1 for a replay)")->check(CLI::PositiveNumber);
    app.add_option("--policy", policy,
                   "random (default), careful, greedy-score, left or right (always that answer), or replay FILE")
        ->expected(1, 2);
    app.add_option("--boosters", boosters, "boosters in stock at each start: none (default) or TYPE=N,...");
    app.add_option("--language", language, "translate the content with this language's data set (English, Russian)");
    app.add_option("--threads", threads, "threads (default: the core count)")->check(CLI::PositiveNumber);
    app.add_option("--seed", options.seed, "seed of the first run (default 1)");
    app.add_option("--ads", ads, "what a rewarded video does: watched (default), failed, closed, unavailable");
    app.add_option("--fails-before", options.failsBefore,
                   "failed missions counted towards the rescue offer at each start")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--swipe-limit", options.swipeLimit, "a run stops after this many swipes (default 2000)")
        ->check(CLI::PositiveNumber);
    app.add_flag("--json", json, "print the report as JSON");
    app.add_flag("--fail-if-unwinnable", failIfUnwinnable, "exit 3 when a mission was won in none of its runs");
    // The macro itself returns from main after --help or a parse error, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);

    // Returns the exit status, so that a caller can report and leave main in one statement.
    auto usage = [](const std::string& text) {
        std::cerr << "velmora-sim: " << text << "\n";
        return 2;
    };
    auto kind = ParsePolicyKind(policy[0]);
    if (!kind) {
        return usage("--policy: '" + policy[0] + "' is not random, careful, greedy-score, left, right or replay");
    }
    options.policy = *kind;
    if (*kind == PolicyKind::replay) {
        // The option accepts one or two words for any policy, so whether a file belongs there is
        // checked here and in the else branch below.
        if (policy.size() != 2) return usage("--policy replay wants the file of sides");
        std::ifstream file(policy[1], std::ios::binary);
        if (!file) return usage("can't read the replay file " + policy[1]);
        std::stringstream text;
        text << file.rdbuf();
        try {
            options.replay = ParseReplay(text.str());
        } catch (const std::invalid_argument& error) {
            return usage(policy[1] + ": " + error.what());
        }
    } else if (policy.size() != 1) {
        return usage("--policy " + policy[0] + " takes no file");
    }
    options.runs = runs ? *runs : (*kind == PolicyKind::replay ? 1 : 1000);
    options.threads = threads;
    auto outcome = ParseAds(ads);
    if (!outcome) return usage("--ads: '" + ads + "' is not watched, failed, closed or unavailable");
    options.ads = *outcome;
    try {
        options.boosters = ParseBoosters(boosters);
    } catch (const std::invalid_argument& error) {
        return usage(std::string("--boosters: ") + error.what());
    }

    // Content errors of a run are findings of the content check; the report counts their effects.
    engine::Log::SetStderrLevel(engine::LogLevel::Exception);
    std::unique_ptr<SimCatalog> catalog;
    // invalid_argument has to be caught before its base class exception, or a bad language would
    // end with status 1 instead of 2.
    try {
        catalog = SimCatalog::Load(
            assets.empty() ? engine::Assets::FindDefaultRoot(argv[0]) : std::filesystem::path(assets), language);
    } catch (const std::invalid_argument& error) {
        return usage(std::string("--language: ") + error.what());
    } catch (const std::exception& error) {
        std::cerr << "velmora-sim: " << error.what() << "\n";
        return 1;
    }
    std::vector<Mission*> missions;
    if (mission == "all") {
        missions = catalog->Missions();
    } else if (Mission* found = catalog->FindMission(mission)) {
        missions.push_back(found);
    } else {
        return usage("--mission: the content has no mission '" + mission + "'");
    }

    // The report lists the first missions; the rest are played and counted
    // (an unwinnable one is still named), so memory and output stay bounded.
    constexpr std::size_t MissionsListed = 200;
    constexpr std::size_t UnwinnableNamed = 20;
    std::atomic<std::uint64_t> done{0};
    std::vector<MissionTally> tallies;
    std::uint64_t unlisted = 0;
    std::vector<std::string> unwinnable;  // the first UnwinnableNamed, then a count
    std::uint64_t unwinnableCount = 0;
    {
        // The braces end the bar's life before the report is printed, so its thread is gone and
        // its line wiped by then.
        ProgressBar bar(options.runs * missions.size(), done);
        SimulateEach(
            *catalog, missions, options,
            [&](MissionTally&& tally) {
                // The increment comes last in the chain: it runs for each mission without a win
                // when the flag is set, even past the 20 that are named, and not at all without
                // the flag.
                if (tally.wins == 0 && failIfUnwinnable && ++unwinnableCount <= UnwinnableNamed) {
                    unwinnable.push_back("mission " + tally.missionId + " was won in none of its " +
                                         std::to_string(tally.runs) + " runs");
                }
                // Has to follow the check above, which still reads the tally's id and runs before
                // they are moved away. With 250 missions, 200 are listed and unlisted ends at 50.
                if (tallies.size() < MissionsListed) {
                    tallies.push_back(std::move(tally));
                } else {
                    ++unlisted;
                }
            },
            &done);
    }
    // The report goes to stdout and the lines about unwinnable missions to stderr, so redirected
    // JSON stays parseable.
    if (json) {
        std::cout << ReportJson(tallies, options, unlisted).dump(2) << "\n";
    } else {
        PrintReport(std::cout, tallies, options, unlisted);
    }
    for (const auto& line : unwinnable) std::cerr << "velmora-sim: " << line << "\n";
    // With 23 such missions, 20 are named above and this line tells of 3 more.
    if (unwinnableCount > UnwinnableNamed) {
        std::cerr << "velmora-sim: and " << unwinnableCount - UnwinnableNamed
                  << " more missions won in none of their runs\n";
    }
    // The count can rise only with --fail-if-unwinnable, so the flag needs no second test.
    if (unwinnableCount > 0) return 3;
    return 0;
}
