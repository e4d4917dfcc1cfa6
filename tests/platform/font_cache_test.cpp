// The interface font remembered in the data folder: the same answer as
// fontconfig, read back while nothing it depends on changed, asked again when
// something did or the file is not one we wrote.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/Log.h"
#include "platform/Fonts.h"
#include "support/Deadline.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Replaces the first line starting with `start` (none: appends `replacement`).
std::string Edit(std::string text, const std::string& start, const std::string& replacement) {
    const std::size_t at = text.rfind("\n" + start) + 1;
    if (start.empty() || at == 0) return text + replacement + "\n";
    const std::size_t end = text.find('\n', at);
    return text.replace(at, end - at, replacement);
}

// Another font that will do, in dir.
std::filesystem::path CopyOf(const std::filesystem::path& font, const TempDir& dir) {
    const auto copy = dir / "Other.ttf";
    std::filesystem::copy_file(font, copy);
    return copy;
}

TEST(FontCache, RemembersFontconfigsAnswerUntilSomethingItDependsOnChanges) {
    const auto expected = FindInterfaceFont();
    if (!expected) GTEST_SKIP() << "no installed font covers Latin and Cyrillic text";
    TempDir dir;
    const auto cache = dir / "fonts.cache";
    EXPECT_EQ(FindInterfaceFont(cache), expected);
    const std::string written = ReadText(cache);
    ASSERT_NE(written.find("font " + expected->string() + "\n"), std::string::npos) << written;

    // Read back, not asked again: a different remembered font is what comes out.
    const auto copy = CopyOf(*expected, dir);
    const std::string other = Edit(written, "font ", "font " + copy.string());
    dir.Write("fonts.cache", other);
    EXPECT_EQ(FindInterfaceFont(cache), copy);

    struct Change {
        const char* what;
        std::string cacheText;
    };
    const Change changes[] = {
        {"another cache format", Edit(other, "velmora font cache", "velmora font cache 0 fontconfig 1")},
        {"a configuration file changed", Edit(other, "stamp ", "stamp 1.5 10 /etc/fonts/fonts.conf")},
        {"a file that was missing appeared", Edit(other, "stamp ", "stamp none " + expected->string())},
        {"the environment differs", Edit(other, "noenv ", "env SOMETHING=else")},
        {"a line we never write", Edit(other, "", "hello")},
        {"no font line", other.substr(0, other.find("\nfont ") + 1)},
        {"an empty file", ""},
    };
    for (const auto& change : changes) {
        dir.Write("fonts.cache", change.cacheText);
        EXPECT_EQ(FindInterfaceFont(cache), expected) << change.what;
        EXPECT_EQ(ReadText(cache), written) << change.what << ": written again";
    }
}

TEST(FontCache, AnotherFontconfigEnvironmentAsksAgain) {
    const auto expected = FindInterfaceFont();
    if (!expected) GTEST_SKIP() << "no installed font covers Latin and Cyrillic text";
    TempDir dir;
    const auto cache = dir / "fonts.cache";
    ASSERT_EQ(FindInterfaceFont(cache), expected);
    const auto copy = CopyOf(*expected, dir);
    dir.Write("fonts.cache", Edit(ReadText(cache), "font ", "font " + copy.string()));
    ASSERT_EQ(FindInterfaceFont(cache), copy);
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", (dir / "xdg-cache").c_str(), 1);
    EXPECT_EQ(FindInterfaceFont(cache), expected);
    if (old) {
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
}

// A remembered font that won't do is not taken on trust: neither one that
// blocks when opened nor one that is gone keeps the game from starting.
TEST(FontCache, ARememberedFontThatWontDoAsksFontconfig) {
    const auto expected = FindInterfaceFont();
    if (!expected) GTEST_SKIP() << "no installed font covers Latin and Cyrillic text";
    TempDir dir;
    const auto cache = dir / "fonts.cache";
    ASSERT_EQ(FindInterfaceFont(cache), expected);
    const std::string written = ReadText(cache);
    ASSERT_EQ(mkfifo((dir / "fifo.ttf").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder.ttf");
    struct Case {
        std::filesystem::path font;
        std::string why;
    };
    std::vector<Case> cases = {
        {dir / "fifo.ttf", "it is not a regular file"},
        {dir / "folder.ttf", "it is not a regular file"},
        {dir / "gone.ttf", "it is not there"},
        {dir.Write("text.ttf", "not a font"), "it is no font"},
    };
    // A font without Cyrillic letters, where the system has one.
    const std::filesystem::path latinOnly = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
    if (std::filesystem::exists(latinOnly)) cases.push_back({latinOnly, "it lacks Latin or Cyrillic letters"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        dir.Write("fonts.cache", Edit(written, "font ", "font " + c.font.string()));
        auto outcome = testing_support::RunInChild(
            [&] {
                engine::Log::Capture capture;
                if (FindInterfaceFont(cache) != expected) return 1;
                const std::string warning =
                    "The remembered interface font " + c.font.string() + " can't be used (" + c.why;
                return capture.Contains(engine::LogLevel::Warning, warning) ? 0 : 2;
            },
            std::chrono::seconds(10));
        ASSERT_TRUE(outcome) << "the remembered font held the start";
        EXPECT_EQ(*outcome, 0);
        EXPECT_EQ(ReadText(cache), written) << "fontconfig's answer is remembered again";
    }
}

}  // namespace
}  // namespace velmora
