// docs/content.md against the game: its column list is the parser's own, its
// example mission passes the content check when added to the shipped tables,
// and the columns the list calls required are the ones the parser needs.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ContentColumns.h"
#include "content/ContentSource.h"
#include "content/check/Check.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

const fs::path Source = VELMORA_SOURCE_DIR;

std::string Doc() {
    return testing_support::ReadText(Source / "docs/content.md");
}

// The header is only compared with the real table's first line; the rows are what gets appended to
// that table.
struct CsvBlock {
    std::string path;  // under the assets folder
    std::string header;
    std::string rows;
};

// The ```csv PATH blocks of the page, in order.
std::vector<CsvBlock> Blocks(const std::string& doc) {
    std::vector<CsvBlock> blocks;
    // Three groups: the path after the fence word, the first line as header, and the rest as rows.
    // [\s\S] stands in for a dot, which does not match a newline in this grammar. The lazy *?
    // stops at the nearest closing fence; a greedy one would run on to the last fence of the page
    // and swallow the blocks between.
    const std::regex fence("```csv ([^\n]+)\n([^\n]*)\n([\\s\\S]*?)```");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), fence); it != std::sregex_iterator(); ++it) {
        // The match only points into doc, so str() copies each group into the block, which then
        // outlives the page text.
        blocks.push_back({(*it)[1].str(), (*it)[2].str(), (*it)[3].str()});
    }
    return blocks;
}

// Without a newline, find gives npos and substr returns the whole text, so a table of just a
// header works too.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

TEST(ContentDocs, ColumnListIsTheParsers) {
    const std::string doc = Doc();
    // This marker includes its newline and the end marker does not, so the text between them
    // starts on a fresh line and keeps its own last newline, as the printed list does.
    const std::string begin = "<!-- columns: begin -->\n";
    const std::string end = "<!-- columns: end -->";
    const auto from = doc.find(begin);
    const auto to = doc.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The length leaves out the begin marker: with from at 100, a marker of 24 characters and to
    // at 500, the text starts at 124 and is 376 long. Both positions are asserted first because
    // npos would make this arithmetic meaningless.
    EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), content_columns::Reference())
        << "docs/content.md is out of date: put the output of `velmora-content columns` between its markers";
}

TEST(ContentDocs, TheToolPrintsTheColumnList) {
    FILE* pipe = popen((std::string("'") + VELMORA_CONTENT_TOOL + "' columns").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // The raw wait status is 0 only for a normal exit with code 0, so it needs no decoding here.
    // stderr is not captured, which leaves output with the list alone.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output, content_columns::Reference());
}

TEST(ContentDocs, ExampleMissionPassesTheCheck) {
    testing_support::TempDir dir;
    const fs::path assets = dir / "assets";
    // The example is added to a copy, so the shipped tables stay as they are.
    fs::copy(Source / "assets", assets, fs::copy_options::recursive);
    const auto blocks = Blocks(Doc());
    // Keeps the test from passing with nothing added if the page's fences stop matching the
    // pattern.
    ASSERT_GE(blocks.size(), 9u);
    for (const CsvBlock& block : blocks) {
        const fs::path file = assets / block.path;
        // The file is read afresh for each block, so two blocks for the same table add up instead
        // of the second undoing the first.
        std::string text = testing_support::ReadText(file);
        ASSERT_FALSE(text.empty()) << block.path;
        EXPECT_EQ(block.header, FirstLine(text)) << block.path << ": the example's header differs from the table's";
        // Without this, the first example row would be glued to the table's last row. back()
        // relies on the text being non-empty, as asserted above.
        if (text.back() != '\n') text += '\n';
        // Opening the stream empties the file, so the old text is written back before the new
        // rows. The temporary stream closes at the end of the statement, and the next read sees
        // the full file.
        std::ofstream(file, std::ios::binary) << text << block.rows;
    }
    const CheckReport report = CheckAssets(assets);
    EXPECT_EQ(report.Errors(), 0u);
    // Errors are already ruled out, so this catches warnings that mention the example mission.
    // Warnings about other content are let through.
    for (const ContentProblem& problem : report.problems) {
        EXPECT_EQ(problem.message.find("k1m4"), std::string::npos) << FormatProblem(problem);
    }
    // Counting against the shipped folder instead of fixed totals keeps the test valid as content
    // grows; only the example's own size, one mission and ten cards, is fixed.
    const CheckReport shipped = CheckAssets(Source / "assets");
    EXPECT_EQ(report.missions, shipped.missions + 1);
    EXPECT_EQ(report.cards, shipped.cards + 10);
}

// A table without a required column does not parse; one without an optional
// column does. The header cell is renamed, which the parser reads as absent.
TEST(ContentDocs, RequiredColumnsAreTheOnesTheParserNeeds) {
    const fs::path tables = Source / "assets/Content/Tables";
    auto read = [&](const char* name) { return testing_support::ReadText(tables / (std::string(name) + ".csv")); };
    // Pairs a column list with the one text whose header is changed. For cards that is index 1,
    // cards_plot; the other two card tables stay intact.
    struct Table {
        const ContentTableKind& kind;
        int index;  // in the order of ContentSource::FromTexts
    };
    const Table cases[] = {{content_columns::Cards(), 1},
                           {content_columns::Missions(), 3},
                           {content_columns::Kingdoms(), 4},
                           {content_columns::Characters(), 5}};
    for (const Table& table : cases) {
        for (const ContentColumn& column : table.kind.columns) {
            // Built anew for every column, so that only one column is missing at a time.
            std::string texts[6] = {read("cards_content"), read("cards_plot"), read("cards_advertising"),
                                    read("missions"),      read("kingdoms"),   read("characters")};
            std::string& text = texts[table.index];
            const std::string header = FirstLine(text);
            // The groups around the name make it match a whole cell: for "id", the header
            // "a,id,mid" becomes "a,zz_unknown,mid". Renaming rather than deleting keeps as many
            // header cells as there are row cells, so no value shifts to another column.
            const std::string renamed =
                std::regex_replace(header, std::regex("(^|,)" + std::string(column.name) + "(,|$)"), "$1zz_unknown$2");
            // If the table had no such column, nothing would be removed and an optional column
            // would pass without being tested.
            ASSERT_NE(renamed, header) << column.name;
            text.replace(0, header.size(), renamed);
            ContentSource source = ContentSource::FromTexts(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
            // Only these reads are expected to throw. FromTexts runs outside, so an exception
            // there fails the test even for a required column.
            auto parse = [&] {
                (void)source.Cards();
                (void)source.Missions();
                (void)source.Kingdoms();
                (void)source.Characters();
            };
            if (column.required) {
                EXPECT_ANY_THROW(parse()) << table.kind.kind << " table without " << column.name;
            } else {
                EXPECT_NO_THROW(parse()) << table.kind.kind << " table without " << column.name;
            }
        }
    }
}

// Covers a dropped letter, wrong case and two swapped letters. The answer uses the spelling from
// the column list, and an empty string means that nothing is close enough to suggest.
TEST(ContentDocs, NearestColumnCatchesTypos) {
    const auto& cards = content_columns::Cards();
    EXPECT_EQ(content_columns::Nearest(cards, "leftMony"), "leftMoney");
    EXPECT_EQ(content_columns::Nearest(cards, "LEFTMONEY"), "leftMoney");
    EXPECT_EQ(content_columns::Nearest(cards, "rigthRedirect"), "rightRedirect");
    EXPECT_EQ(content_columns::Nearest(cards, "colour"), "");
    EXPECT_EQ(content_columns::Nearest(content_columns::Missions(), "bonusDeckId"), "BonusDeckID");
}
