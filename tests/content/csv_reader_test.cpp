/*
 * Checks the table reader on hand-written cases and on random text. The random tests use a slow
 * regular expression as the reference: each line splitter must cut lines exactly as it does, alone
 * and inside a whole read. Tables are compared as JSON text, which makes both the order of columns
 * and the kind of each value visible. Further tests cover who keeps the text alive after a read
 * and what happens with bytes that are not valid text.
 */
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "content/CsvReader.h"
#include "content/CsvRegexReference.h"
#include "support/TestNames.h"

namespace velmora {
namespace {

// A number is rendered bare and a text in quotes, so 7 and "7" differ here and a cell read as the
// wrong kind is noticed.
std::string TableJson(const CsvTable& table) {
    std::string out = "[";
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i) out += ',';
        out += ToJson(table[i]);
    }
    return out + "]";
}

struct ReadCase {
    const char* name;
    std::string text;
    std::string rows;  // the expected table, as the rows render in error messages
};
// The test library calls this when it prints a parameter, so a failure shows the name of the case
// and not the raw text.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class CsvReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReadCases, ReadsRows) {
    const auto& c = GetParam();
    EXPECT_EQ(TableJson(CSVReader::Read(c.text)), c.rows);
    // The expected rows are checked against the reference as well, so a case can't pin something
    // the regular expression doesn't do.
    EXPECT_EQ(TableJson(CSVReader::Read(c.text, SplitLineByRegex)), c.rows) << "differs from the regex rule";
}

INSTANTIATE_TEST_SUITE_P(
    Csv, CsvReadCases,
    ::testing::Values(
        ReadCase{"empty", "", "[]"}, ReadCase{"header_only", "a,b", "[]"},
        ReadCase{"trailing_break_adds_no_row", "a,b\n1,x\n", R"([{"a":1,"b":"x"}])"},
        ReadCase{"every_line_break", "a\r\n1\n\r2\n3\r4", R"([{"a":1},{"a":2},{"a":3},{"a":4}])"},
        ReadCase{"cr_cr_lf_is_two_breaks", "a\r\r\nx\r\ny", R"([{"a":"x"},{"a":"y"}])"},
        ReadCase{"empty_first_cell_skips_line", "a,b\n,5\nx,6", R"([{"a":"x","b":6}])"},
        ReadCase{"quoted_empty_first_cell_is_kept", "a,b\n\"\",5", R"([{"a":"","b":5}])"},
        ReadCase{"extra_cells_dropped", "a,b\n1,2,3", R"([{"a":1,"b":2}])"},
        ReadCase{"short_line_has_leading_columns", "a,b,c\n1,2", R"([{"a":1,"b":2}])"},
        ReadCase{"quoted_comma", "a,b\n\"x, y\",z", R"([{"a":"x, y","b":"z"}])"},
        ReadCase{"backslash_removed", "a\na\\b", R"([{"a":"ab"}])"},
        ReadCase{"quotes_trimmed_then_backslashes", "a\n\\\"x\"", R"([{"a":"\"x"}])"},
        ReadCase{"doubled_inner_quotes_stay", "a\n\"say \"\"hi\"\"\"", R"([{"a":"say \"\"hi"}])"},
        ReadCase{"negative_integer", "a\n-3", R"([{"a":-3}])"},
        ReadCase{"plus_and_leading_zeros_lost", "a,b\n+7,007", R"([{"a":7,"b":7}])"},
        ReadCase{"space_around_number_goes", "a,b\n 5 ,\" 6\"", R"([{"a":5,"b":6}])"},
        ReadCase{"space_around_text_stays", "a\n x ", R"([{"a":" x "}])"},
        ReadCase{"int_overflow_is_float", "a,b\n2147483647,2147483648", R"([{"a":2147483647,"b":2147483648}])"},
        ReadCase{"int_min", "a\n-2147483648", R"([{"a":-2147483648}])"},
        ReadCase{"short_numbers_and_near_misses", "a,b,c,d,e,f\nx,123456789,-123456789,-,-0,1-2",
                 R"([{"a":"x","b":123456789,"c":-123456789,"d":"-","e":0,"f":"1-2"}])"},
        ReadCase{"floats", "a,b,c\n1.5,-.25,1e3x", R"([{"a":1.5,"b":-0.25,"c":"1e3x"}])"},
        ReadCase{"no_nan_or_infinity", "a,b,c\nnan,inf,-Infinity", R"([{"a":"nan","b":"inf","c":"-Infinity"}])"},
        ReadCase{"header_cells_not_unquoted", "\"a\", b\n1,2", R"([{"\"a\"":1," b":2}])"},
        ReadCase{"repeated_column_keeps_place_and_later_value", "a,b,a\n1,2,3\n4,5",
                 R"([{"a":3,"b":2},{"a":4,"b":5}])"},
        ReadCase{"odd_quotes_glue_cells", "a,b,c\nx,y\"z,w", R"([{"a":"x,y\"z","b":"w"}])"},
        ReadCase{"cyrillic_text", "a\n\"Проснись, повелитель!\"", R"([{"a":"Проснись, повелитель!"}])"}),
    testing_support::CaseName{});

