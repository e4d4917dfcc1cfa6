// velmora-content check against the shipped assets and against small broken
// folders: a valid folder (fixtures/check/good) with one kind of problem laid
// over it (fixtures/check/broken/<case>: replaced files, remove.txt listing files
// to delete, expected.txt the exact output).

#include "content/check/Check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "content/check/CheckContext.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using velmora::CheckAssets;
using velmora::ProblemLevel;

namespace {

// Rooted at VELMORA_SOURCE_DIR rather than the working directory. BrokenCases() lists a folder
// below this one while the parameterised cases are being registered, so the fixtures have to exist
// before any test body runs.
const fs::path Fixtures = fs::path(VELMORA_SOURCE_DIR) / "tests/tools/fixtures/check";

// A final newline adds no element and a blank line in the middle stays as an empty string:
// "a\n\nb\n" gives {"a", "", "b"}. Empty text gives an empty vector, which is why callers check
// for that before they use back().
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// exitCode stays -1 when the tool could not be started or did not exit by itself, so it can't be
// mistaken for the 0 and 1 the tests expect. The lines hold stdout and stderr together.
struct ToolRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

ToolRun RunTool(const fs::path& assets) {
    // The single quotes let paths contain spaces, on condition that the paths hold no single quote
    // themselves. Merging stderr into the pipe means that anything unexpected printed there also
    // shows up in the exact comparisons.
    const std::string command =
        std::string("'") + VELMORA_CONTENT_TOOL + "' check --assets '" + assets.string() + "' 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string output;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    // The output is read to its end first, so the tool can't block on a full pipe. pclose returns
    // a wait status, not the exit code, hence the macros; a tool killed by a signal gives -1.
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.lines = Lines(output);
    return run;
}

// The good folder with a case laid over it.
void Assemble(const std::string& name, const fs::path& target) {
    // The target is created by this copy and must not hold the same files already, because without
    // an overwrite option the copy throws on an existing file.
    fs::copy(Fixtures / "good", target, fs::copy_options::recursive);
    const fs::path overlay = Fixtures / "broken" / name;
    for (const auto& entry : fs::recursive_directory_iterator(overlay)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), overlay);
        // The comparison is with the path relative to the case folder, so only the two control
        // files at its top are left out. A file of the same name deeper down would be copied like
        // any other.
        if (relative == "expected.txt" || relative == "remove.txt") continue;
        // A case may add a file in a folder the good set lacks, and copy_file does not create
        // parent folders.
        fs::create_directories((target / relative).parent_path());
        // Replacing a good file is the usual case, and copy_file throws on an existing target
        // without this option.
        fs::copy_file(entry.path(), target / relative, fs::copy_options::overwrite_existing);
    }
    // Deletion comes after the overlay, so a file that is both replaced and listed for removal
    // ends up absent. Removing a path that does not exist is no error.
    for (const auto& relative : Lines(testing_support::ReadText(overlay / "remove.txt"))) {
        // An empty line would name the target folder itself.
        if (!relative.empty()) fs::remove(target / relative);
    }
}

std::vector<std::string> BrokenCases() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Fixtures / "broken")) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting keeps the order of the test cases the same
    // on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ContentCheck, ShippedAssetsHaveNoErrors) {
    const fs::path assets = fs::path(VELMORA_SOURCE_DIR) / "assets";
    ToolRun run = RunTool(assets);
    // Also guards the back() in the message below, which needs at least one line.
    ASSERT_FALSE(run.lines.empty());
    // Every line but the summary may only be a warning.
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
        EXPECT_NE(run.lines[i].find(": warning: "), std::string::npos) << run.lines[i];
    }
    EXPECT_EQ(run.exitCode, 0) << run.lines.back();

    // The same folder is checked again through the library, which gives the counts as numbers
    // instead of text to be parsed. Exact totals are left open for cards and missions, so content
    // can grow without touching this test.
    auto report = CheckAssets(assets);
    EXPECT_EQ(report.Errors(), 0u);
    EXPECT_GT(report.cards, 0u);
    EXPECT_GT(report.missions, 0u);
    EXPECT_EQ(report.languages, 2u);
}

// The summary is compared word for word, so adding a card or a character to the good folder means
// changing the counts here, and in the expected.txt of the broken cases that build on it.
TEST(ContentCheck, GoodFixtureIsClean) {
    ToolRun run = RunTool(Fixtures / "good");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        run.lines,
        (std::vector<std::string>{"26 cards, 1 mission, 1 kingdom, 3 characters, 2 languages: 0 errors, 0 warnings"}));
}

