#include "content/CsvReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

namespace velmora {
namespace {

// White space as number parsing allows it around a number.
constexpr bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimNumberSpace(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsNumberSpace(text[begin])) ++begin;
    while (end > begin && IsNumberSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Optional white space, optional sign, digits only, optional white space.
bool TryParseInt(std::string_view text, std::int32_t& out) {
    text = TrimNumberSpace(text);
    if (text.empty()) return false;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return false;
    // Magnitude allowed: 2^31 for a negative number, 2^31 - 1 otherwise.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
        if (value > limit) return false;
    }
    out = static_cast<std::int32_t>(negative ? -value : value);
    return true;
}

// Optional white space and sign, then decimal digits with an optional point and
// exponent. No infinities, NaN or thousands separators: no table needs them, and
// a card id such as "nan" must stay text.
bool TryParseFloat(std::string_view text, float& out) {
    text = TrimNumberSpace(text);
    if (text.empty()) return false;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !(IsDigit(text[0]) || text[0] == '.')) return false;
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    out = negative ? -value : value;
    return true;
}

CsvValue Classify(std::string_view text) {
    // Most cells are words; only a cell that can start a number is tried as one.
    std::size_t first = 0;
    while (first < text.size() && IsNumberSpace(text[first])) ++first;
    if (first < text.size()) {
        char c = text[first];
        if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
            std::int32_t integer;
            if (TryParseInt(text, integer)) return integer;
            float number;
            if (TryParseFloat(text, number)) return number;
        }
    }
    return std::string(text);
}

// Line separators are found with memchr; each of the two scans is redone only
// once the reader has passed its last find.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : _text(text) {}

    // The next line; false once the text is used up. The last line is what
    // follows the last separator, and may be empty.
    bool Next(std::string_view& line) {
        if (_done) return false;
        std::size_t lf = Find(_nextLf, '\n');
        std::size_t cr = Find(_nextCr, '\r');
        std::size_t brk = std::min(lf, cr);
        if (brk == std::string_view::npos) {
            line = _text.substr(_pos);
            _done = true;
            return true;
        }
        line = _text.substr(_pos, brk - _pos);
        char c = _text[brk];
        std::size_t width = 1;
        if (brk + 1 < _text.size()) {
            char d = _text[brk + 1];
            if ((c == '\r' && d == '\n') || (c == '\n' && d == '\r')) width = 2;
        }
        _pos = brk + width;
        return true;
    }

    bool HasSeparator() {
        return Find(_nextLf, '\n') != std::string_view::npos || Find(_nextCr, '\r') != std::string_view::npos;
    }

private:
    std::size_t Find(std::size_t& cached, char c) {
        if (cached == std::string_view::npos) return cached;
        if (cached == kUnknown || cached < _pos) {
            const void* hit = _pos < _text.size() ? std::memchr(_text.data() + _pos, c, _text.size() - _pos) : nullptr;
            cached = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - _text.data()) : std::string_view::npos;
        }
        return cached;
    }

    static constexpr std::size_t kUnknown = std::string_view::npos - 1;
    std::string_view _text;
    std::size_t _pos = 0;
    std::size_t _nextLf = kUnknown;
    std::size_t _nextCr = kUnknown;
    bool _done = false;
};

std::string JsonString(std::string_view text) {
    // Replacing invalid UTF-8 keeps an error message about a broken table printable.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FloatText(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // the buffer is large enough for any float
    return std::string(buffer, end);
}

}  // namespace

void CSVReader::SplitLine(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    // Walking back from the end, 'odd' says whether the part of the line after
    // the current position holds an odd number of quotes.
    bool odd = false;
    std::size_t end = line.size();
    for (std::size_t i = line.size(); i-- > 0;) {
        char c = line[i];
        if (c == '"') {
            odd = !odd;
        } else if (c == ',' && !odd) {
            cells.push_back(line.substr(i + 1, end - i - 1));
            end = i;
        }
    }
    cells.push_back(line.substr(0, end));
    std::reverse(cells.begin(), cells.end());
}

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line)) lines.push_back(line);
    return lines;
}

CsvValue CSVReader::ParseCell(std::string_view raw) {
    std::size_t begin = 0;
    std::size_t end = raw.size();
    while (begin < end && raw[begin] == '"') ++begin;
    while (end > begin && raw[end - 1] == '"') --end;
    std::string_view cell = raw.substr(begin, end - begin);
    if (std::memchr(cell.data(), '\\', cell.size()) == nullptr) return Classify(cell);
    std::string text;
    text.reserve(cell.size());
    for (char c : cell) {
        if (c != '\\') text.push_back(c);
    }
    CsvValue value = Classify(text);
    return value;
}

CsvTable CSVReader::Read(std::string_view text) { return Read(text, &CSVReader::SplitLine); }

CsvTable CSVReader::Read(std::string_view text, CsvLineSplitter split) {
    CsvTable table;
    LineCursor cursor(text);
    // One line or none: at most a header, so no rows.
    if (!cursor.HasSeparator()) return table;

    std::vector<std::string_view> cells;
    std::string_view line;
    cursor.Next(line);
    split(line, cells);
    auto header = std::make_shared<CsvHeader>();
    header->names.assign(cells.begin(), cells.end());
    const auto& names = header->names;
    const std::size_t columns = names.size();

    // A repeated column name keeps its first place and the later column's
    // value; rows of a header without repeats are filled without any search.
    bool repeats = false;
    std::vector<std::string_view> keys(names.begin(), names.end());
    for (std::size_t j = 0; j < columns && !repeats; ++j) {
        repeats = std::find(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(j), keys[j]) !=
                  keys.begin() + static_cast<std::ptrdiff_t>(j);
    }

    while (cursor.Next(line)) {
        split(line, cells);
        if (cells.empty() || cells.front().empty()) continue;
        CsvRow row;
        row._header = header;
        const std::size_t count = std::min(columns, cells.size());
        row.reserve(count);
        for (std::size_t j = 0; j < count; ++j) {
            if (repeats) {
                row.Set(keys[j], ParseCell(cells[j]));
            } else {
                row.AppendNew(keys[j], ParseCell(cells[j]));
            }
        }
        table.push_back(std::move(row));
    }
    return table;
}

std::string ToText(const CsvValue& value) {
    if (auto* integer = std::get_if<std::int32_t>(&value)) return std::to_string(*integer);
    if (auto* number = std::get_if<float>(&value)) return FloatText(*number);
    return std::get<std::string>(value);
}

std::string ToJson(const CsvRow& row) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : row) {
        if (!first) out += ',';
        first = false;
        out += JsonString(key);
        out += ':';
        if (auto* text = std::get_if<std::string>(&value)) {
            out += JsonString(*text);
        } else {
            out += ToText(value);
        }
    }
    out += '}';
    return out;
}

}  // namespace velmora
