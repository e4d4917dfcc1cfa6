// CSVReader::Read on generated card tables of 0.5 to 100 MB, in MB/s of CSV
// text turned into typed rows, each beside its peer in the same run:
//   - BM_BareSplit: a bare quote-aware splitter returning cell views, the
//     floor for any reader that has to look at every byte (typed rows ≥ 0.8×);
//   - BM_CsvRead: typed rows from a text the table takes over; its counter
//     heap_per_byte is what the read allocates per byte of CSV (≤ 2);
//   - BM_CsvReadCopy: the same from a viewed text, which the table copies;
//   - BM_CsvReadRegex: the reader with the SPLIT_RE regular expression;
//   - BM_ToolCsv / BM_PythonCsv: `velmora-content csv` on a 50 MB table against
//     bench/csv_to_json.py (python3 csv + json), both as subprocesses.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "content/CardModel.h"
#include "content/CsvReader.h"
#include "content/CsvRegexReference.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"

// Bytes asked of the heap, for heap_per_byte.
std::atomic<std::uint64_t> gHeapBytes{0};

void* operator new(std::size_t size) {
    gHeapBytes.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A card table shaped like the shipped ones: the 29 card columns, ids, enum
// names, quoted speech in Cyrillic with commas, short answers, mostly empty
// effect columns and a few commands (about 280 bytes a row, 10 a cell),
// rows added until it holds the given number of KiB.
std::string Generate(std::size_t kib) {
    std::mt19937 random(12345);
    const char* words[] = {"повелитель", "золото", "гоблин", "башня", "и", "армия", "ночь", "зелье", "кот", "дракон"};
    auto word = [&] { return std::string(words[random() % 10]); };
    auto sentence = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? (random() % 5 == 0 ? ", " : " ") : "") + word();
        return text;
    };
    auto maybe = [&](int percent, const std::string& value) {
        return static_cast<int>(random() % 100) < percent ? value : "";
    };
    std::string text =
        "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,leftChoicesDescription,"
        "rightChoicesDescription,leftMission,rightMission,leftRedirect,rightRedirect,leftRemoteRedirect,"
        "rightRemoteRedirect,leftMoney,rightMoney,leftFear,rightFear,leftMagic,rightMagic,leftMight,rightMight,"
        "leftRemoveSelf,rightRemoveSelf,leftAddBooster,rightAddBooster,leftParameters,rightParameters\n";
    text.reserve(kib * 1024 + 1024);
    for (int r = 0; text.size() < kib * 1024; ++r) {
        std::string id = "k1m" + std::to_string(r % 9) + "p_" + std::to_string(r);
        text += id + ",mission,goblin,k1m" + std::to_string(r % 9) + "p,Гоблин," + maybe(10, "Армия из ничего") +
                ",\"" + sentence(8 + static_cast<int>(random() % 8)) + ".\"," + sentence(2) + "," + sentence(2) +
                ",100,50,";
        text += maybe(15, id + "_t") + "," + maybe(10, id + "_t") + ",,,";
        for (int i = 0; i < 8; ++i) text += maybe(30, std::to_string(static_cast<int>(random() % 5) - 2)) + ",";
        text += ",," + maybe(3, "MagicStone") + ",," + maybe(5, "\"show_reward_ad, finish_loosing\"") + ",\n";
    }
    return text;
}

// Generated once per size, so profiles show the reader and not the generator.
const std::string& MakeTable(std::size_t kib) {
    static std::map<std::size_t, std::string> tables;
    auto it = tables.find(kib);
    if (it == tables.end()) it = tables.emplace(kib, Generate(kib)).first;
    return it->second;
}

#if defined(__SSE2__)
unsigned Mask(__m128i block, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}
#endif

