/*
 * Holds the process's current text shaper and breaks UTF-8 text into measured lines. WrapText
 * splits at newlines and hands each paragraph to WrapParagraph, which fills lines greedily using
 * the shaper's widths. Measuring, counting and splitting all step through text with NextCodePoint,
 * so they agree on where code points begin.
 */
#include "engine/TextShaper.h"

namespace engine {
namespace {

struct ShaperState {
    std::shared_ptr<const TextShaper> current = std::make_shared<FallbackTextShaper>();
    std::uint64_t generation = 1;
};

// Process-wide: the fonts are loaded once for the process and its window.
ShaperState& State() {
    static ShaperState state;
    return state;
}

// Length in bytes of the code point starting with this byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or invalid lead counts as one byte, so scanning can go on past it.
    return 1;
}

// Moves at least one byte forward while at is inside the text, which is what ends the loops built
// on it.
std::size_t NextCodePoint(std::string_view s, std::size_t at) {
    if (at >= s.size()) return s.size();
    std::size_t n = SequenceLength(static_cast<unsigned char>(s[at]));
    if (at + n > s.size()) return s.size();
    for (std::size_t i = 1; i < n; ++i) {
        // A broken sequence gives up only its lead byte; the byte that broke it may start a code
        // point of its own.
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return at + 1;
    }
    return at + n;
}

void WrapParagraph(const TextShaper& shaper, std::string_view para, float size, float maxWidth,
                   std::vector<TextLine>& out) {
    if (maxWidth <= 0) {
        out.push_back({std::string(para), shaper.MeasureWidth(para, size)});
        return;
    }
    std::string line;
    // Tells a line that holds an empty word from one with no word yet, so leading spaces are kept.
    bool started = false;
    std::size_t at = 0;
    // The pass at at == size() handles the empty word after a trailing space, and gives an empty
    // paragraph its one blank line.
    while (at <= para.size()) {
        std::size_t space = para.find(' ', at);
        std::size_t end = space == std::string_view::npos ? para.size() : space;
        std::string_view word = para.substr(at, end - at);
        at = end + 1;
        std::string candidate = started ? line + " " + std::string(word) : std::string(word);
        if (shaper.MeasureWidth(candidate, size) <= maxWidth) {
            line = std::move(candidate);
            started = true;
            continue;
        }
        if (started) {
            out.push_back({line, shaper.MeasureWidth(line, size)});
            line.clear();
        }
        // The word on a line of its own, split between code points when even it is too wide.
        std::size_t i = 0;
        // Full pieces are pushed, but the last stays in line so following words can join it. At 5
        // units a letter and a maximum of 14, "abcde" pushes "ab" and "cd" and keeps "e".
        do {
            std::size_t fit = NextCodePoint(word, i);  // at least one code point per line
            while (fit < word.size()) {
                std::size_t next = NextCodePoint(word, fit);
                if (shaper.MeasureWidth(word.substr(i, next - i), size) > maxWidth) break;
                fit = next;
            }
            if (word.empty()) fit = 0;
            line = std::string(word.substr(i, fit - i));
            i = fit;
            if (i < word.size()) out.push_back({line, shaper.MeasureWidth(line, size)});
        } while (i < word.size());
        started = true;
    }
    out.push_back({line, shaper.MeasureWidth(line, size)});
}

}  // namespace

const TextShaper& TextShaper::Current() {
    return *State().current;
}

// Replacing the shaper drops this state's hold on the old one, so a reference from Current()
// should not be kept across this call.
void TextShaper::SetCurrent(std::shared_ptr<const TextShaper> shaper) {
    auto& state = State();
    state.current = shaper ? std::move(shaper) : std::make_shared<FallbackTextShaper>();
    ++state.generation;
}

std::uint64_t TextShaper::Generation() {
    return State().generation;
}

// At size 10, "a b" measures 5 + 3 + 5 = 13.
float FallbackTextShaper::MeasureWidth(std::string_view utf8, float fontSize) const {
    float width = 0;
    for (std::size_t at = 0; at < utf8.size(); at = NextCodePoint(utf8, at)) {
        width += utf8[at] == ' ' ? 0.3f : 0.5f;
    }
    return width * fontSize;
}

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < utf8.size(); at = NextCodePoint(utf8, at)) ++n;
    return n;
}

std::size_t Utf8Offset(std::string_view utf8, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index && at < utf8.size(); ++i) at = NextCodePoint(utf8, at);
    return at;
}

// Returns at least one line: empty text gives one blank line, and "a\n" gives "a" and a blank one.
std::vector<TextLine> WrapText(const TextShaper& shaper, std::string_view utf8, float fontSize, float maxWidth) {
    std::vector<TextLine> lines;
    std::size_t at = 0;
    while (true) {
        std::size_t newline = utf8.find('\n', at);
        std::string_view para =
            utf8.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        // Drops the carriage return of a CRLF ending so it is neither measured nor drawn.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        WrapParagraph(shaper, para, fontSize, maxWidth, lines);
        if (newline == std::string_view::npos) break;
        at = newline + 1;
    }
    return lines;
}

}  // namespace engine
