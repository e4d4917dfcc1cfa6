#pragma once
// Fonts through SDL_ttf. The face is found through fontconfig (FontsPosix.cpp):
// the first installed font, in fontconfig's order for a sans-serif request,
// that holds both Latin and Cyrillic letters; a web page packs its own
// (FontsWeb.cpp). FontLibrary also measures text for the
// interface (it is the TextShaper the window and screenshot programs install)
// and renders lines to surfaces.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/TextShaper.h"

namespace velmora {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The letters the interface font must have: both ends of the Latin and the
// Cyrillic alphabets, and Ё/ё, which lie outside the Cyrillic run.
inline constexpr std::uint32_t kInterfaceLetters[] = {'A', 'z', 0x0410, 0x044F, 0x0401, 0x0451};

// Why a file can't be the interface font (it can't be read, is no font or
// lacks Latin or Cyrillic letters); none when it can.
std::optional<std::string> InterfaceFontProblem(const std::filesystem::path& file);

// The font file fontconfig offers for Latin and Cyrillic text; none when no
// installed font covers both.
std::optional<std::filesystem::path> FindInterfaceFont();
// The same answer, remembered in cacheFile with what it depends on (fontconfig's
// environment, configuration files and font folders, the font file): read from
// there while none of it changed and the font it names is still a readable
// font file with Latin and Cyrillic letters, else asked of fontconfig and
// written down.
std::optional<std::filesystem::path> FindInterfaceFont(const std::filesystem::path& cacheFile);

class FontLibrary final : public engine::TextShaper {
public:
    // Opens the font fontconfig finds; throws FontError naming the problem
    // when none covers Latin and Cyrillic or the file does not open.
    FontLibrary();
    // The same font, found through the cache file (FindInterfaceFont(cacheFile)).
    struct RememberIn {
        std::filesystem::path file;
    };
    explicit FontLibrary(const RememberIn& cache);
    explicit FontLibrary(const std::filesystem::path& file);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const std::filesystem::path& file() const { return _file; }

    float MeasureWidth(std::string_view utf8, float fontSize) const override;
    float LineHeight(float fontSize) const override;

    // The face at a whole pixel size (opened on first use, kept).
    TTF_Font* At(int pixelSize) const;
    // One line in white with alpha, at a pixel size; null for empty text.
    SDL_Surface* RenderLine(std::string_view utf8, int pixelSize) const;

private:
    void Open(const std::filesystem::path& file);

    std::filesystem::path _file;
    std::string _data;  // the font file, read once; every face is opened from it
    mutable std::map<int, TTF_Font*> _faces;
    float _lineSkipPerEm = 1.2f;
};

}  // namespace velmora
