#include "content/CsvReader.h"

#include <algorithm>
#include <array>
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

// Line breaks ("\r" counts where a text has no "\n").
std::size_t CountLineBreaks(std::string_view text) {
    std::size_t breaks = CountByte(text, '\n');
    if (breaks == 0) breaks = CountByte(text, '\r');
    return breaks;
}

// Bytes a cell may start with that make it more than a view of its text: a
// quote to trim, or what a number can start with. Line breaks end cells
// instead, so they are left out.
constexpr std::array<bool, 256> kSpecialStart = [] {
    std::array<bool, 256> table = kNumberStart;
    table['\n'] = false;
    table['\r'] = false;
    table['"'] = true;
    return table;
}();

constexpr std::uint32_t kTag(CsvValue::Kind kind) {
    return static_cast<std::uint32_t>(kind);
}

CsvCell IntegerCell(std::int32_t value) {
    return {engine::compat::BitCast<std::uint32_t>(value), kTag(CsvValue::Kind::Integer)};
}

// The masks of one 64-byte block, bit k for byte k.
struct BlockMasks {
    std::uint64_t quotes;
    std::uint64_t commas;
    std::uint64_t breaks;   // "\n" and "\r"
    std::uint64_t slashes;  // backslashes
};

template <bool UseSse2>
[[gnu::always_inline]] inline BlockMasks LoadMasks(const char* data) {
#if defined(__SSE2__)
    if constexpr (UseSse2) {
        const __m128i block[4] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48))};
        auto bits = [](__m128i equal, int part) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(equal))) << (16 * part);
        };
        BlockMasks masks{0, 0, 0, 0};
        __m128i anySlash = _mm_setzero_si128();
        for (int part = 0; part < 4; ++part) {
            const __m128i b = block[part];
            masks.quotes |= bits(_mm_cmpeq_epi8(b, _mm_set1_epi8('"')), part);
            masks.commas |= bits(_mm_cmpeq_epi8(b, _mm_set1_epi8(',')), part);
            masks.breaks |= bits(
                _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\r'))), part);
            anySlash = _mm_or_si128(anySlash, _mm_cmpeq_epi8(b, _mm_set1_epi8('\\')));
        }
        // Backslashes are rare: their exact places only when the block has one.
        if (_mm_movemask_epi8(anySlash) != 0) {
            for (int part = 0; part < 4; ++part)
                masks.slashes |= bits(_mm_cmpeq_epi8(block[part], _mm_set1_epi8('\\')), part);
        }
        return masks;
    }
#endif
    BlockMasks masks{0, 0, 0, 0};
    for (int part = 0; part < 8; ++part) {
        std::uint64_t word;
        std::memcpy(&word, data + 8 * part, 8);
        const int shift = 8 * part;
        masks.quotes |= std::uint64_t{ByteMask(word, '"')} << shift;
        masks.commas |= std::uint64_t{ByteMask(word, ',')} << shift;
        masks.breaks |= std::uint64_t{ByteMask(word, '\n') | ByteMask(word, '\r')} << shift;
        masks.slashes |= std::uint64_t{ByteMask(word, '\\')} << shift;
    }
    return masks;
}

// Bit k: the parity of the bits at k and below (a prefix XOR).
std::uint64_t PrefixParity(std::uint64_t bits) {
    for (int shift = 1; shift < 64; shift <<= 1) bits ^= bits << shift;
    return bits;
}

}  // namespace

// Builds one table: the storage its rows share, the rows, and the typing of
// cells into the storage's eight-byte cells.
class CSVReader::TableWriter {
public:
    // Takes the text over and reads its header; Header() says whether there are rows to read.
    explicit TableWriter(std::string&& source) : _storage(std::make_shared<CsvStorage>()) {
        _storage->text = std::move(source);
        _data = _storage->text.data();
        _size = _storage->text.size();
    }

