/*
 * Turns one font file into SDL_ttf faces, and uses them to measure and render lines of text. The
 * file's bytes are read once into _data, and every face, whatever its pixel size, reads from that
 * buffer, so _data must stay unchanged while a face is open. Measuring goes through a single face
 * whose results are scaled, while rendering opens a face for the exact size and keeps it in
 * _faces. The check of a candidate font stands apart: it opens a face of its own and closes it
 * again.
 */
#include "platform/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/Files.h"

namespace velmora {
namespace {

// Measuring happens at one size and scales: widths grow with the size.
constexpr int kMeasureSize = 64;

void EnsureTtf() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        throw FontError(std::string("SDL_ttf failed to start: ") + TTF_GetError());
}

// A font file's bytes, read the safe way (a regular file only: a FIFO at the
// name can't hold the start); none, with why, when it can't be read.
std::optional<std::string> ReadFontFile(const std::filesystem::path& file, std::string& why) {
    std::error_code error;
    auto data = engine::ReadFile(file, error);
    if (data) return data;
    // No data and no error code together mean that the file is absent.
    if (!error) {
        why = "it is not there";
    } else if (error == std::errc::invalid_argument || error == std::errc::is_a_directory) {
        why = "it is not a regular file";
    } else {
        why = error.message();
    }
    return std::nullopt;
}

// The face of a font file's bytes at a pixel size; null when they are no font
// (TTF_GetError says why). The bytes must outlive the face.
TTF_Font* OpenFace(const std::string& data, int pixelSize) {
    SDL_RWops* bytes = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the face, or at once if opening
    // fails.
    return bytes ? TTF_OpenFontRW(bytes, 1, pixelSize) : nullptr;
}

}  // namespace

std::optional<std::string> InterfaceFontProblem(const std::filesystem::path& file) {
    std::string why;
    const auto data = ReadFontFile(file, why);
    if (!data) return why;
    EnsureTtf();
    TTF_Font* face = OpenFace(*data, kMeasureSize);
    if (!face) return std::string("it is no font: ") + TTF_GetError();
    const bool covers = std::all_of(std::begin(kInterfaceLetters), std::end(kInterfaceLetters),
                                    [&](std::uint32_t c) { return TTF_GlyphIsProvided32(face, c) != 0; });
    // Must come before the return, while the local bytes the face reads from still exist.
    TTF_CloseFont(face);
    if (!covers) return std::string("it lacks Latin or Cyrillic letters");
    return std::nullopt;
}

namespace {

// Runs while a delegating constructor's argument is built, so with no font the throw comes before
// Open is reached.
std::filesystem::path Required(const std::optional<std::filesystem::path>& file) {
    if (!file) {
        throw FontError(
            "No installed font covers Latin and Cyrillic text (fontconfig found none); install fonts-dejavu-core");
    }
    return *file;
}

}  // namespace

FontLibrary::FontLibrary() : FontLibrary(Required(FindInterfaceFont())) {}

FontLibrary::FontLibrary(const RememberIn& cache) : FontLibrary(Required(FindInterfaceFont(cache.file))) {}

FontLibrary::FontLibrary(const std::filesystem::path& file) {
    Open(file);
}

void FontLibrary::Open(const std::filesystem::path& file) {
    EnsureTtf();
    _file = file;
    std::string why;
    auto data = ReadFontFile(file, why);
    if (!data) throw FontError("Can't open font " + file.string() + ": " + why);
    _data = std::move(*data);
    TTF_Font* face = OpenFace(_data, kMeasureSize);
    if (!face) throw FontError("Can't open font " + file.string() + ": " + TTF_GetError());
    _faces[kMeasureSize] = face;
    // Kept per unit of font size: a skip of 80 at size 64 gives 1.25, so LineHeight(16) is 20.
    _lineSkipPerEm = static_cast<float>(TTF_FontLineSkip(face)) / kMeasureSize;
}

FontLibrary::~FontLibrary() {
    // The body runs before the members are destroyed, so the faces close while _data is still
    // there.
    for (auto& [size, face] : _faces) TTF_CloseFont(face);
}

TTF_Font* FontLibrary::At(int pixelSize) const {
    // Clamped before the lookup, so 0 shares the face of size 1, and 1500 that of 1000.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto it = _faces.find(pixelSize);
    if (it != _faces.end()) return it->second;
    TTF_Font* face = OpenFace(_data, pixelSize);
    if (!face) throw FontError("Can't open font " + _file.string() + ": " + TTF_GetError());
    _faces[pixelSize] = face;
    return face;
}

float FontLibrary::MeasureWidth(std::string_view utf8, float fontSize) const {
    if (utf8.empty() || fontSize <= 0) return 0;
    thread_local std::string line;
    // A string_view need not end in a null, which SDL_ttf requires; the per-thread buffer keeps
    // its capacity between calls.
    line.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(At(kMeasureSize), line.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * fontSize / kMeasureSize;
}

float FontLibrary::LineHeight(float fontSize) const {
    return _lineSkipPerEm * fontSize;
}

SDL_Surface* FontLibrary::RenderLine(std::string_view utf8, int pixelSize) const {
    if (utf8.empty()) return nullptr;
    thread_local std::string line;
    line.assign(utf8);
    // The caller owns the new surface and frees it; null also comes back when rendering fails.
    return TTF_RenderUTF8_Blended(At(pixelSize), line.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace velmora
