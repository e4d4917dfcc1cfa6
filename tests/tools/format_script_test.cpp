// scripts/format --check, which CI runs first: it fails on a C++ file that is
// not formatted, naming it, and passes once scripts/format has formatted it.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 if the shell could not be started or was ended by a signal.
struct ShellRun {
    int exitCode = -1;
    std::string output;
};

ShellRun Shell(const std::string& command) {
    ShellRun run;
    // In a chain joined by && the redirect applies to the last command only. That is the script in
    // the calls below, so its messages land in output whichever stream it uses.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(FormatScript, FailsOnAnUnformattedFileAndPassesOnceFormatted) {
    // Either tool missing makes the chain fail, and the test is then skipped rather than failed.
    if (Shell("command -v clang-format && command -v git").exitCode != 0) {
        GTEST_SKIP() << "clang-format or git is not installed (scripts/setup installs them)";
    }
    // The script works on a small repository of its own, since its second run rewrites files and
    // must not touch the real sources.
    testing_support::TempDir repo("velmora-format");
    const fs::path source = VELMORA_SOURCE_DIR;
    fs::create_directories(repo / "scripts");
    fs::copy_file(source / "scripts/format", repo / "scripts/format");
    fs::copy_file(source / ".clang-format", repo / ".clang-format");
    // A file that is already formatted, to show that the check names only the bad one.
    repo.Write("src/tidy.cpp", "int Tidy() {\n    return 1;\n}\n");
    repo.Write("src/messy.cpp", "int   Messy( ){return 2;}\n");
    const std::string in = "cd '" + repo.path().string() + "' && ";
    // The files are staged but never committed, so git needs no user name or e-mail set up.
    ASSERT_EQ(Shell(in + "git init -q && git add -A").exitCode, 0);

    ShellRun check = Shell(in + "scripts/format --check");
    EXPECT_EQ(check.exitCode, 1) << check.output;
    EXPECT_NE(check.output.find("not formatted: src/messy.cpp"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("src/tidy.cpp"), std::string::npos) << check.output;

    ASSERT_EQ(Shell(in + "scripts/format").exitCode, 0);
    // Compared in full, to show that the file was rewritten in place with the copied style: four
    // spaces and the body on its own line.
    EXPECT_EQ(testing_support::ReadText(repo / "src/messy.cpp"), "int Messy() {\n    return 2;\n}\n");
    check = Shell(in + "scripts/format --check");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}