    // Reads the header line; false when the text has no line break (no rows).
    bool Header() {
        const std::string_view text(_data, _size);
        LineCursor cursor(text);
        if (!cursor.HasSeparator()) return false;
        if (_size > 0xFFFFFFFFu) throw std::length_error("CSV text of 4 GiB or more");
        std::string_view line;
        cursor.Next(line);
        std::vector<std::string_view> cells;
        CSVReader::SplitLine(line, cells);
        // A repeated column name keeps its first place and the later column's
        // value: column j fills the cell of the name's first place.
        std::vector<std::string_view>& names = _storage->names;
        _place.resize(cells.size());
        for (std::size_t j = 0; j < cells.size(); ++j) {
            auto known = std::find(names.begin(), names.end(), cells[j]);
            _place[j] = static_cast<std::uint32_t>(known - names.begin());
            if (known == names.end()) {
                names.push_back(cells[j]);
            } else {
                _repeats = true;
            }
        }
        _columns = static_cast<std::uint32_t>(cells.size());
        // Places of the first occurrences grow one by one, so a row of n cells
        // has the names up to the largest place among its first n columns.
        _sizeFor.assign(_columns + 1, 0);
        for (std::uint32_t j = 0; j < _columns; ++j) _sizeFor[j + 1] = std::max(_sizeFor[j], _place[j] + 1);

        cursor.Next(line);
        _dataStart = static_cast<std::size_t>(line.data() - _data);

        // Reserving spares the table and the cells their regrowth copies: a row
        // per line break, counted in the first 64 KiB of rows and scaled to the
        // whole text with a sixteenth to spare (so a large text is not read an
        // extra time), and a cell per column of a row. Where that falls short,
        // both grow.
        const std::string_view rest = text.substr(_dataStart);
        const std::string_view sample = rest.substr(0, 64 * 1024);
        std::size_t rows = CountLineBreaks(sample) + 1;
        if (sample.size() < rest.size()) {
            rows = static_cast<std::size_t>(static_cast<double>(rows) * static_cast<double>(rest.size()) /
                                            static_cast<double>(sample.size()));
            rows += rows / 16;
        }
        _table.reserve(rows);
        Grow(std::min(rows * _columns, _size + rows) + _columns);
        return true;
    }

    // Where the first row's line starts.
    std::size_t DataStart() const { return _dataStart; }

