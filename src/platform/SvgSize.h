#pragma once
// The size an SVG file declares on its root element, read without
// rasterising it (the decoder would draw the whole picture just to say how
// big it is). Only whole pixel sizes are answered; units, percentages,
// fractions or a missing attribute give none, and the caller asks the decoder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace velmora {

struct SvgSize {
    int width = 0;
    int height = 0;
    bool operator==(const SvgSize&) const = default;
};

std::optional<SvgSize> DeclaredSvgSize(std::string_view text);
std::optional<SvgSize> DeclaredSvgFileSize(const std::filesystem::path& file);

}  // namespace velmora
