/*
 * Keeps the app's settings in one process-wide AppState and reads or changes them through static
 * methods. How a run ends is kept apart, in a RunOutcome taken from the current Context, so
 * engines in one process don't share a quit request. The language starts from the locale
 * environment variables, and the data folder is settled on first use unless one was set before.
 * The screen's size and offset are derived when SetWindowSize is called, from the window's size
 * and the aspect and minimum width stored by then.
 */
#include "engine/Application.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/Context.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Searched by value in SystemLanguageName and by text in ParseSystemLanguage, so each text must
// stay unique. The size must equal the number of rows: a spare slot would be zero-filled and make
// the empty name parse as Afrikaans.
constexpr std::array<std::pair<SystemLanguage, std::string_view>, 43> kLanguageNames{{
    {SystemLanguage::Afrikaans, "Afrikaans"},
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Basque, "Basque"},
    {SystemLanguage::Belarusian, "Belarusian"},
    {SystemLanguage::Bulgarian, "Bulgarian"},
    {SystemLanguage::Catalan, "Catalan"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::Czech, "Czech"},
    {SystemLanguage::Danish, "Danish"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::Estonian, "Estonian"},
    {SystemLanguage::Faroese, "Faroese"},
    {SystemLanguage::Finnish, "Finnish"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Greek, "Greek"},
    {SystemLanguage::Hebrew, "Hebrew"},
    {SystemLanguage::Hungarian, "Hungarian"},
    {SystemLanguage::Icelandic, "Icelandic"},
    {SystemLanguage::Indonesian, "Indonesian"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Latvian, "Latvian"},
    {SystemLanguage::Lithuanian, "Lithuanian"},
    {SystemLanguage::Norwegian, "Norwegian"},
    {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Romanian, "Romanian"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::SerboCroatian, "SerboCroatian"},
    {SystemLanguage::Slovak, "Slovak"},
    {SystemLanguage::Slovenian, "Slovenian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Swedish, "Swedish"},
    {SystemLanguage::Thai, "Thai"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Unknown, "Unknown"},
}};

// ISO 639 codes (and a few old aliases) to languages.
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 48> kLocaleCodes{{
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},       {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},    {"fil", SystemLanguage::Unknown},
}};

struct AppState {
    fs::path dataPath;
    // VELMORA_DEV_BUILD has to be defined as a number by the build, since this is ordinary code
    // and not a preprocessor test; SetDevelopmentBuild can override it later.
    bool dev = VELMORA_DEV_BUILD != 0;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    // Read once, when State() is first called; a later change to the environment isn't noticed.
    SystemLanguage language = LanguageFromEnvironment();
    int targetFrameRate = 60;
    int screenWidth = 540;
    int screenHeight = 960;
    int windowWidth = 540;
    int windowHeight = 960;
    int offsetX = 0;
    int offsetY = 0;
    // Width over height: 0.5625, which the default 540 by 960 matches exactly.
    float maxAspect = 9.0f / 16.0f;
    int minWidth = 0;
    bool multiTouch = true;
};

// Process-wide: the data folder, the platform, the language and the window
// describe the process the engine runs in.
AppState& State() {
    static AppState state;
    return state;
}

// Per engine: how its run ends.
struct RunOutcome {
    // Also tells Quit whether an exit code has been settled already.
    bool quit = false;
    int exitCode = 0;
    std::optional<std::string> fatalError;
};

// Context::Current() is looked up on every call, so the same Application method acts on a
// different run once another engine is current.
RunOutcome& Outcome() {
    return Context::Current().Get<RunOutcome>();
}

// Changes ASCII letters only and doesn't depend on the C locale; other bytes pass through as they
// are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

}  // namespace

// A value with no row gets the same text as Unknown itself, so the result can't tell the two
// apart.
std::string_view SystemLanguageName(SystemLanguage language) {
    for (auto& [value, name] : kLanguageNames) {
        if (value == language) return name;
    }
    return "Unknown";
}

// The text "Unknown" gives SystemLanguage::Unknown, while an unlisted text gives none; callers can
// tell a stored Unknown from a bad name.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    for (auto& [value, text] : kLanguageNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

// For "pt_BR.UTF-8" the tag is "pt_br", the code "pt" and the region "br", which gives Portuguese.
// The region only matters for Chinese: "zh_TW" gives ChineseTraditional, a bare "zh" plain
// Chinese.
SystemLanguage LanguageFromLocale(std::string_view locale) {
    // "ll_CC.codeset@modifier": language, then the optional country.
    auto end = locale.find_first_of(".@");
    // With neither a dot nor an at sign, end is npos and substr takes the whole text.
    std::string tag = Lower(locale.substr(0, end));
    // Tested after the codeset is cut off, so "C.UTF-8" counts as no language just like "C".
    if (tag.empty() || tag == "c" || tag == "posix") return SystemLanguage::Unknown;
    auto sep = tag.find_first_of("_-");
    std::string code = tag.substr(0, sep);
    std::string region = sep == std::string::npos ? "" : tag.substr(sep + 1);
    if (code == "zh") {
        if (region == "cn" || region == "sg" || region == "hans") return SystemLanguage::ChineseSimplified;
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    // Codes are compared whole and already in lower case, so a new row must be written in lower
    // case to be found.
    for (auto& [c, language] : kLocaleCodes) {
        if (c == code) return language;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable settles it even when it names no language: LC_ALL=C with
        // LANG=ru_RU gives Unknown, not Russian.
        if (value && *value) return LanguageFromLocale(value);
    }
    return SystemLanguage::Unknown;
}

fs::path Application::DefaultDataPath() {
    // A relative XDG_DATA_HOME is passed over, as the XDG specification asks; otherwise the folder
    // would move with the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "velmora";
    }
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/velmora";
    // With neither variable usable the data goes under the working directory of the moment.
    return fs::current_path() / "velmora-data";
}

