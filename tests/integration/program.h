#pragma once
// Runs the real velmora program headless and collects what it did.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace velmora::testing {

// The shipped assets, in the source tree.
inline const std::string kAssets = VELMORA_SOURCE_DIR "/assets";

struct ProgramRun {
    int exitCode = -1;
    std::string output;     // stdout and stderr together
    bool timedOut = false;  // killed at the time limit: it would have hung
};

// Runs a program with the arguments and extra environment, as RunVelmora does;
// with a time limit (not zero) a program still running at it is killed.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {},
                      std::chrono::seconds timeLimit = std::chrono::seconds::zero());
// Runs velmora with the arguments and extra environment ("NAME=value"); LANG,
// LC_ALL and LC_MESSAGES are cleared first so only the given locale counts.
ProgramRun RunVelmora(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                      std::chrono::seconds timeLimit = std::chrono::seconds::zero());

// A velmora running in the background (its output discarded), killed when
// this goes out of scope.
class BackgroundVelmora {
public:
    explicit BackgroundVelmora(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment = {});
    ~BackgroundVelmora();
    BackgroundVelmora(const BackgroundVelmora&) = delete;
    BackgroundVelmora& operator=(const BackgroundVelmora&) = delete;

    pid_t Pid() const { return _pid; }
    // True while it has not exited.
    bool Running();
    // Kills it and waits for it.
    void Kill();
    // Waits for it to exit and returns its exit code; none (and killed) when it
    // still runs at the time limit.
    std::optional<int> Wait(std::chrono::seconds timeLimit);

private:
    pid_t _pid = -1;
};

}  // namespace velmora::testing
