// CSVReader::Read on generated card tables (1k, 10k, 100k rows, quoted cells
// holding commas), in MB/s of CSV text turned into typed rows, beside the same
// reader splitting cells with the SPLIT_RE regular expression (std::regex) as
// the reference.

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <limits>
#include <map>
#include <random>
#include <string>

#include "content/CardModel.h"
#include "content/CsvReader.h"
#include "content/CsvRegexReference.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

// A card table shaped like the shipped ones: the 29 card columns, ids, enum
// names, quoted speech in Cyrillic with commas, short answers, mostly empty
// effect columns and a few commands (about 280 bytes a row, 10 a cell).
std::string Generate(int rows) {
    std::mt19937 random(12345);
    const char* words[] = {"повелитель", "золото", "гоблин", "башня", "и", "армия", "ночь", "зелье", "кот", "дракон"};
    auto word = [&] { return std::string(words[random() % 10]); };
    auto sentence = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? (random() % 5 == 0 ? ", " : " ") : "") + word();
        return text;
    };
    auto maybe = [&](int percent, const std::string& value) { return static_cast<int>(random() % 100) < percent ? value : ""; };
    std::string text =
        "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,leftChoicesDescription,"
        "rightChoicesDescription,leftMission,rightMission,leftRedirect,rightRedirect,leftRemoteRedirect,"
        "rightRemoteRedirect,leftMoney,rightMoney,leftFear,rightFear,leftMagic,rightMagic,leftMight,rightMight,"
        "leftRemoveSelf,rightRemoveSelf,leftAddBooster,rightAddBooster,leftParameters,rightParameters\n";
    for (int r = 0; r < rows; ++r) {
        std::string id = "k1m" + std::to_string(r % 9) + "p_" + std::to_string(r);
        text += id + ",mission,goblin,k1m" + std::to_string(r % 9) + "p,Гоблин," + maybe(10, "Армия из ничего") + ",\"" +
                sentence(8 + static_cast<int>(random() % 8)) + ".\"," + sentence(2) + "," + sentence(2) + ",100,50,";
        text += maybe(15, id + "_t") + "," + maybe(10, id + "_t") + ",,,";
        for (int i = 0; i < 8; ++i) text += maybe(30, std::to_string(static_cast<int>(random() % 5) - 2)) + ",";
        text += ",," + maybe(3, "MagicStone") + ",," + maybe(5, "\"show_reward_ad, finish_loosing\"") + ",\n";
    }
    return text;
}

// Generated once per size, so profiles show the reader and not the generator.
const std::string& MakeTable(int rows) {
    static std::map<int, std::string> tables;
    auto it = tables.find(rows);
    if (it == tables.end()) it = tables.emplace(rows, Generate(rows)).first;
    return it->second;
}

// Each table is destroyed in the loop, so every read takes fresh memory
// (freed tables go back to the system and their pages are faulted in again).
void Read(benchmark::State& state, velmora::CsvLineSplitter split) {
    const std::string& text = MakeTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        velmora::CsvTable table = velmora::CSVReader::Read(text, split);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(state.range(0));
}

// The same with the allocator told to keep freed memory, as in a program that
// has been running a while: after the first read the pages are reused, so this
// measures the reader itself (destroying each table stays inside the loop).
void ReadWarm(benchmark::State& state, velmora::CsvLineSplitter split) {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
    Read(state, split);
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    malloc_trim(0);
#endif
}

void BM_CsvRead(benchmark::State& state) { Read(state, &velmora::CSVReader::SplitLine); }
void BM_CsvReadWarm(benchmark::State& state) { ReadWarm(state, &velmora::CSVReader::SplitLine); }
void BM_CsvReadRegex(benchmark::State& state) { ReadWarm(state, &velmora::SplitLineByRegex); }

// The comma rule alone, without building rows.
void BM_SplitLine(benchmark::State& state) {
    const std::string& text = MakeTable(static_cast<int>(state.range(0)));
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

BENCHMARK(BM_CsvRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvReadWarm)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvReadRegex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLine)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShippedContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
