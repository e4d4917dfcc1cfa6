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
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/OrderedMap.h"

namespace velmora {

// One cell: a 32-bit integer, a 32-bit float or text. Text is viewed, not
// copied: cells of a table read by CSVReader view the table's own storage, which
// every row keeps alive; a value made by hand must view text that outlives it
// (a literal). Building one from a temporary std::string is refused for that reason.
class CsvValue {
public:
    enum class Kind : std::uint8_t { Integer, Float, Text };

    CsvValue() = default;  // empty text
    CsvValue(std::int32_t integer) : _kind(Kind::Integer) { _value.integer = integer; }
    CsvValue(float number) : _kind(Kind::Float) { _value.real = number; }
    // A text of 4 GiB or more is refused (std::length_error): a cell keeps a
    // 32-bit length, which keeps rows small.
    CsvValue(std::string_view text) : _size(static_cast<std::uint32_t>(text.size())) {
        if (text.size() > 0xFFFFFFFFu) ThrowTooLong();
        _value.text = text.data();
    }
    CsvValue(const char* text) : CsvValue(std::string_view(text)) {}
    CsvValue(std::string&&) = delete;

    Kind kind() const { return _kind; }
    bool IsInteger() const { return _kind == Kind::Integer; }
    bool IsFloat() const { return _kind == Kind::Float; }
    bool IsText() const { return _kind == Kind::Text; }
    // The stored value; 0 or empty for a cell of another kind.
    std::int32_t Integer() const { return IsInteger() ? _value.integer : 0; }
    float Float() const { return IsFloat() ? _value.real : 0.0f; }
    std::string_view Text() const { return IsText() ? std::string_view(_value.text, _size) : std::string_view(); }

    bool operator==(const CsvValue& other) const;

private:
    [[noreturn]] static void ThrowTooLong();

    union {
        const char* text;
        std::int32_t integer;
        float real;
    } _value{""};
    std::uint32_t _size = 0;
    Kind _kind = Kind::Text;
};

// What the rows of one table share: the text their cells view, the column
// names their keys view, and the cells that had to be rewritten (backslashes).
struct CsvStorage {
    std::string text;
    std::vector<std::string> names;
    std::deque<std::string> edited;  // a deque keeps its strings in place as it grows
};

// One row. Its keys and text cells view the storage of its table, which the row
// keeps alive, so a row stays valid on its own (copied out of its table, or
// after the table is gone). Rows built by hand must use keys and texts that
// outlive them (literals).
class CsvRow : public engine::OrderedMap<std::string_view, CsvValue> {
public:
    using OrderedMap::OrderedMap;

private:
    friend class CSVReader;
    std::shared_ptr<const CsvStorage> _storage;
};

using CsvTable = std::vector<CsvRow>;

// Splits one line (no line breaks in it) into cells; cells view the line.
using CsvLineSplitter = void (*)(std::string_view line, std::vector<std::string_view>& cells);

class CSVReader {
public:
    static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr std::string_view SPLIT_RE = R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re";
    static constexpr std::string_view TRIM_CHARS = "\"";

    // Never fails on a text below 4 GiB: any such text gives a table (perhaps empty).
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
};

// A cell as text: integers in decimal, floats in their shortest form, text as is.
std::string ToText(const CsvValue& value);
// The row as one compact JSON object, columns in header order, numbers as JSON
// numbers and text as strings: how error messages show a row.
std::string ToJson(const CsvRow& row);

}  // namespace velmora
