// README.md's list of script commands is the game's own table, as
// `velmora --script-commands` prints it with every layer's commands.

#include <string>

#include <gtest/gtest.h>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

TEST(ScriptCommandsProgram, TheReadmeListsTheGamesCommands) {
    const ProgramRun run = RunVelmora({"--script-commands"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Every layer's commands are there, the built-in ones first.
    for (const char* command : {"`wait S`", "`list`", "`expect-card ID`", "`start-mission ID`",
                                "`wait-reload [loaded|refused] [SECONDS]`", "`wait-file FILE [SECONDS]`"}) {
        EXPECT_NE(run.output.find(command), std::string::npos) << command;
    }
    EXPECT_LT(run.output.find("`list`"), run.output.find("`expect-card ID`"));

    const std::string readme = testing_support::ReadText(VELMORA_SOURCE_DIR "/README.md");
    const std::string begin = "<!-- script commands: begin -->\n";
    const std::string end = "<!-- script commands: end -->";
    const auto from = readme.find(begin);
    const auto to = readme.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), run.output)
        << "README.md is out of date: put the output of `velmora --script-commands` between its markers";
}

}  // namespace
}  // namespace velmora::testing