TEST(ContentCheck, MissingFolderIsOneError) {
    testing_support::TempDir dir("velmora-check");
    // A child of a fresh temporary folder that is never created, so it is certain to be missing.
    const fs::path missing = dir / "no-assets";
    ToolRun run = RunTool(missing);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             missing.string() + ": no such assets folder — expected the folder that holds "
                                                "Content/, Localization/ and config/",
                             "0 cards, 0 missions, 0 kingdoms, 0 characters, 0 languages: 1 error, 0 warnings"}));
}

// The parameter is the name of a folder under fixtures/check/broken, so a new case needs a new
// folder and no code.
class BrokenFixture : public testing::TestWithParam<std::string> {};

TEST_P(BrokenFixture, ReportsEachProblemWithItsPlace) {
    testing_support::TempDir dir("velmora-check");
    const fs::path assets = dir / "assets";
    Assemble(GetParam(), assets);
    const auto expected = Lines(testing_support::ReadText(Fixtures / "broken" / GetParam() / "expected.txt"));
    // Stops here when the expectation is missing or empty, since back() below needs a last line.
    ASSERT_FALSE(expected.empty());

    ToolRun run = RunTool(assets);
    EXPECT_EQ(run.lines, expected);
    // Warnings alone do not fail the check.
    const bool errors = expected.back().find(": 0 errors") == std::string::npos;
    EXPECT_EQ(run.exitCode, errors ? 1 : 0);

    // The library reports the same problems as the tool prints.
    auto report = CheckAssets(assets);
    // The extra one is the summary line, which the tool prints after the problems. It has to be an
    // ASSERT, because the loop indexes expected by the problem's position.
    ASSERT_EQ(report.problems.size() + 1, expected.size());
    for (std::size_t i = 0; i < report.problems.size(); ++i) {
        EXPECT_EQ(velmora::FormatProblem(report.problems[i]), expected[i]);
    }
}

// The folder name becomes the last part of the test name, as in .../text_length. GoogleTest
// accepts only letters, digits and underscores there, so folders must be named accordingly.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFixture, testing::ValuesIn(BrokenCases()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Looks at the fields one by one, then at the joined form file:row:column: level: message. The
// case has only a warning first and no errors at all, so Errors() must not count warnings.
TEST(ContentCheck, ProblemsCarryTableRowColumnAndLevel) {
    testing_support::TempDir dir("velmora-check");
    const fs::path assets = dir / "assets";
    Assemble("text_length", assets);
    auto report = CheckAssets(assets);
    ASSERT_FALSE(report.problems.empty());
    const auto& first = report.problems.front();
    EXPECT_EQ(first.level, ProblemLevel::warning);
    EXPECT_EQ(first.table, "Content/Tables/cards_content.csv");
    EXPECT_EQ(first.row, "2");
    EXPECT_EQ(first.column, "description");
    EXPECT_EQ(velmora::FormatProblem(first),
              "Content/Tables/cards_content.csv:2:description: warning: 161 characters; a card has room for about 160");
    EXPECT_EQ(report.Errors(), 0u);
}

// What a text cell may hold: UTF-8, not what a Latin-1 editor or a cut in
// the middle of a letter leaves behind.
TEST(ContentCheck, InvalidUtf8IsFoundAtItsFirstByte) {
    // An empty offset means the text is valid. Otherwise it is the byte where the bad sequence
    // starts, not where it is noticed: "ab\xE2\x82" breaks off at byte 4 but is reported at 2.
    struct Case {
        std::string_view text;
        std::optional<std::size_t> at;
    };
    // A hex escape takes in every hex digit that follows it, so a letter from a to f right after
    // one would change the byte. Here the escapes end their literal or are followed by another
    // backslash.
    const Case cases[] = {
        {"plain", std::nullopt},
        {"Долина", std::nullopt},
        {"cat \xF0\x9F\x90\x88", std::nullopt},
        {"Caf\xE9", 3},           // Latin-1
        {"a\x80", 1},             // a continuation byte alone
        {"ab\xE2\x82", 2},        // cut inside a letter
        {"\xD0\x94\xD0", 2},      // cut at the end of Cyrillic
        {"\xC0\x80", 0},          // overlong NUL
        {"\xE0\x80\x80", 0},      // overlong three bytes
        {"\xED\xA0\x80", 0},      // a surrogate half
        {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(velmora::InvalidUtf8At(c.text), c.at) << testing::PrintToString(c.text);
}

}  // namespace
