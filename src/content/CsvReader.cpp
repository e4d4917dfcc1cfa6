#include "content/CsvReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/JsonWriter.h"

namespace velmora {
namespace {

static_assert(std::endian::native == std::endian::little, "the comma scan reads words as little-endian");

// White space as number parsing allows it around a number.
constexpr bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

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

std::string_view TrimQuotes(std::string_view cell) {
    std::size_t begin = 0;
    std::size_t end = cell.size();
    while (begin < end && cell[begin] == '"') ++begin;
    while (end > begin && cell[end - 1] == '"') --end;
    return cell.substr(begin, end - begin);
}

// Bytes a number can start with (after optional white space).
constexpr std::array<bool, 256> kNumberStart = [] {
    std::array<bool, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (char c : {'+', '-', '.', ' ', '\t', '\n', '\v', '\f', '\r'}) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

CsvValue ClassifyNumber(std::string_view text) {
    std::int32_t integer;
    if (TryParseInt(text, integer)) return integer;
    float number;
    if (TryParseFloat(text, number)) return number;
    return CsvValue(text);
}

// A cell that can start a number.
inline CsvValue ClassifyNumberStart(std::string_view text) {
    // Most numbers are a few digits, perhaps after a minus: read those here.
    if (text.size() <= 9) {
        const bool negative = text.front() == '-';
        std::int32_t value = 0;
        std::size_t i = negative ? 1 : 0;
        for (; i < text.size(); ++i) {
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            if (digit > 9) break;
            value = value * 10 + static_cast<std::int32_t>(digit);
        }
        if (i == text.size() && i > (negative ? 1u : 0u)) return negative ? -value : value;
    }
    return ClassifyNumber(text);
}

// Most cells are empty or words; only a cell that can start a number is tried as one.
inline CsvValue Classify(std::string_view text) {
    if (text.empty() || !kNumberStart[static_cast<unsigned char>(text.front())]) return CsvValue(text);
    return ClassifyNumberStart(text);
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
            cached =
                hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - _text.data()) : std::string_view::npos;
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

// One bit per byte of the little-endian word (bit k: byte k) that equals c.
unsigned ByteMask(std::uint64_t word, char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
    // High bit of each byte set exactly where x has a zero byte (no carries between bytes).
    std::uint64_t zero = ~(((x & low7) + low7) | x | low7);
    return static_cast<unsigned>(((zero >> 7) * 0x0102040810204080ULL) >> 56);
}

// Bit k: the parity of the quote bits at k and above (a suffix XOR).
unsigned SuffixParity(unsigned quotes, int width) {
    unsigned after = quotes;
    for (int shift = 1; shift < width; shift <<= 1) after ^= after >> shift;
    return after;
}

void AppendFloat(std::string& out, float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;  // the buffer is large enough for any float
    out.append(buffer, end);
}

void AppendInteger(std::string& out, std::int32_t value) {
    char buffer[16];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    out.append(buffer, end);
}

// Walking back from the end, 'odd' says whether the part of the line after the
// current position holds an odd number of quotes; a comma separates cells when
// it does not. Blocks of bytes are taken at a time: one mask of quotes and one
// of commas, the quote parity as a suffix XOR of its mask. The cells come last
// first; the result says whether the line holds a backslash.
template <bool UseSse2>
bool SplitLineReversed(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    bool backslash = false;
    const char* data = line.data();
    std::size_t end = line.size();
    std::size_t i = line.size();
    bool odd = false;
    auto cut = [&](std::size_t comma) {
        cells.push_back(std::string_view(data + comma + 1, end - comma - 1));
        end = comma;
    };
    // Cuts at the commas of a block's mask (bit k: byte base + k), last first.
    auto splitAt = [&](unsigned split, std::size_t base) {
        while (split != 0) {
            unsigned k = static_cast<unsigned>(std::bit_width(split)) - 1;
            cut(base + k);
            split &= ~(1u << k);
        }
    };
    // One block of masks (bit k: byte base + k) whose bits from 'low' up are
    // bytes still to take.
    auto take = [&](unsigned quotes, unsigned commas, std::size_t base, unsigned low, int width) {
        const unsigned all = ((1u << width) - 1) & ~((1u << low) - 1);
        quotes &= all;
        commas &= all;
        if (quotes == 0) {
            if (!odd) splitAt(commas, base);
            return;
        }
        unsigned after = SuffixParity(quotes, width);
        if (odd) after ^= all;
        splitAt(commas & ~after & all, base);
        odd = ((after >> low) & 1u) != 0;
    };
#if defined(__SSE2__)
    // Sixteen bytes at a time where SSE2 is there (every x86-64); the first
    // block, taken from the end, overlaps the next one and keeps only its own bytes.
    if constexpr (UseSse2) {
        if (i >= 16) {
            const unsigned low = static_cast<unsigned>((16 - i % 16) % 16);
            do {
                __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 16));
                unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('"'))));
                unsigned commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(','))));
                unsigned slashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))));
                const unsigned from = i == line.size() ? low : 0;
                backslash |= (slashes >> from) != 0;
                if ((quotes | commas) >> from) take(quotes, commas, i - 16, from, 16);
                i -= 16 - from;
            } while (i >= 16);
        }
    }