    // The whole text after the header, 64 bytes at a time: masks of quotes,
    // commas, line breaks and backslashes; cells are cut at the commas outside
    // quotes and typed as they are cut. The cuts take the quotes seen so far on
    // the line to be the whole of them, which holds when the line has an even
    // number; a line with an odd number (or a backslash, or 1 GiB long) is read
    // again by the exact rule from its end.
    template <bool UseSse2>
    void ScanBlocks() {
        const char* const data = _data;
        const std::size_t size = _size;
        std::size_t lineStart = _dataStart;
        std::size_t cellStart = lineStart;
        std::uint64_t inside = 0;   // all ones while the line's quotes so far are odd
        std::uint64_t slashes = 0;  // backslashes seen on the line
        CsvCell* out = RowCells();
        std::uint32_t count = 0;
        const std::uint32_t columns = _columns;

        for (std::size_t base = lineStart; base < size; base += 64) {
            BlockMasks masks;
            if (size - base >= 64) {
                masks = LoadMasks<UseSse2>(data + base);
            } else {
                // The last bytes, padded with zeros that match nothing.
                char tail[64] = {};
                std::memcpy(tail, data + base, size - base);
                masks = LoadMasks<UseSse2>(tail);
            }
            // A two-byte line break may have ended one byte into this block.
            std::uint64_t live = ~std::uint64_t{0} << (lineStart - std::min(lineStart, base));
            for (;;) {
                const std::uint64_t breaks = masks.breaks & live;
                // The bits of the current line in this block.
                const std::uint64_t line = breaks != 0 ? live & ((breaks & (0 - breaks)) - 1) : live;
                std::uint64_t commas = masks.commas & line;
                const std::uint64_t quotes = masks.quotes & line;
                if (quotes != 0) {
                    const std::uint64_t odd = PrefixParity(quotes) ^ inside;
                    commas &= ~odd;
                    inside = 0 - (odd >> 63);
                } else {
                    commas &= ~inside;
                }
                slashes |= masks.slashes & line;
                while (commas != 0) {
                    const std::size_t end = base + static_cast<std::size_t>(std::countr_zero(commas));
                    if (count < columns) out[count] = FastCell(data, cellStart, end);
                    ++count;
                    cellStart = end + 1;
                    commas &= commas - 1;
                }
                if (breaks == 0) break;
                const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(breaks));
                out = EndLine<UseSse2>(lineStart, cellStart, at, count, (inside | slashes) != 0, out);
                count = 0;
                // "\r\n" and "\n\r" are one break ('\n' ^ '\r' tells the pair; data[size] is '\0').
                const std::size_t next = at + 1 + ((data[at] ^ data[at + 1]) == ('\n' ^ '\r') ? 1 : 0);
                lineStart = cellStart = next;
                inside = 0;
                slashes = 0;
                if (next - base >= 64) break;
                live = ~std::uint64_t{0} << (next - base);
            }
        }
        EndLine<UseSse2>(lineStart, cellStart, size, count, (inside | slashes) != 0, out);
    }

    // Line by line with another splitter.
    void ReadLines(CsvLineSplitter split) {
        LineCursor cursor(std::string_view(_data, _size).substr(_dataStart));
        std::string_view line;
        while (cursor.Next(line)) {
            split(line, _cells);
            CsvCell* out = RowCells();
            const std::uint32_t count = TypeLine(_cells.data(), _cells.size(), false,
                                                 std::memchr(line.data(), '\\', line.size()) != nullptr, out);
            if (count != kSkip) AddRow(count);
        }
    }

    CsvTable Finish() {
        _storage->cells = std::move(_cellBuffer);
        return std::move(_table);
    }

