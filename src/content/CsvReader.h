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

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Compat.h"

namespace velmora {

// One cell: a 32-bit integer, a 32-bit float or text. Text is viewed, not
// copied: a cell given out by a row of a table read by CSVReader views the
// table's own text, which every row of the table keeps alive; a value made by
// hand must view text that outlives it (a literal). Building one from a
// temporary std::string is refused for that reason.
class CsvValue {
public:
    enum class Kind : std::uint8_t { Integer, Float, Text };

    CsvValue() = default;  // empty text
    CsvValue(std::int32_t integer) : _kind(Kind::Integer) { _value.integer = integer; }
    CsvValue(float number) : _kind(Kind::Float) { _value.real = number; }
    // A text of 4 GiB or more is refused (std::length_error): a value keeps a
    // 32-bit length.
    CsvValue(std::string_view text) : _size(static_cast<std::uint32_t>(text.size())) {
        if (text.size() > 0xFFFFFFFFu) ThrowTooLong();
        _value.text = text.data();
    }
    CsvValue(const char* text) : CsvValue(std::string_view(text)) {}
    CsvValue(std::string&&) = delete;
    CsvValue(std::nullptr_t) = delete;  // no text (and no comparing a looked-up cell with a null pointer)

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

// How a table keeps a cell: eight bytes, half a CsvValue, with text as an
// offset into the table's text (which is why a text is below 4 GiB). Rows give
// cells out as CsvValue.
struct CsvCell {
    // Kinds in the low two bits of tag: CsvValue::Kind, or LongText for a text
    // of 1 GiB or more, whose word indexes CsvStorage::longTexts.
    static constexpr std::uint32_t LongText = 3;
    static constexpr std::uint32_t MaxShortText = (std::uint32_t{1} << 30) - 1;

    std::uint32_t word;  // the integer, the float's bits, or the text's offset
    std::uint32_t tag;   // the text's length above the kind
};

// What the rows of one table share: the text their cells view, the column
// names (once per table, viewing the header line) and every row's cells one
// row after another. A cell without its backslashes is rewritten in place in
// the table's text (it only gets shorter), so every cell views that text.
struct CsvStorage {
    std::string text;
    std::vector<std::string_view> names;  // each name once, in the place it first has
    std::unique_ptr<CsvCell[]> cells;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> longTexts;  // offset and length

    CsvValue Value(std::size_t cell) const {
        const CsvCell c = cells[cell];
        switch (c.tag & 3) {
            case static_cast<std::uint32_t>(CsvValue::Kind::Integer):
                return CsvValue(engine::compat::BitCast<std::int32_t>(c.word));
            case static_cast<std::uint32_t>(CsvValue::Kind::Float):
                return CsvValue(engine::compat::BitCast<float>(c.word));
            case static_cast<std::uint32_t>(CsvValue::Kind::Text):
                return CsvValue(std::string_view(text.data() + c.word, c.tag >> 2));
            default:
                return CsvValue(std::string_view(text.data() + longTexts[c.word].first, longTexts[c.word].second));
        }
    }
};

// One row: an insertion-ordered map from column name to cell, read only. It
// keeps its table's storage alive, so a row stays valid on its own (copied out
// of its table, or after the table is gone); copying one is cheap. Cells are
// given out by value; the text of one stays valid as long as a row of its
// table does.
class CsvRow {
public:
    using value_type = std::pair<std::string_view, CsvValue>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CsvRow::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = void;

        const_iterator() = default;
        value_type operator*() const { return {*_name, _storage->Value(_cell)}; }
        const_iterator& operator++() {
            ++_name;
            ++_cell;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const {
            return _storage == other._storage && _cell == other._cell;
        }

    private:
        friend class CsvRow;
        const_iterator(const CsvStorage* storage, const std::string_view* name, std::size_t cell)
            : _storage(storage), _name(name), _cell(cell) {}
        const CsvStorage* _storage = nullptr;
        const std::string_view* _name = nullptr;
        std::size_t _cell = 0;
    };

    CsvRow() = default;

    // The cell of a column, or none when the row has no such column.
    std::optional<CsvValue> TryGet(std::string_view key) const;
    bool contains(std::string_view key) const { return Find(key) != kMissing; }
    // The cell of a column; std::out_of_range when the row has none.
    CsvValue at(std::string_view key) const;

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const_iterator begin() const;
    const_iterator end() const;

private:
    friend class CSVReader;
    static constexpr std::size_t kMissing = ~std::size_t{0};
    // The column's place in the row, or kMissing.
    std::size_t Find(std::string_view key) const;

    std::shared_ptr<const CsvStorage> _storage;
    std::size_t _begin = 0;  // of its cells in the storage
    std::uint32_t _size = 0;
};

using CsvTable = std::vector<CsvRow>;

// Splits one line (no line breaks in it) into cells. Cells view the line (an
// empty one may view nothing) and do not overlap: the reader rewrites a cell
// that loses backslashes in place.
using CsvLineSplitter = void (*)(std::string_view line, std::vector<std::string_view>& cells);

class CSVReader {
public:
    static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
    static constexpr std::string_view SPLIT_RE = R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re";
    static constexpr std::string_view TRIM_CHARS = "\"";

    // Never fails on a text below 4 GiB: any such text gives a table (perhaps
    // empty); a longer one with a line break is refused (std::length_error), as
    // cells keep 32-bit offsets into it. The table keeps a copy of the text;
    // given a std::string to own, it keeps that one instead.
    static CsvTable Read(std::string_view text);
    static CsvTable Read(std::string&& text);
    static CsvTable Read(const char* text) { return Read(std::string_view(text)); }
    // The same rules with another comma splitter (the regular-expression
    // reference in tests and benchmarks). Given SplitLine or SplitLinePortable,
    // the reader does not call it line by line but reads the whole text in
    // blocks of 64 bytes the same way, with the same result.
    static CsvTable Read(std::string_view text, CsvLineSplitter split);
    static CsvTable Read(std::string&& text, CsvLineSplitter split);

    // The SPLIT_RE comma rule in one pass from the end of the line, tracking the
    // parity of the quotes seen so far. Replaces cells.
    static void SplitLine(std::string_view line, std::vector<std::string_view>& cells);
    // The same without the SSE2 blocks, eight bytes at a time: what machines
    // without SSE2 run, kept callable so it is tested everywhere.
    static void SplitLinePortable(std::string_view line, std::vector<std::string_view>& cells);
    // The lines of a text at every LINE_SPLIT_RE separator (a text without one
    // is a single line; a separator at the end gives a last, empty line).
    static std::vector<std::string_view> SplitLines(std::string_view text);

private:
    class TableWriter;  // the rows of one table, as they are read
};

// A cell as text: integers in decimal, floats in their shortest form, text as is.
std::string ToText(const CsvValue& value);
// The row as one compact JSON object, columns in header order, numbers as JSON
// numbers and text as strings: how error messages show a row.
std::string ToJson(const CsvRow& row);
// The same appended to out.
void AppendJson(std::string& out, const CsvRow& row);

}  // namespace velmora
