#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// Measuring happens at one size and scales: widths grow with the size.
constexpr int kMeasureSize = 64;

bool CoversLatinAndCyrillic(FcCharSet* chars) {
    if (!chars) return false;
    for (FcChar32 c : {FcChar32('A'), FcChar32('z'), FcChar32(0x0410), FcChar32(0x044F), FcChar32(0x0401),
                       FcChar32(0x0451)}) {
        if (!FcCharSetHasChar(chars, c)) return false;
    }
    return true;
}

void EnsureTtf() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) throw FontError(std::string("SDL_ttf failed to start: ") + TTF_GetError());
}

}  // namespace

std::optional<std::filesystem::path> FindInterfaceFont() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    std::optional<std::filesystem::path> found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ru"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    if (fonts) {
        for (int i = 0; i < fonts->nfont && !found; ++i) {
            FcPattern* font = fonts->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* chars = nullptr;
            FcBool outline = FcFalse;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) continue;
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
            std::filesystem::path path(reinterpret_cast<const char*>(file));
            auto ext = path.extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext != ".ttf" && ext != ".otf") continue;
            if (CoversLatinAndCyrillic(chars)) found = path;
        }
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

FontLibrary::FontLibrary() {
    auto file = FindInterfaceFont();
    if (!file) {
        throw FontError(
            "No installed font covers Latin and Cyrillic text (fontconfig found none); install fonts-dejavu-core");
    }
    Open(*file);
}

FontLibrary::FontLibrary(const std::filesystem::path& file) { Open(file); }

void FontLibrary::Open(const std::filesystem::path& file) {
    EnsureTtf();
    _file = file;
    TTF_Font* face = TTF_OpenFont(file.c_str(), kMeasureSize);
    if (!face) throw FontError("Can't open font " + file.string() + ": " + TTF_GetError());
    _faces[kMeasureSize] = face;
    _lineSkipPerEm = static_cast<float>(TTF_FontLineSkip(face)) / kMeasureSize;
}

FontLibrary::~FontLibrary() {
    for (auto& [size, face] : _faces) TTF_CloseFont(face);
}

TTF_Font* FontLibrary::At(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto it = _faces.find(pixelSize);
    if (it != _faces.end()) return it->second;
    TTF_Font* face = TTF_OpenFont(_file.c_str(), pixelSize);
    if (!face) throw FontError("Can't open font " + _file.string() + ": " + TTF_GetError());
    _faces[pixelSize] = face;
    return face;
}

float FontLibrary::MeasureWidth(std::string_view utf8, float fontSize) const {
    if (utf8.empty() || fontSize <= 0) return 0;
    thread_local std::string line;
    line.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(At(kMeasureSize), line.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * fontSize / kMeasureSize;
}

float FontLibrary::LineHeight(float fontSize) const { return _lineSkipPerEm * fontSize; }

SDL_Surface* FontLibrary::RenderLine(std::string_view utf8, int pixelSize) const {
    if (utf8.empty()) return nullptr;
    thread_local std::string line;
    line.assign(utf8);
    return TTF_RenderUTF8_Blended(At(pixelSize), line.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace velmora
