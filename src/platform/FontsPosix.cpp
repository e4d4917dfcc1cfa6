// The interface font's finder on fontconfig: the first installed font, in
// fontconfig's order for a sans-serif request, that holds both Latin and
// Cyrillic letters; its answer remembered in a cache file.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Os.h"
#include "platform/Fonts.h"

namespace velmora {
namespace {

bool CoversLatinAndCyrillic(FcCharSet* chars) {
    if (!chars) return false;
    return std::all_of(std::begin(kInterfaceLetters), std::end(kInterfaceLetters),
                       [&](std::uint32_t c) { return FcCharSetHasChar(chars, c); });
}

// The first outline TrueType or OpenType font in fontconfig's order for a
// Russian sans-serif request that covers Latin and Cyrillic.
std::optional<std::filesystem::path> Search(FcConfig* config) {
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
    return found;
}

// --- The remembered answer ---
// fontconfig reads its whole configuration (dozens of XML files) to answer,
// a few milliseconds a launch. The answer is kept with what it depends on, the
// way fontconfig checks its own caches: the environment that points it at its
// files, the modification times of every configuration file and folder it read
// or would read and of every font folder (adding or removing a font changes
// its folder's), and the font file itself. Any difference asks fontconfig again.

constexpr std::string_view kCacheHeader = "velmora font cache 1";
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                        "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME"};

// "<seconds>.<nanoseconds> <size>" of a file or folder; "none" when it is not there.
std::string Stamp(const std::string& path) {
    int error = 0;
    const auto info = engine::os::Status(path, true, error);
    if (!info) return "none";
    return std::to_string(info->modifiedSeconds) + "." + std::to_string(info->modifiedNanoseconds) + " " +
           std::to_string(info->size);
}

std::string EnvironmentLine(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string("env ") + name + "=" + value : std::string("noenv ") + name;
}

// Where a user's configuration would be, read or not: creating one must count as a change.
std::vector<std::string> UserConfigurationPlaces() {
    std::vector<std::string> places;
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string config = xdg && *xdg ? xdg : home ? std::string(home) + "/.config" : std::string();
    if (!config.empty()) {
        places.push_back(config + "/fontconfig");
        places.push_back(config + "/fontconfig/fonts.conf");
        places.push_back(config + "/fontconfig/conf.d");
    }
    if (home) {
        places.push_back(std::string(home) + "/.fonts.conf");
        places.push_back(std::string(home) + "/.fonts.conf.d");
    }
    return places;
}

void AddAll(FcStrList* list, std::set<std::string>& into) {
    if (!list) return;
    while (FcChar8* item = FcStrListNext(list)) into.insert(reinterpret_cast<const char*>(item));
    FcStrListDone(list);
}

std::string CacheText(FcConfig* config, const std::filesystem::path& font) {
    std::set<std::string> places;
    std::set<std::string> configFiles;
    AddAll(FcConfigGetConfigFiles(config), configFiles);
    for (const auto& file : configFiles) {
        places.insert(file);
        places.insert(std::filesystem::path(file).parent_path().string());
    }
    AddAll(FcConfigGetConfigDirs(config), places);
    AddAll(FcConfigGetFontDirs(config), places);
    for (auto& place : UserConfigurationPlaces()) places.insert(std::move(place));
    places.insert(font.string());

    std::string text = std::string(kCacheHeader) + " fontconfig " + std::to_string(FcGetVersion()) + "\n";
    for (const char* name : kEnvironment) text += EnvironmentLine(name) + "\n";
    for (const auto& place : places) {
        if (place.find('\n') != std::string::npos) return {};  // not a name this file can hold
        text += "stamp " + Stamp(place) + " " + place + "\n";
    }
    text += "font " + font.string() + "\n";
    return text;
}

// The remembered font when nothing it depends on has changed.
std::optional<std::filesystem::path> Remembered(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) ||
        line != std::string(kCacheHeader) + " fontconfig " + std::to_string(FcGetVersion())) {
        return std::nullopt;
    }
    std::size_t environment = 0;
    std::optional<std::filesystem::path> font;
    while (std::getline(lines, line)) {
        if (line.starts_with("env ") || line.starts_with("noenv ")) {
            if (environment >= std::size(kEnvironment) || line != EnvironmentLine(kEnvironment[environment])) {
                return std::nullopt;
            }
            ++environment;
        } else if (line.starts_with("stamp ")) {
            // "stamp none <path>" or "stamp <time> <size> <path>"
            std::string_view rest = std::string_view(line).substr(6);
            const std::size_t fields = rest.starts_with("none ") ? 1 : 2;
            std::size_t at = 0;
            for (std::size_t f = 0; f < fields; ++f) {
                at = rest.find(' ', at);
                if (at == std::string_view::npos) return std::nullopt;
                ++at;
            }
            const std::string path(rest.substr(at));
            if (Stamp(path) != rest.substr(0, at - 1)) return std::nullopt;
        } else if (line.starts_with("font ")) {
            font = line.substr(5);
        } else {
            return std::nullopt;
        }
    }
    if (environment != std::size(kEnvironment)) return std::nullopt;
    return font;
}

}  // namespace

std::optional<std::filesystem::path> FindInterfaceFont() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    auto found = Search(config);
    FcConfigDestroy(config);
    return found;
}

std::optional<std::filesystem::path> FindInterfaceFont(const std::filesystem::path& cacheFile) {
    std::error_code error;
    if (auto text = engine::ReadFile(cacheFile, error)) {
        // The file is ours, but anyone could have written it: the font it names must still do.
        if (auto font = Remembered(*text)) {
            const auto problem = InterfaceFontProblem(*font);
            if (!problem) return font;
            engine::Log::Warning("The remembered interface font " + font->string() + " can't be used (" + *problem +
                                 "); asking fontconfig");
        }
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    auto found = Search(config);
    if (found) {
        std::string text = CacheText(config, *found);
        try {
            if (!text.empty()) engine::WriteFileAtomically(cacheFile, text);
        } catch (const engine::FileWriteError&) {
            // Only the next launch's speed depends on it.
        }
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace velmora
