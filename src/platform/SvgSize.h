#pragma once
// The size an SVG file declares on its root element, read without
// rasterising it (the decoder would draw the whole picture just to say how
// big it is). Read as the decoder reads it: width and height in pixels or
// absolute units (96 per inch), rounded up; a side that is missing or given
// in percent takes the viewBox's. A file that declares neither has no size.

#include <filesystem>
#include <optional>
#include <string_view>

namespace velmora {

struct SvgSize {
    int width = 0;
    int height = 0;
    bool operator==(const SvgSize&) const = default;
};

// The bytes read from the start of a file: the root element sits well inside.
inline constexpr std::size_t SvgHeadBytes = 64 * 1024;

// Whether the text's first element (after the XML declaration, comments and
// a doctype) is an <svg> start tag.
bool HasSvgRoot(std::string_view text);
std::optional<SvgSize> DeclaredSvgSize(std::string_view text);
std::optional<SvgSize> DeclaredSvgFileSize(const std::filesystem::path& file);

}  // namespace velmora
