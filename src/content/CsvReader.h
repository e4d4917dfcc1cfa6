#pragma once
// CSV tables of the game's content. CSVReader::Read turns a text into rows; each
// row maps column names (in header order) to a cell that is an integer, a float
// or text, decided once when the text is read.
//
// The rules, kept exactly because every shipped table is written for them:
//   - lines end at "\r\n", "\n\r", "\n" or "\r" (tried in that order);
//   - a comma separates cells only when the rest of the line after it holds an
//     even number of double quotes (SPLIT_RE), so a quoted cell may hold commas;
//   - header cells are column names as they stand (not trimmed, not unquoted);
//   - a line whose first cell is empty is skipped;
//   - a cell loses all leading and trailing quotes, then every backslash;
//   - a cell reading as a 32-bit integer is stored as one (so 007 and +7 both
//     read back as 7), else one reading as a float, else the text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/OrderedMap.h"

namespace velmora {

using CsvValue = std::variant<std::int32_t, float, std::string>;

// The names of a table's columns, shared by all its rows.
struct CsvHeader {
    std::vector<std::string> names;
};

// One row. Its keys view the column names of the header, which the row keeps
// alive, so a row stays valid on its own (copied out of its table, or after the
// table is gone). Rows built by hand must use keys that outlive them (literals).
class CsvRow : public engine::OrderedMap<std::string_view, CsvValue> {
public:
    using OrderedMap::OrderedMap;

private:
    friend class CSVReader;
    std::shared_ptr<const CsvHeader> _header;
};

using CsvTable = std::vector<CsvRow>;

// Splits one line (no line breaks in it) into cells; cells view the line.
using CsvLineSplitter = void (*)(std::string_view line, std::vector<std::string_view>& cells);

class CSVReader {
public:
    static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr std::string_view SPLIT_RE = R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re";
    static constexpr std::string_view TRIM_CHARS = "\"";

    // Never fails: any text gives a table (perhaps empty).
    static CsvTable Read(std::string_view text);
    // The same rules with another comma splitter (the regular-expression
    // reference in tests and benchmarks).
    static CsvTable Read(std::string_view text, CsvLineSplitter split);

    // The SPLIT_RE comma rule in one pass from the end of the line, tracking the
    // parity of the quotes seen so far. Replaces cells.
    static void SplitLine(std::string_view line, std::vector<std::string_view>& cells);
    // The lines of a text at every LINE_SPLIT_RE separator (a text without one
    // is a single line; a separator at the end gives a last, empty line).
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // What one raw cell is stored as: quotes trimmed, backslashes removed, typed.
    static CsvValue ParseCell(std::string_view raw);
};

// A cell as text: integers in decimal, floats in their shortest form, text as is.
std::string ToText(const CsvValue& value);
// The row as one compact JSON object, columns in header order, numbers as JSON
// numbers and text as strings: how error messages show a row.
std::string ToJson(const CsvRow& row);

}  // namespace velmora