private:
    static constexpr std::uint32_t kSkip = ~std::uint32_t{0};

    // Room for a whole row; the row's cells go there.
    CsvCell* RowCells() {
        if (_capacity - _used < _columns) Grow(std::max(_capacity + _capacity / 2, _used + _columns));
        return _cellBuffer.get() + _used;
    }

    void Grow(std::size_t capacity) {
        auto cells = std::make_unique_for_overwrite<CsvCell[]>(capacity);
        if (_used != 0) std::memcpy(cells.get(), _cellBuffer.get(), _used * sizeof(CsvCell));
        _cellBuffer = std::move(cells);
        _capacity = capacity;
    }

    // The row of the first count cells at RowCells() (count ≤ columns).
    void AddRow(std::uint32_t count) {
        CsvCell* cells = _cellBuffer.get() + _used;
        std::uint32_t size = count;
        if (_repeats) {
            // place[j] ≤ j, so moving the cells up in column order reads each before it is overwritten.
            for (std::uint32_t j = 0; j < count; ++j) cells[_place[j]] = cells[j];
            size = _sizeFor[count];
        }
        CsvRow& row = _table.emplace_back();
        row._storage = _storage;
        row._begin = _used;
        row._size = size;
        _used += size;
    }

    // The cells of one line (views into it) typed into out: how many it keeps,
    // or kSkip when its first cell is empty. Reversed: the views come last first.
    std::uint32_t TypeLine(const std::string_view* cells, std::size_t n, bool reversed, bool slashes, CsvCell* out) {
        if (n == 0 || (reversed ? cells[n - 1] : cells[0]).empty()) return kSkip;
        const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(_columns, n));
        for (std::uint32_t j = 0; j < count; ++j) out[j] = Cell(cells[reversed ? n - 1 - j : j], slashes);
        return count;
    }

    // Ends the line [lineStart, end) whose last cell starts at cellStart, count
    // cells cut before it: keeps it as a row unless its first cell is empty, or
    // first reads it again by the exact rule. Where the next row's cells go.
    template <bool UseSse2>
    CsvCell* EndLine(std::size_t lineStart, std::size_t cellStart, std::size_t end, std::uint32_t count, bool exact,
                     CsvCell* out) {
        if (count < _columns) out[count] = FastCell(_data, cellStart, end);
        ++count;
        if (exact || end - lineStart > CsvCell::MaxShortText) {
            count = ExactLine<UseSse2>(std::string_view(_data + lineStart, end - lineStart), out);
            if (count == kSkip) return out;
        } else if (end == lineStart || _data[lineStart] == ',') {
            return out;  // its first cell is empty
        }
        AddRow(std::min(count, _columns));
        return RowCells();
    }

    // A line by the exact comma rule, from its end.
    template <bool UseSse2>
    std::uint32_t ExactLine(std::string_view line, CsvCell* out) {
        const bool slashes = SplitLineReversed<UseSse2>(line, _cells);
        return TypeLine(_cells.data(), _cells.size(), true, slashes, out);
    }

    // A cell that is plain text unless it starts like a number or has a quote
    // at either end; the bytes either side of a cell are in the text (a cell
    // starts after a line break or a comma, and data[size] is '\0').
    [[gnu::always_inline]] CsvCell FastCell(const char* data, std::size_t begin, std::size_t end) {
        const auto first = static_cast<unsigned char>(data[begin]);
        if (!kSpecialStart[first] && data[end - 1] != '"') [[likely]] {
            return {static_cast<std::uint32_t>(begin),
                    static_cast<std::uint32_t>(end - begin) << 2 | kTag(CsvValue::Kind::Text)};
        }
        return SpecialCell(begin, end);
    }

    // The common cases of Cell without its general parts: quotes trimmed off
    // text, and short integers. The line is shorter than 1 GiB (a longer one is
    // read again), so a text's length fits.
    [[gnu::noinline]] CsvCell SpecialCell(std::size_t begin, std::size_t end) {
        const char* text = _data + begin;
        std::size_t size = end - begin;
        if (text[0] == '"' || text[size - 1] == '"') {
            while (size != 0 && text[0] == '"') {
                ++text;
                --size;
            }
            while (size != 0 && text[size - 1] == '"') --size;
            if (size == 0 || !kNumberStart[static_cast<unsigned char>(text[0])]) {
                return {static_cast<std::uint32_t>(text - _data),
                        static_cast<std::uint32_t>(size) << 2 | kTag(CsvValue::Kind::Text)};
            }
        }
        // At most nine digits, perhaps after a minus: no overflow, no need to stop early.
        const bool negative = text[0] == '-';
        if (size <= 9 && size > (negative ? 1u : 0u)) {
            std::uint32_t value = 0;
            bool digits = true;
            for (std::size_t i = negative ? 1 : 0; i < size; ++i) {
                const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
                digits &= digit <= 9;
                value = value * 10 + digit;
            }
            if (digits) {
                const auto magnitude = static_cast<std::int32_t>(value);
                return IntegerCell(negative ? -magnitude : magnitude);
            }
        }
        return Cell(std::string_view(text, size), false);
    }

    // A cell loses its leading and trailing quotes, then its backslashes (in place), then is typed.
    CsvCell Cell(std::string_view cell, bool slashes) {
        if (!cell.empty() && (cell.front() == '"' || cell.back() == '"')) cell = TrimQuotes(cell);
        if (slashes && std::memchr(cell.data(), '\\', cell.size()) != nullptr) {
            char* const begin = _data + (cell.data() - _data);
            char* to = begin;
            for (char c : cell) {
                if (c != '\\') *to++ = c;
            }
            cell = std::string_view(begin, static_cast<std::size_t>(to - begin));
        }
        if (cell.empty() || !kNumberStart[static_cast<unsigned char>(cell.front())]) return TextCell(cell);
        // Most numbers are a few digits, perhaps after a minus: read those here.
        if (cell.size() <= 9) {
            const bool negative = cell.front() == '-';
            std::int32_t value = 0;
            std::size_t i = negative ? 1 : 0;
            for (; i < cell.size(); ++i) {
                const unsigned digit = static_cast<unsigned char>(cell[i]) - unsigned{'0'};
                if (digit > 9) break;
                value = value * 10 + static_cast<std::int32_t>(digit);
            }
            if (i == cell.size() && i > (negative ? 1u : 0u)) return IntegerCell(negative ? -value : value);
        }
        std::int32_t integer;
        if (TryParseInt(cell, integer)) return IntegerCell(integer);
        float number;
        if (TryParseFloat(cell, number))
            return {engine::compat::BitCast<std::uint32_t>(number), kTag(CsvValue::Kind::Float)};
        return TextCell(cell);
    }

    CsvCell TextCell(std::string_view cell) {
        if (cell.empty()) return {0, kTag(CsvValue::Kind::Text)};
        const auto offset = static_cast<std::uint32_t>(cell.data() - _data);
        if (cell.size() > CsvCell::MaxShortText) {
            _storage->longTexts.emplace_back(offset, static_cast<std::uint32_t>(cell.size()));
            return {static_cast<std::uint32_t>(_storage->longTexts.size() - 1), CsvCell::LongText};
        }
        return {offset, static_cast<std::uint32_t>(cell.size()) << 2 | kTag(CsvValue::Kind::Text)};
    }

    std::shared_ptr<CsvStorage> _storage;
    char* _data = nullptr;
    std::size_t _size = 0;
    std::size_t _dataStart = 0;
    CsvTable _table;
    std::uint32_t _columns = 0;
    std::vector<std::uint32_t> _place;    // per column: the place of its name
    std::vector<std::uint32_t> _sizeFor;  // per count of cells: the row's size
    bool _repeats = false;
    std::unique_ptr<CsvCell[]> _cellBuffer;
    std::size_t _used = 0;
    std::size_t _capacity = 0;
    std::vector<std::string_view> _cells;  // one line's cells, for the exact rule and other splitters
};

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
    if (text.size() > 0xFFFFFFFFu) throw std::length_error("CSV text of 4 GiB or more");
    return Read(std::string(text), split);
}

