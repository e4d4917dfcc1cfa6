#pragma once
// TextShaper: measures UTF-8 text so that the interface can wrap and align it.
// The font backend installs one that measures with the real font; the default
// is a deterministic stand-in (every code point is 0.5 em wide, a space 0.3 em,
// lines 1.2 em apart) so that headless runs and tests lay text out the same
// everywhere. Text layouts are cached; installing a shaper invalidates them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextShaper {
public:
    virtual ~TextShaper() = default;
    // Width of one line (no line breaks in it) at the font size, in the same
    // units as the font size.
    virtual float MeasureWidth(std::string_view utf8, float fontSize) const = 0;
    // Distance between the baselines of two lines at the font size.
    virtual float LineHeight(float fontSize) const = 0;

    static const TextShaper& Current();
    // Null restores the default.
    static void SetCurrent(std::shared_ptr<const TextShaper> shaper);
    // Changes whenever the shaper does; layouts made under another one are stale.
    static std::uint64_t Generation();
};

class FallbackTextShaper final : public TextShaper {
public:
    float MeasureWidth(std::string_view utf8, float fontSize) const override;
    float LineHeight(float fontSize) const override { return fontSize * 1.2f; }
};

// Code points of UTF-8 text (malformed bytes count as one each).
std::size_t Utf8Length(std::string_view utf8);
// Byte offset of the code point at index (clamped to the end).
std::size_t Utf8Offset(std::string_view utf8, std::size_t index);

// One laid-out line: its bytes and its measured width.
struct TextLine {
    std::string text;
    float width = 0;
};

// Breaks text into lines: at '\n' always, and, with a positive maxWidth,
// before the word that would overflow (a word longer than a line is broken
// between code points).
std::vector<TextLine> WrapText(const TextShaper& shaper, std::string_view utf8, float fontSize, float maxWidth);

}  // namespace engine