// Per byte lane counters in blocks of sixteen, summed before they can overflow.
std::size_t CountCommasAndLineFeeds(std::string_view text) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    while (i + 16 <= text.size()) {
        __m128i lanes = _mm_setzero_si128();
        const std::size_t stop = std::min(text.size() - 15, i + 127 * 16);
        for (; i < stop; i += 16) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, _mm_set1_epi8(',')));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
        }
        __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < text.size(); ++i) count += text[i] == ',' || text[i] == '\n';
    return count;
}

// The peer: every cell of the text as a view, cut at line breaks and at the
// commas outside double quotes, empty lines dropped. Sixteen bytes at a time,
// visiting only the bytes that matter; it reserves its cells from the text, a
// cell for every comma and line feed at most, counted in one pass.
std::vector<std::string_view> BareSplit(std::string_view text) {
    std::vector<std::string_view> cells;
    cells.reserve(CountCommasAndLineFeeds(text) + 1);
    const char* data = text.data();
    std::size_t cell = 0;
    bool quoted = false;
    auto visit = [&](std::size_t i) {
        const char c = data[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',') {
            if (!quoted) {
                cells.emplace_back(data + cell, i - cell);
                cell = i + 1;
            }
        } else {
            if (i > cell || (i > 0 && data[i - 1] == ',')) cells.emplace_back(data + cell, i - cell);
            cell = i + 1;
            quoted = false;
        }
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= text.size(); i += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        unsigned special = Mask(block, '"') | Mask(block, ',') | Mask(block, '\n') | Mask(block, '\r');
        while (special != 0) {
            visit(i + static_cast<std::size_t>(std::countr_zero(special)));
            special &= special - 1;
        }
    }
#endif
    for (; i < text.size(); ++i) {
        const char c = data[i];
        if (c == '"' || c == ',' || c == '\n' || c == '\r') visit(i);
    }
    if (cell < text.size()) cells.emplace_back(data + cell, text.size() - cell);
    return cells;
}

// Minor page faults of the process so far: fresh memory costs one per page.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// faults: page faults per read, of the timed part and of the untimed copies alike.
void SetCounters(benchmark::State& state, std::size_t size, std::uint64_t heap, long faults) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
    state.counters["MB"] = static_cast<double>(size) / 1e6;
    state.counters["heap_per_byte"] = static_cast<double>(heap) / static_cast<double>(size);
    state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

// Each result is destroyed in the loop, so every read takes fresh memory
// (freed tables go back to the system and their pages are faulted in again).
void BM_BareSplit(benchmark::State& state) {
    const std::string& text = MakeTable(static_cast<std::size_t>(state.range(0)));
    std::uint64_t heap = 0;
    const long faults = PageFaults();
    for (auto _ : state) {
        const std::uint64_t before = gHeapBytes.load(std::memory_order_relaxed);
        std::vector<std::string_view> cells = BareSplit(text);
        heap = gHeapBytes.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(cells.data());
    }
    SetCounters(state, text.size(), heap, PageFaults() - faults);
}

// The text is handed over as a file's text is: its copy is made outside the timing.
void BM_CsvRead(benchmark::State& state) {
    const std::string& text = MakeTable(static_cast<std::size_t>(state.range(0)));
    std::uint64_t heap = 0;
    const long faults = PageFaults();
    for (auto _ : state) {
        state.PauseTiming();
        std::string owned = text;
        state.ResumeTiming();
        const std::uint64_t before = gHeapBytes.load(std::memory_order_relaxed);
        velmora::CsvTable table = velmora::CSVReader::Read(std::move(owned));
        heap = gHeapBytes.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(table.data());
    }
    SetCounters(state, text.size(), heap, PageFaults() - faults);
}

void ReadViewed(benchmark::State& state, velmora::CsvLineSplitter split) {
    const std::string& text = MakeTable(static_cast<std::size_t>(state.range(0)));
    std::uint64_t heap = 0;
    const long faults = PageFaults();
    for (auto _ : state) {
        const std::uint64_t before = gHeapBytes.load(std::memory_order_relaxed);
        velmora::CsvTable table = velmora::CSVReader::Read(std::string_view(text), split);
        heap = gHeapBytes.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(table.data());
    }
    SetCounters(state, text.size(), heap, PageFaults() - faults);
}