CsvTable CSVReader::Read(std::string&& source, CsvLineSplitter split) {
    TableWriter writer(std::move(source));
    if (!writer.Header()) return {};
    if (split == &CSVReader::SplitLine) {
        writer.ScanBlocks<true>();
    } else if (split == &CSVReader::SplitLinePortable) {
        writer.ScanBlocks<false>();
    } else {
        writer.ReadLines(split);
    }
    return writer.Finish();
}

std::size_t CsvRow::Find(std::string_view key) const {
    if (!_storage) return kMissing;
    const std::string_view* names = _storage->names.data();
    for (std::uint32_t i = 0; i < _size; ++i) {
        if (names[i] == key) return i;
    }
    return kMissing;
}

std::optional<CsvValue> CsvRow::TryGet(std::string_view key) const {
    const std::size_t i = Find(key);
    if (i == kMissing) return std::nullopt;
    return _storage->Value(_begin + i);
}

CsvValue CsvRow::at(std::string_view key) const {
    const std::size_t i = Find(key);
    if (i == kMissing) throw std::out_of_range("CsvRow: no column " + std::string(key));
    return _storage->Value(_begin + i);
}

CsvRow::const_iterator CsvRow::begin() const {
    if (!_storage) return {};
    return {_storage.get(), _storage->names.data(), _begin};
}

CsvRow::const_iterator CsvRow::end() const {
    if (!_storage) return {};
    return {_storage.get(), _storage->names.data() + _size, _begin + _size};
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
