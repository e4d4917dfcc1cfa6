#pragma once
// What the game accepts as an art file, judged from the file's size and its
// first bytes before any decoder sees it. Art is content a writer or modder
// supplies: the sprite cache draws the missing-art placeholder for a file
// that fails, and the content check reports it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// Larger files keep the decoder busy for seconds: refused unread.
inline constexpr std::uintmax_t MaxArtFileBytes = 8 * 1024 * 1024;
// The longest side art is decoded at (vector art is drawn at its drawn size, up to this).
inline constexpr int MaxArtPixels = 4096;

struct ArtFileProblem {
    enum class Kind { unreadable, oversized, wrongKind };
    Kind kind;
    std::string message;  // says what is wrong and what the game takes instead
};

// Why the file (.svg or .png) can't be drawn; none when it can be handed to the decoder.
std::optional<ArtFileProblem> InspectArtFile(const std::filesystem::path& file);

struct ArtSize {
    int width = 0;
    int height = 0;
    bool operator==(const ArtSize&) const = default;
};

// The picture's own size in pixels, read from its head without decoding it
// (an SVG's declared size, a PNG's header); none for a file the game refuses.
std::optional<ArtSize> ArtFileSize(const std::filesystem::path& file);

}  // namespace velmora