// A text cell views its text, so it must not be built from a temporary string.
static_assert(!std::is_constructible_v<CsvValue, std::string&&>);
// A pointer to characters is still accepted, so a value can be made from a string literal, which
// lives as long as the program.
static_assert(std::is_constructible_v<CsvValue, const char*>);

// The row is copied out and the table destroyed at the end of the block, so the row must share
// ownership of names and cells. The column name is long so that it won't fit in the small buffer
// many string types keep inside themselves, where a dangling view might go unnoticed.
TEST(CsvReader, RowOutlivesItsTable) {
    CsvRow row;
    {
        CsvTable table = CSVReader::Read("longColumnNameThatIsNotShort,b\nvalue,2");
        row = table.at(0);
    }
    ASSERT_TRUE(row.TryGet("longColumnNameThatIsNotShort"));
    EXPECT_EQ(ToJson(row), R"({"longColumnNameThatIsNotShort":"value","b":2})");
}

TEST(CsvReader, RowJsonEscapesAndSurvivesBrokenText) {
    // The bytes FF and FE can't occur in UTF-8. Each is replaced by the mark U+FFFD, written EF BF
    // BD below, instead of making the conversion throw, so an error message can still show such a
    // row.
    CsvRow row = CSVReader::Read(std::string("a,b\n\"tab\there\",\xff\xfe")).at(0);
    EXPECT_EQ(ToJson(row), "{\"a\":\"tab\\there\",\"b\":\"\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

// The comma rule must give exactly what SPLIT_RE gives, on any line: short
// ones, and long ones whose quotes and commas fall on both sides of the 8-,
// 16- and 64-byte blocks, through the SSE2 blocks and through the portable path.
struct SplitterCase {
    const char* name;
    // The function under test, with the same signature as SplitLineByRegex, so either can be
    // passed to Read.
    CsvLineSplitter split;
};
void PrintTo(const SplitterCase& c, std::ostream* out) {
    *out << c.name;
}

class CsvSplit : public ::testing::TestWithParam<SplitterCase> {};

TEST_P(CsvSplit, AgreesWithTheRegexOnRandomLines) {
    // The seed is fixed, so a failing line turns up again on the next run with the same library.
    std::mt19937 random(20240601);
    // Six of the ten characters are quotes or commas, so short lines are full of cuts, quoted
    // commas and unpaired quotes.
    const std::string alphabet = "\"\"\",,,\\ ab";
    // Mostly plain bytes, so that long lines have runs of blocks with nothing to cut.
    const std::string sparse = "\",abcdefghijklmnopqrstuvwxyz";
    // Both vectors are reused from round to round, so a splitter has to replace the old contents
    // and not add to them. The pieces are views into the line, so they are compared before it goes
    // out of scope.
    std::vector<std::string_view> fast, reference;
    for (int i = 0; i < 30000; ++i) {
        // A third of the rounds use lines of 17 to 90 characters, longer than one 16-byte block,
        // and half of those draw from the sparse letters. The others stay between 0 and 24.
        const bool longLine = i % 3 == 0;
        const std::string& letters = longLine && i % 2 == 0 ? sparse : alphabet;
        std::string line(std::uniform_int_distribution<int>(longLine ? 17 : 0, longLine ? 90 : 24)(random), ' ');
        for (char& c : line) c = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
        GetParam().split(line, fast);
        SplitLineByRegex(line, reference);
        ASSERT_EQ(fast, reference) << "line: " << line;
    }
}

TEST_P(CsvSplit, WholeTablesAgreeWithTheRegexReader) {
    std::mt19937 random(7);
    // Line breaks are part of the alphabet, so this also covers empty lines, mixed breaks and rows
    // that are too short or too long. Digits, signs and points make some cells numbers.
    const std::string alphabet = "\"\",,\\ a1-.\n\r";
    for (int i = 0; i < 2000; ++i) {
        std::string text(std::uniform_int_distribution<int>(0, i % 4 == 0 ? 200 : 80)(random), ' ');
        for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        ASSERT_EQ(TableJson(CSVReader::Read(text, GetParam().split)),
                  TableJson(CSVReader::Read(text, SplitLineByRegex)))
            << text;
    }
}

// Long lines, so that cells, quotes, backslashes and two-byte line breaks fall
// on both sides of the 64-byte blocks the whole text is read in; a repeated
// column name now and then.
TEST_P(CsvSplit, LongLinesAgreeWithTheRegexReader) {
    std::mt19937 random(11);
    const std::string alphabet = "\",,,,\\ abcdefgh0123456789-.+";
    const char* breaks[] = {"\n", "\r\n", "\n\r", "\r"};
    for (int i = 0; i < 400; ++i) {
        // One table in five repeats the column a, so the rule that the later value wins is tried
        // on long lines too.
        std::string text = i % 5 == 0 ? "a,b,a,c" : "a,b,c,d,e,f,g";
        const int lines = std::uniform_int_distribution<int>(1, 12)(random);
        for (int l = 0; l < lines; ++l) {
            // One table in seven mixes the kinds of line break, and the others use a plain one.
            // The two-byte kinds matter because such a pair can be split between two blocks.
            text += breaks[i % 7 == 0 ? random() % 4 : 0];
            // Mostly quote-free lines, some with a stray quote or a backslash.
            const int length = std::uniform_int_distribution<int>(0, 300)(random);
            const bool plain = random() % 3 != 0;
            for (int k = 0; k < length; ++k) {
                char c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
                // In a plain line a quote or backslash is turned into x seven times out of eight.
                // Many lines then have none at all, while a few have a single one far from the
                // start.
                if (plain && (c == '"' || c == '\\') && random() % 8 != 0) c = 'x';
                text += c;
            }
        }
        ASSERT_EQ(TableJson(CSVReader::Read(text, GetParam().split)),
                  TableJson(CSVReader::Read(text, SplitLineByRegex)))
            << text;
    }
}

// Runs each test above once for each splitter, so the portable path is tried even on machines that
// would use the block version.
INSTANTIATE_TEST_SUITE_P(Splitters, CsvSplit,
                         ::testing::Values(SplitterCase{"blocks", &CSVReader::SplitLine},
                                           SplitterCase{"portable", &CSVReader::SplitLinePortable}),
                         testing_support::CaseName{});

TEST(CsvReader, OwnedAndViewedTextsReadTheSame) {
    const std::string text = "id,a,id\nx,\"q,\\1\",2\r\ny,3\n";
    // This table may point into the text, so the text has to outlive it. The next line hands over
    // a string of its own instead, and the results must be equal.
    CsvTable viewed = CSVReader::Read(std::string_view(text));
    CsvTable owned = CSVReader::Read(std::string(text));
    EXPECT_EQ(TableJson(viewed), R"([{"id":2,"a":"q,1"},{"id":"y","a":3}])");
    EXPECT_EQ(TableJson(owned), TableJson(viewed));
    // Copies share the table's storage and stay readable on their own.
    CsvRow second = owned.at(1);
    owned.clear();
    ASSERT_TRUE(second.TryGet("a"));
    EXPECT_EQ(second.TryGet("a")->Integer(), 3);
    EXPECT_EQ(second.size(), 2u);
    EXPECT_FALSE(second.TryGet("b"));
    EXPECT_THROW((void)second.at("b"), std::out_of_range);
    // A default row has no table behind it and must still answer such questions.
    EXPECT_TRUE(CsvRow().empty());
    EXPECT_FALSE(CsvRow().TryGet("a"));
}

// Nothing is compared here: the test asks that reading and rendering come to an end without an
// exception or a crash. The bytes run over the full range from 0 to 255, including zero bytes and
// broken UTF-8.
TEST(CsvReader, SurvivesArbitraryBytes) {
    std::mt19937 random(99);
    for (int i = 0; i < 2000; ++i) {
        std::string text(std::uniform_int_distribution<int>(0, 300)(random), '\0');
        for (char& c : text) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        CsvTable table = CSVReader::Read(text);
        for (const auto& row : table) (void)ToJson(row);
    }
}

}  // namespace
}  // namespace velmora