#endif
    if (i >= 8) {
        const unsigned low = static_cast<unsigned>((8 - i % 8) % 8);
        const std::size_t start = i;
        do {
            std::uint64_t word;
            std::memcpy(&word, data + i - 8, 8);
            unsigned quotes = ByteMask(word, '"');
            unsigned commas = ByteMask(word, ',');
            const unsigned from = i == start ? low : 0;
            backslash |= (ByteMask(word, '\\') >> from) != 0;
            if ((quotes | commas) >> from) take(quotes, commas, i - 8, from, 8);
            i -= 8 - from;
        } while (i >= 8);
    }
    for (; i > 0; --i) {
        char c = data[i - 1];
        backslash |= c == '\\';
        if (c == '"') {
            odd = !odd;
        } else if (c == ',' && !odd) {
            cut(i - 1);
        }
    }
    cells.push_back(std::string_view(data, end));
    return backslash;
}

// How many bytes of text equal c: per byte lane counters in blocks of sixteen,
// summed before they can overflow (std::count widens every byte to 64 bits).
std::size_t CountByte(std::string_view text, char c) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(c);
    while (i + 16 <= text.size()) {
        __m128i lanes = _mm_setzero_si128();
        const std::size_t stop = std::min(text.size() - 15, i + 255 * 16);
        for (; i < stop; i += 16) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, needle));
        }
        __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < text.size(); ++i) count += text[i] == c;
    return count;
}

// Rows at most: one per line break ("\r" counts where a text has no "\n").
std::size_t RowBound(std::string_view text) {
    std::size_t breaks = CountByte(text, '\n');
    if (breaks == 0) breaks = CountByte(text, '\r');
    return breaks;
}

}  // namespace

void CSVReader::SplitLine(std::string_view line, std::vector<std::string_view>& cells) {
    SplitLineReversed<true>(line, cells);
    std::reverse(cells.begin(), cells.end());
}

void CSVReader::SplitLinePortable(std::string_view line, std::vector<std::string_view>& cells) {
    SplitLineReversed<false>(line, cells);
    std::reverse(cells.begin(), cells.end());
}

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineCursor cursor(text);
    std::string_view line;
    while (cursor.Next(line)) lines.push_back(line);
    return lines;
}

CsvTable CSVReader::Read(std::string_view text) {
    return Read(text, &CSVReader::SplitLine);
}
CsvTable CSVReader::Read(std::string&& text) {
    return Read(std::move(text), &CSVReader::SplitLine);
}

CsvTable CSVReader::Read(std::string_view text, CsvLineSplitter split) {
    // One line or none: at most a header, so no rows (and nothing to copy).
    if (!LineCursor(text).HasSeparator()) return {};
    return Read(std::string(text), split);
}

