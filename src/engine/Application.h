#pragma once
// The app's environment: data folder, build flags, platform, system language,
// screen, frame rate and quitting. Set up once by the program (or a test).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Desktop, Android };

// The platform's language identifiers, named as the progress file stores them.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

std::string_view SystemLanguageName(SystemLanguage language);
// Exact, case-sensitive name; none for anything else.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);
// A POSIX locale ("ru_RU.UTF-8", "pt_BR", "zh_TW", "C") to a language.
SystemLanguage LanguageFromLocale(std::string_view locale);
// From LC_ALL, LC_MESSAGES, LANG, in that order (the first one set and non-empty).
SystemLanguage LanguageFromEnvironment();

class Application {
public:
    // The persistent data folder: --data-dir, else $XDG_DATA_HOME/velmora, else
    // ~/.local/share/velmora. Created when missing.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    static std::filesystem::path DefaultDataPath();

    static bool isDevelopmentBuild();
    static void SetDevelopmentBuild(bool dev);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);

    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Asks the program to end after the current frame. The request, the exit
    // code and a fatal error belong to the current engine's run.
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    static int ExitCode();
    static void ResetQuit();

    // A failure that leaves the app unable to go on (it stays on screen with
    // the message); the frame loop then ends with a non-zero status.
    static void ReportFatalError(std::string message);
    static const std::optional<std::string>& FatalError();
};

// The screen the game lays out for, in pixels: canvases, cameras and the
// pointer measure in it. In a window it is the widest column no wider than
// maxAspect (width / height, portrait 9:16 by default) centred in the window:
// a tall window is all screen, a wide or square one gets bands at the sides
// that only window-filling canvases and cameras draw into (scenery:
// Canvas::SetFillWindow, Camera::SetFillWindow). The column is never narrower
// than minWidth (none by default): a window narrower than that crops the
// column's sides (offsetX is then negative).
class Screen {
public:
    static int width();
    static int height();
    // Screen and window of one size, no bands (tests, fixed-size targets).
    static void SetSize(int width, int height);
    // The window's drawable size; the screen becomes its column.
    static void SetWindowSize(int width, int height);
    static int windowWidth();
    static int windowHeight();
    // The screen's top-left corner in the window, in pixels.
    static int offsetX();
    static int offsetY();
    static float maxAspect();
    // Takes effect at the next SetWindowSize.
    static void SetMaxAspect(float aspect);
    static int minWidth();
    // Takes effect at the next SetWindowSize; 0: no minimum.
    static void SetMinWidth(int width);
    // How many touches the app takes at a time (the game takes one).
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace engine
