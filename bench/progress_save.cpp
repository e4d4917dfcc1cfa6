// The cost of saving the progress (done at every swipe) for a general deck of
// 50, 500 and 5 000 cards, beside the reference: writing the same bytes to a
// file with the same durability (temporary file, flush to disk, rename, flush
// the folder). Prints the ratio save / reference for each size at the end.
//
//   bench_progress_save [--benchmark_min_time=4]   (seconds per size)
// The data folder is a fresh temporary folder ($TMPDIR, else /tmp): put it on
// the disk you care about.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/Application.h"
#include "progress/DataState.h"

namespace {

namespace fs = std::filesystem;
using velmora::DataState;

fs::path DataFolder() {
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// A progress as a long-played game has it: the general deck, some missions,
// boosters and characters.
void FillProgress(int cards) {
    engine::Application::SetPersistentDataPath(DataFolder());
    DataState::Reset();
    auto& data = DataState::Data();
    data.language = "English";
    for (int i = 0; i < cards; ++i) {
        data.cards.Set("s_general_card_" + std::to_string(i), velmora::DataCard(100 - (i % 17) * 5));
    }
    for (int i = 0; i < 12; ++i) data.missions.Set("mission_" + std::to_string(i), {i % 2 == 0, i, i * 2});
    data.boosters.Set(velmora::BoosterType::Oracle, 3);
    data.boosters.Set(velmora::BoosterType::MagicStone, 1);
    for (auto c : {velmora::Characters::goblin, velmora::Characters::witch, velmora::Characters::dragon}) {
        data.characters.Set(c, velmora::DataCharacter(4));
    }
}

// One save of the record, as a swipe does it.
void SaveOnce(std::int32_t swipes) {
    DataState::Data().advertisingRewardSwipesCount = swipes;
    DataState::Save();
}

// The same bytes, the same durability, nothing else: the data flushed before
// the rename, the folder after it.
bool WriteReference(const std::string& bytes, const std::string& file, const std::string& temporary) {
    int folder = ::open(DataFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
              ::fdatasync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0 && ::fsync(folder) == 0;
    ::close(folder);
    return ok;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Save and reference one after the other in every iteration, so both see the
// same state of the disk; flush times swing by milliseconds from one moment
// to the next. The ratio is that of the medians.
void SaveAgainstReference(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    FillProgress(static_cast<int>(state.range(0)));
    const std::string bytes = velmora::ToProgressJson(DataState::Data());
    const std::string file = (DataFolder() / "reference.json").string();
    const std::string temporary = file + ".tmp";
    std::vector<double> saves, references;
    std::int32_t swipes = 0;
    for (auto _ : state) {
        const bool saveFirst = swipes % 2 == 0;  // neither always goes first
        double saveTime = 0, referenceTime = 0;
        for (int k = 0; k < 2; ++k) {
            auto start = Clock::now();
            if ((k == 0) == saveFirst) {
                SaveOnce(++swipes);
                saveTime = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            } else {
                if (!WriteReference(bytes, file, temporary)) state.SkipWithError("reference write failed");
                referenceTime = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            }
        }
        saves.push_back(saveTime);
        references.push_back(referenceTime);
    }
    const double save = Median(saves), reference = Median(references);
    state.counters["save_us"] = save;
    state.counters["reference_us"] = reference;
    state.counters["ratio"] = reference > 0 ? save / reference : 0.0;
    state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["cards"] = static_cast<double>(state.range(0));
}

// The CPU part of a save alone: turning the record into its file text.
void Serialize(benchmark::State& state) {
    FillProgress(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        velmora::WriteProgressJson(DataState::Data(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

BENCHMARK(SaveAgainstReference)->Arg(50)->Arg(500)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Serialize)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Prints as usual and remembers each size's ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            auto ratio = run.counters.find("ratio");
            if (ratio == run.counters.end()) continue;
            char line[200];
            std::snprintf(line, sizeof line,
                          "progress_save ratio %-5s cards: %.2f (save %.0f us, reference %.0f us, medians of %lld)",
                          std::to_string(static_cast<long long>(run.counters.at("cards").value)).c_str(),
                          ratio->second.value, run.counters.at("save_us").value, run.counters.at("reference_us").value,
                          static_cast<long long>(run.iterations));
            lines.emplace_back(line);
        }
    }
    std::vector<std::string> lines;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& line : reporter.lines) std::printf("%s\n", line.c_str());
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(DataFolder(), ec);
    return 0;
}