// The rows of a text, its lines cut into cells by split(line, cells), which
// says whether the line holds a backslash and gives the cells in line order,
// or last first when Reversed.
template <bool Reversed, class Split>
CsvTable CSVReader::ReadRows(std::string&& source, Split split) {
    CsvTable table;
    // One line or none: at most a header, so no rows.
    if (!LineCursor(source).HasSeparator()) return table;
    auto storage = std::make_shared<CsvStorage>();
    storage->text = std::move(source);
    const std::string_view text = storage->text;
    LineCursor cursor(text);

    std::vector<std::string_view> cells;
    std::string_view line;
    cursor.Next(line);
    split(line, cells);
    if constexpr (Reversed) std::reverse(cells.begin(), cells.end());

    // A repeated column name keeps its first place and the later column's
    // value: column j fills the cell of the name's first place.
    std::vector<std::string_view>& names = storage->names;
    std::vector<std::uint32_t> place(cells.size());
    bool repeats = false;
    for (std::size_t j = 0; j < cells.size(); ++j) {
        auto known = std::find(names.begin(), names.end(), cells[j]);
        place[j] = static_cast<std::uint32_t>(known - names.begin());
        if (known == names.end()) {
            names.push_back(cells[j]);
        } else {
            repeats = true;
        }
    }
    const std::size_t columns = cells.size();

    // Reserving spares the table and the cells their regrowth copies: a row
    // per line break at most, a cell per column of a row at most.
    const std::size_t rows = RowBound(text);
    table.reserve(rows);
    std::vector<CsvValue>& values = storage->cells;
    values.reserve(std::min(rows * names.size(), text.size() + rows));

    while (cursor.Next(line)) {
        const bool backslashes = split(line, cells);
        const std::size_t last = cells.size() - 1;
        if ((Reversed ? cells[last] : cells[0]).empty()) continue;
        const std::size_t count = std::min(columns, cells.size());
        const std::size_t begin = values.size();
        // Places of the first occurrences grow one by one, so the row has the
        // names up to the largest place reached.
        std::size_t size = count;
        if (repeats) {
            size = 0;
            for (std::size_t j = 0; j < count; ++j) size = std::max<std::size_t>(size, place[j] + 1);
            values.resize(begin + size);
        }
        for (std::size_t j = 0; j < count; ++j) {
            std::string_view cell = cells[Reversed ? last - j : j];
            if (!cell.empty() && (cell.front() == '"' || cell.back() == '"')) cell = TrimQuotes(cell);
            if (backslashes && std::memchr(cell.data(), '\\', cell.size()) != nullptr) {
                std::string& edited = storage->edited.emplace_back();
                edited.reserve(cell.size());
                for (char c : cell) {
                    if (c != '\\') edited.push_back(c);
                }
                cell = edited;
            }
            if (repeats) {
                values[begin + place[j]] = Classify(cell);
            } else {
                values.push_back(Classify(cell));
            }
        }
        CsvRow& row = table.emplace_back();
        row._storage = storage;
        row._begin = begin;
        row._size = static_cast<std::uint32_t>(size);
    }
    return table;
}

CsvTable CSVReader::Read(std::string&& source, CsvLineSplitter split) {
    if (split == &CSVReader::SplitLine) return ReadRows<true>(std::move(source), &SplitLineReversed<true>);
    if (split == &CSVReader::SplitLinePortable) return ReadRows<true>(std::move(source), &SplitLineReversed<false>);
    return ReadRows<false>(std::move(source), [split](std::string_view line, std::vector<std::string_view>& cells) {
        split(line, cells);
        return std::memchr(line.data(), '\\', line.size()) != nullptr;
    });
}

const CsvValue* CsvRow::TryGet(std::string_view key) const {
    if (!_storage) return nullptr;
    const std::string_view* names = _storage->names.data();
    for (std::uint32_t i = 0; i < _size; ++i) {
        if (names[i] == key) return &_storage->cells[_begin + i];
    }
    return nullptr;
}

const CsvValue& CsvRow::at(std::string_view key) const {
    if (const CsvValue* value = TryGet(key)) return *value;
    throw std::out_of_range("CsvRow: no column " + std::string(key));
}

CsvRow::const_iterator CsvRow::begin() const {
    if (!_storage) return {};
    return {_storage->names.data(), _storage->cells.data() + _begin};
}

CsvRow::const_iterator CsvRow::end() const {
    if (!_storage) return {};
    return {_storage->names.data() + _size, _storage->cells.data() + _begin + _size};
}

void CsvValue::ThrowTooLong() {
    throw std::length_error("CSV cell of 4 GiB or more");
}

bool CsvValue::operator==(const CsvValue& other) const {
    if (_kind != other._kind) return false;
    switch (_kind) {
        case Kind::Integer:
            return _value.integer == other._value.integer;
        case Kind::Float:
            return _value.real == other._value.real;
        case Kind::Text:
            return Text() == other.Text();
    }
    return false;
}

std::string ToText(const CsvValue& value) {
    std::string out;
    switch (value.kind()) {
        case CsvValue::Kind::Integer:
            AppendInteger(out, value.Integer());
            break;
        case CsvValue::Kind::Float:
            AppendFloat(out, value.Float());
            break;
        case CsvValue::Kind::Text:
            out.assign(value.Text());
            break;
    }
    return out;
}

void AppendJson(std::string& out, const CsvRow& row) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, value] : row) {
        if (!first) out.push_back(',');
        first = false;
        // Replacing invalid UTF-8 keeps an error message about a broken table printable.
        engine::AppendJsonString(out, key);
        out.push_back(':');
        switch (value.kind()) {
            case CsvValue::Kind::Integer:
                AppendInteger(out, value.Integer());
                break;
            case CsvValue::Kind::Float:
                AppendFloat(out, value.Float());
                break;
            case CsvValue::Kind::Text:
                engine::AppendJsonString(out, value.Text());
                break;
        }
    }
    out.push_back('}');
}

std::string ToJson(const CsvRow& row) {
    std::string out;
    AppendJson(out, row);
    return out;
}

}  // namespace velmora