// The first call without a folder creates the default one on disk, so a program or test that wants
// another must set it before anything asks. The reference is to the stored path itself and shows
// later changes.
const fs::path& Application::persistentDataPath() {
    auto& s = State();
    if (s.dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
    return s.dataPath;
}

void Application::SetPersistentDataPath(const fs::path& path) {
    std::error_code ec;
    // An existing folder is no error. A failure is dropped and the path stored regardless, so it
    // surfaces only when the folder is used.
    fs::create_directories(path, ec);
    State().dataPath = path;
}

bool Application::isDevelopmentBuild() {
    return State().dev;
}
void Application::SetDevelopmentBuild(bool dev) {
    State().dev = dev;
}
RuntimePlatform Application::platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}
SystemLanguage Application::systemLanguage() {
    return State().language;
}
void Application::SetSystemLanguage(SystemLanguage language) {
    State().language = language;
}
int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

// The first request wins: Quit(3) followed by Quit(0) still ends with 3. The code is therefore
// stored before the flag is set.
void Application::Quit(int exitCode) {
    auto& s = Outcome();
    if (!s.quit) s.exitCode = exitCode;
    s.quit = true;
}
bool Application::IsQuitRequested() {
    return Outcome().quit;
}
int Application::ExitCode() {
    return Outcome().exitCode;
}
// Replaces the whole outcome, so a reported fatal error is forgotten along with the request and
// its code.
void Application::ResetQuit() {
    Outcome() = RunOutcome{};
}

// A later message replaces an earlier one. This doesn't request a quit: IsQuitRequested stays as
// it was.
void Application::ReportFatalError(std::string message) {
    Outcome().fatalError = std::move(message);
}
const std::optional<std::string>& Application::FatalError() {
    return Outcome().fatalError;
}

int Screen::width() {
    return State().screenWidth;
}
int Screen::height() {
    return State().screenHeight;
}
// Bypasses both the aspect limit and the minimum width, so the size given is the size laid out
// for.
void Screen::SetSize(int width, int height) {
    AppState& s = State();
    s.screenWidth = s.windowWidth = width;
    s.screenHeight = s.windowHeight = height;
    s.offsetX = s.offsetY = 0;
}
// With the default aspect, a 1920 by 1080 window has a column of 607.5, rounded to 608, and an
// offsetX of (1920 - 608) / 2 = 656. A 500 by 1000 window is narrower than its column of 563, so
// the screen takes all 500 and the offset is 0.
void Screen::SetWindowSize(int width, int height) {
    AppState& s = State();
    s.windowWidth = width;
    s.windowHeight = height;
    s.screenHeight = height;
    // At least 1, so a window of zero height doesn't give a column of no width.
    int column = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * s.maxAspect)));
    // Below the minimum the column keeps its width and the window shows its middle.
    s.screenWidth = std::max(std::min(width, column), s.minWidth);
    // Negative when the minimum width wins: a 300 wide window with a minimum of 400 gives -50,
    // cropping 50 pixels at each side.
    s.offsetX = (width - s.screenWidth) / 2;
    s.offsetY = 0;
}
int Screen::windowWidth() {
    return State().windowWidth;
}
int Screen::windowHeight() {
    return State().windowHeight;
}
int Screen::offsetX() {
    return State().offsetX;
}
// Both setters leave this at 0, since the screen takes the window's full height.
int Screen::offsetY() {
    return State().offsetY;
}
float Screen::maxAspect() {
    return State().maxAspect;
}
void Screen::SetMaxAspect(float aspect) {
    // Zero, negative, infinite and NaN values are ignored and the previous aspect stays, because
    // SetWindowSize multiplies by it and rounds to an integer.
    if (aspect > 0 && std::isfinite(aspect)) State().maxAspect = aspect;
}
int Screen::minWidth() {
    return State().minWidth;
}
void Screen::SetMinWidth(int width) {
    // A negative width becomes 0, which can't win over the column's width and so means no minimum.
    State().minWidth = std::max(0, width);
}
bool Screen::multiTouchEnabled() {
    return State().multiTouch;
}
void Screen::SetMultiTouchEnabled(bool enabled) {
    State().multiTouch = enabled;
}

}  // namespace engine
