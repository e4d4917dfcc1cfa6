/*
 * Appends text to a buffer as a quoted JSON string, repairing malformed UTF-8 on the way. A lookup
 * table splits the input: plain ASCII is copied in whole runs, bytes from 0x80 up are checked as
 * UTF-8 sequences, and what remains is escaped. Each branch advances the index by at least one
 * byte, so the loop ends on any input.
 */
#include "engine/JsonWriter.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

// Built at compile time. Control characters, the quote, the backslash and everything from 0x80 up
// stay false and leave the fast path.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes of the UTF-8 sequence at text[i]: its whole length when it is valid,
// else the negated number of bytes that form a valid start (at least 1), which
// are replaced together. The ranges of the second byte rule out overlong forms,
// surrogates and code points above U+10FFFF.
std::ptrdiff_t Utf8Sequence(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Lead bytes outside these three ranges cannot start a valid sequence: 0x80 to 0xBF are
    // continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4
    // exceed the Unicode range.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        // Rejects surrogates: in ED A0 80 the second byte is above 0x9F, so the result is -1, and
        // the two bytes left over are then judged on their own.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Text that ends inside a sequence fails with the bytes seen so far. A wrong byte does the
        // same: E2 82 41 gives -2, so the caller writes one replacement and resumes at the 41,
        // which is a plain "A".
        if (i + k >= text.size()) return -static_cast<std::ptrdiff_t>(k);
        const unsigned char c = byte(i + k);
        if (c < low || c > high) return -static_cast<std::ptrdiff_t>(k);
        // The narrowed range applies to the second byte only; later ones take the full
        // continuation range.
        low = 0x80;
        high = 0xBF;
    }
    return static_cast<std::ptrdiff_t>(length);
}

}  // namespace

// Returns 0 at the end of the text or when the byte at i is not plain.
std::size_t JsonPlainRun(std::string_view text, std::size_t i) {
    std::size_t end = i;
    while (end < text.size() && kPlain[static_cast<unsigned char>(text[end])]) ++end;
    return end - i;
}

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could become negative
        // table indexes.
        const auto c = static_cast<unsigned char>(text[i]);
        if (kPlain[c]) {
            // Runs of plain characters go in one append.
            const std::size_t run = JsonPlainRun(text, i);
            out.append(text.substr(i, run));
            i += run;
            continue;
        }
        if (c >= 0x80) {
            const std::ptrdiff_t length = Utf8Sequence(text, i);
            if (length > 0) {
                out.append(text.substr(i, static_cast<std::size_t>(length)));
                i += static_cast<std::size_t>(length);
            } else {
                out.append(kReplacement);
                i += static_cast<std::size_t>(-length);
            }
            continue;
        }
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            default:
                out.append("\\u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
        ++i;
    }
    out.push_back('"');
}

}  // namespace engine