void BM_CsvReadCopy(benchmark::State& state) {
    ReadViewed(state, &velmora::CSVReader::SplitLine);
}
void BM_CsvReadRegex(benchmark::State& state) {
    ReadViewed(state, &velmora::SplitLineByRegex);
}

// The comma rule alone, without building rows.
void BM_SplitLine(benchmark::State& state) {
    const std::string& text = MakeTable(static_cast<std::size_t>(state.range(0)));
    const auto lines = velmora::CSVReader::SplitLines(text);
    std::vector<std::string_view> cells;
    for (auto _ : state) {
        for (auto line : lines) {
            velmora::CSVReader::SplitLine(line, cells);
            benchmark::DoNotOptimize(cells.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// The 50 MB table as a file, for the two programs.
const std::filesystem::path& TableFile() {
    static const std::filesystem::path file = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() / "velmora-bench-cards.csv";
        std::ofstream(path, std::ios::binary) << MakeTable(50 * 1024);
        return path;
    }();
    return file;
}

void RunCommand(benchmark::State& state, const std::string& program) {
    const std::string command = program + " '" + TableFile().string() + "' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(TableFile())));
}

void BM_ToolCsv(benchmark::State& state) {
    RunCommand(state, "'" VELMORA_CONTENT_TOOL "' csv");
}
void BM_PythonCsv(benchmark::State& state) {
    RunCommand(state, "python3 '" VELMORA_SOURCE_DIR "/bench/csv_to_json.py'");
}

// The whole shipped content as the game loads it at start-up: the six base
// tables parsed into the catalog, then the English tables overlaid.
void BM_ShippedContent(benchmark::State& state) {
    engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    std::vector<std::pair<std::string, void (*)(std::string_view)>> translations;
    for (auto [table, apply] : {std::pair{"cards_content", &velmora::CardModel::SetCardsTranslation},
                                std::pair{"cards_plot", &velmora::CardModel::SetCardsTranslation},
                                std::pair{"cards_advertising", &velmora::CardModel::SetCardsTranslation},
                                std::pair{"missions", &velmora::CardModel::SetMissionsTranslation},
                                std::pair{"kingdoms", &velmora::CardModel::SetKingdomsTranslation},
                                std::pair{"characters", &velmora::CardModel::SetCharactersTranslation}}) {
        auto asset = engine::Assets::Load<engine::TextAsset>(std::string("Content/Localization/English/") + table);
        if (asset) translations.emplace_back(asset->text, apply);
    }
    std::int64_t bytes = 0;
    for (auto _ : state) {
        engine::Engine engine;
        auto& model = engine::CreateObject("CardModel").AddComponent<velmora::CardModel>();
        benchmark::DoNotOptimize(model.Cards().size() + model.Missions().size() + model.Kingdoms().size() +
                                 model.Characters().size());
        for (const auto& [text, apply] : translations) apply(text);
    }
    for (const auto& table : velmora::ContentSource::TableNames) {
        auto asset = engine::Assets::Load<engine::TextAsset>(std::string("Content/Tables/") + std::string(table));
        if (asset) bytes += static_cast<std::int64_t>(asset->text.size());
    }
    for (const auto& translation : translations) bytes += static_cast<std::int64_t>(translation.first.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

// Sizes in KiB: 0.5, 2, 10, 20, 50 and 100 MiB.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int kib : {512, 2048, 10240, 20480, 51200, 102400}) b->Arg(kib);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BareSplit)->Apply(Sizes);
BENCHMARK(BM_CsvRead)->Apply(Sizes);
BENCHMARK(BM_CsvReadCopy)->Apply(Sizes);
BENCHMARK(BM_CsvReadRegex)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLine)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PythonCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ShippedContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
