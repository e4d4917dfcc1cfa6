#pragma once
// Runs the real velmora program headless and collects what it did.

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs a program with the arguments and extra environment, as RunVelmora does.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {});
// Runs velmora with the arguments and extra environment ("NAME=value"); LANG,
// LC_ALL and LC_MESSAGES are cleared first so only the given locale counts.
ProgramRun RunVelmora(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

}  // namespace velmora::testing
