// The interface font remembered in the data folder: the same answer as
// fontconfig, read back while nothing it depends on changed, asked again when
// something did or the file is not one we wrote.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/Fonts.h"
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

TEST(FontCache, RemembersFontconfigsAnswerUntilSomethingItDependsOnChanges) {
    const auto expected = FindInterfaceFont();
    if (!expected) GTEST_SKIP() << "no installed font covers Latin and Cyrillic text";
    TempDir dir;
    const auto cache = dir / "fonts.cache";
    EXPECT_EQ(FindInterfaceFont(cache), expected);
    const std::string written = ReadText(cache);
    ASSERT_NE(written.find("font " + expected->string() + "\n"), std::string::npos) << written;

    // Read back, not asked again: a different remembered font is what comes out.
    const std::string other = Edit(written, "font ", "font /elsewhere/Other.ttf");
    dir.Write("fonts.cache", other);
    EXPECT_EQ(FindInterfaceFont(cache), std::filesystem::path("/elsewhere/Other.ttf"));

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
    dir.Write("fonts.cache", Edit(ReadText(cache), "font ", "font /elsewhere/Other.ttf"));
    ASSERT_EQ(FindInterfaceFont(cache), std::filesystem::path("/elsewhere/Other.ttf"));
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

}  // namespace
}  // namespace velmora
