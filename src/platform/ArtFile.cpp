#include "platform/ArtFile.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "platform/SvgSize.h"

namespace velmora {
namespace {

using Kind = ArtFileProblem::Kind;

std::string Megabytes(std::uintmax_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// An <svg> element inside the root: the decoder takes its size for the
// picture's (a negative one leaves no picture at all) and draws no viewport.
bool HasNestedSvg(std::string_view text) {
    std::size_t at = text.find("<svg");
    while ((at = text.find("<svg", at + 1)) != std::string_view::npos) {
        const char next = at + 4 < text.size() ? text[at + 4] : '\0';
        if (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' || next == '/') return true;
    }
    return false;
}

std::optional<ArtFileProblem> SvgProblem(std::string_view text) {
    if (!HasSvgRoot(text)) {
        return ArtFileProblem{Kind::wrongKind, "not an SVG image: its first element is not <svg>"};
    }
    if (HasNestedSvg(text)) {
        return ArtFileProblem{Kind::unreadable,
                              "an <svg> inside the SVG: the game's decoder can't draw nested pictures"};
    }
    // Without a size the decoder measures the drawing itself, and an empty one not at all.
    if (!DeclaredSvgSize(text)) {
        return ArtFileProblem{Kind::unreadable,
                              "the SVG declares no size: give its <svg> element a width and a height, or a viewBox"};
    }
    return std::nullopt;
}

std::optional<ArtFileProblem> PngProblem(std::string_view head) {
    // The signature, then the IHDR chunk: length, type, width, height.
    constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
    if (!head.starts_with(Signature)) return ArtFileProblem{Kind::wrongKind, "not a PNG image"};
    if (head.size() < 24 || head.substr(12, 4) != "IHDR") {
        return ArtFileProblem{Kind::unreadable, "the PNG image is cut short or damaged"};
    }
    const std::uint32_t width = BigEndian(head, 16), height = BigEndian(head, 20);
    if (width == 0 || height == 0) return ArtFileProblem{Kind::unreadable, "the PNG image has no pixels"};
    if (width > MaxArtPixels || height > MaxArtPixels) {
        return ArtFileProblem{Kind::oversized, "the PNG image is " + std::to_string(width) + "×" +
                                                   std::to_string(height) + " px; art may be at most " +
                                                   std::to_string(MaxArtPixels) + " px a side"};
    }
    return std::nullopt;
}

// The file's first bytes (an SVG's all), or its problem when it can't be read or is too large.
std::optional<ArtFileProblem> ReadHead(const std::filesystem::path& file, std::string& head) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return ArtFileProblem{Kind::unreadable, "can't read the file"};
    if (bytes > MaxArtFileBytes) {
        return ArtFileProblem{Kind::oversized, "the file is " + Megabytes(bytes) + "; art files may be at most " +
                                                   Megabytes(MaxArtFileBytes)};
    }
    // An SVG is read whole (it is at most MaxArtFileBytes): the decoder reads all of it too.
    head.assign(file.extension() == ".svg" ? static_cast<std::size_t>(bytes) : SvgHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return std::nullopt;
}

std::optional<ArtFileProblem> HeadProblem(const std::filesystem::path& file, std::string_view head) {
    const auto extension = file.extension();
    if (extension == ".svg") return SvgProblem(head);
    if (extension == ".png") return PngProblem(head);
    return ArtFileProblem{Kind::wrongKind, "not an art file: the game draws .svg and .png images"};
}

}  // namespace

std::optional<ArtFileProblem> InspectArtFile(const std::filesystem::path& file) {
    std::string head;
    if (auto problem = ReadHead(file, head)) return problem;
    return HeadProblem(file, head);
}

std::optional<ArtSize> ArtFileSize(const std::filesystem::path& file) {
    std::string head;
    if (ReadHead(file, head) || HeadProblem(file, head)) return std::nullopt;
    if (file.extension() == ".png") {
        return ArtSize{static_cast<int>(BigEndian(head, 16)), static_cast<int>(BigEndian(head, 20))};
    }
    auto svg = DeclaredSvgSize(head);
    if (!svg) return std::nullopt;
    return ArtSize{svg->width, svg->height};
}

}  // namespace velmora
