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
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
    Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
    ChineseTraditional, Unknown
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

    // Asks the program to end after the current frame.
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    static int ExitCode();
    static void ResetQuit();

    // A failure that leaves the app unable to go on (it stays on screen with
    // the message); the frame loop then ends with a non-zero status.
    static void ReportFatalError(std::string message);
    static const std::optional<std::string>& FatalError();
};

// Size of the window (or the simulated screen) in pixels.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // How many touches the app takes at a time (the game takes one).
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace engine
