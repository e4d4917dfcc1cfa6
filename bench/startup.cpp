// Start-up wall time, from spawning the program to its exit, each launch beside
// its peer in the same iteration (taking turns at going first), as medians:
// - `velmora --headless --frames 2` against spawning /bin/true and against a
//   program that only starts SDL (sdl_floor), with the data folder of an
//   earlier launch ("warm") and with a new one every time ("fresh");
// - `velmora --frames 1` in a 540 × 960 window against an SDL-only program that
//   opens the same window and presents one frame. Without a display (DISPLAY
//   unset) both use SDL's dummy video driver; under xvfb-run they use Xvfb.
// VELMORA_BENCH_GAME names another build's game to measure (an older one, say).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from spawning to reaping; negative when the program failed.
double RunMs(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

std::filesystem::path NewDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

void UseDummyVideoWithoutDisplay() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
}

std::string Game() {
    const char* other = std::getenv("VELMORA_BENCH_GAME");
    return other && *other ? other : VELMORA_GAME;
}

enum class Folder { Warm, Fresh };

// The game and its peers, taking turns; counters in milliseconds.
void Compare(benchmark::State& state, const std::vector<std::string>& game,
             const std::vector<std::pair<std::string, std::vector<std::string>>>& peers, Folder folder) {
    UseDummyVideoWithoutDisplay();
    const auto warmFolder = NewDataFolder();
    auto withFolder = [&](const std::filesystem::path& dir) {
        auto args = game;
        args.push_back("--data-dir");
        args.push_back(dir.string());
        return args;
    };
    if (RunMs(withFolder(warmFolder)) < 0) state.SkipWithError("the game did not start");
    std::vector<double> games;
    std::vector<std::vector<double>> peerTimes(peers.size());
    std::size_t turn = 0;
    for (auto _ : state) {
        const auto dir = folder == Folder::Warm ? warmFolder : NewDataFolder();
        const auto args = withFolder(dir);
        const std::size_t count = peers.size() + 1;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t which = (k + turn) % count;  // nobody always goes first
            const double ms = which == 0 ? RunMs(args) : RunMs(peers[which - 1].second);
            if (ms < 0) state.SkipWithError("a program failed");
            (which == 0 ? games : peerTimes[which - 1]).push_back(ms);
        }
        ++turn;
        if (folder == Folder::Fresh) std::filesystem::remove_all(dir);
    }
    std::filesystem::remove_all(warmFolder);
    const double median = Median(games);
    state.counters["game_ms"] = median;
    for (std::size_t i = 0; i < peers.size(); ++i) {
        const double peer = Median(peerTimes[i]);
        state.counters[peers[i].first + "_ms"] = peer;
        state.counters["ratio_" + peers[i].first] = peer > 0 ? median / peer : 0.0;
    }
}

void HeadlessFrames2(benchmark::State& state) {
    Compare(state, {Game(), "--headless", "--frames", "2"}, {{"true", {"/bin/true"}}, {"sdl", {VELMORA_SDL_FLOOR}}},
            static_cast<Folder>(state.range(0)));
}

void WindowFirstFrame(benchmark::State& state) {
    Compare(state, {Game(), "--frames", "1", "--window", "540x960"},
            {{"sdl_window", {VELMORA_SDL_FLOOR, "--window", "540", "960"}}}, Folder::Warm);
}

}  // namespace

BENCHMARK(HeadlessFrames2)->Arg(0)->Arg(1)->ArgName("fresh")->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
