// CSVReader::Read on generated card tables (1k, 10k, 100k rows, quoted cells
// holding commas), in MB/s of CSV text turned into typed rows, beside the same
// reader splitting cells with the SPLIT_RE regular expression (std::regex).

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>

#include "content/CsvReader.h"
#include "content/CsvRegexReference.h"

namespace {

// A card table shaped like the shipped ones: ids, enum names, quoted speech
// with commas, short answers and mostly empty effect columns.
std::string Generate(int rows) {
    std::mt19937 random(12345);
    const char* words[] = {"lord", "gold", "goblin", "tower", "the", "army", "night", "potion", "cat", "dragon"};
    auto word = [&] { return std::string(words[random() % 10]); };
    auto sentence = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? (random() % 5 == 0 ? ", " : " ") : "") + word();
        return text;
    };
    std::string text =
        "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,leftChoicesDescription,"
        "rightChoicesDescription,leftMission,rightMission,leftRedirect,rightRedirect,leftMoney,rightMoney,leftFear,"
        "rightFear,leftMagic,rightMagic,leftMight,rightMight,leftParameters,rightParameters\n";
    for (int r = 0; r < rows; ++r) {
        auto delta = [&] { return random() % 3 == 0 ? std::to_string(static_cast<int>(random() % 5) - 2) : ""; };
        text += "card_" + std::to_string(r) + ",general,goblin,deck" + std::to_string(r % 20) + ",Goblin,,\"" +
                sentence(12 + static_cast<int>(random() % 10)) + ".\"," + sentence(2) + "," + sentence(3) + ",100,50," +
                (r % 7 == 0 ? "card_" + std::to_string(r + 1) : "") + ",";
        for (int i = 0; i < 8; ++i) text += delta() + ",";
        text += (r % 11 == 0 ? "\"show_reward_ad, finish_loosing\"" : "") + std::string(",\n");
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

void Read(benchmark::State& state, velmora::CsvLineSplitter split) {
    const std::string& text = MakeTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        velmora::CsvTable table = velmora::CSVReader::Read(text, split);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(state.range(0));
}

void BM_CsvRead(benchmark::State& state) { Read(state, &velmora::CSVReader::SplitLine); }
void BM_CsvReadRegex(benchmark::State& state) { Read(state, &velmora::SplitLineByRegex); }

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

BENCHMARK(BM_CsvRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvReadRegex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLine)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
