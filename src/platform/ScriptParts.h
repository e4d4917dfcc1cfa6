#pragma once
// What the script runner and its built-in commands share: the ranges of
// numbers and how messages quote a script's words.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::script {

// What a command's numbers may be: enough for any window, clock or frame
// counter, and far from the limits of the types they end up in.
struct Range {
    double min, max;
};
constexpr Range kPixels{-100'000, 100'000};
constexpr Range kSeconds{0, 86'400};
constexpr Range kFrames{0, 10'000'000};
constexpr Range kNotches{-1'000, 1'000};

// A word of the script as messages quote it: a long one only in part, cut
// between characters.
constexpr std::size_t kQuotedLength = 200;
inline std::string Quoted(std::string_view text) {
    if (text.size() <= kQuotedLength) return std::string(text);
    std::size_t end = kQuotedLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "\u2026";
}

}  // namespace velmora::script
