/*
 * Starts programs with fork and exec, and either collects their output until it ends or leaves
 * them running in the background. Both ways go through Exec in the child and ExitCode in the
 * parent. A foreground run reads the pipe to its end before it waits for the child, as a child
 * blocked on a full pipe would never exit. A background run keeps only the process id, which is
 * positive until the child has been waited for and then becomes -1, so that a number the system
 * may reuse is never signalled.
 */
#include "integration/program.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::testing {
namespace {

// In the child: the environment and the program, never returning.
[[noreturn]] void Exec(const std::string& programPath, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
    unsetenv("LANG");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // putenv keeps the pointer and makes no copy, so the strings must live until execv; the
    // caller's vector does.
    for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv;
    std::string program = programPath;
    argv.push_back(program.data());
    // execv wants writable char pointers, hence the copies. The vector must not change once argv
    // points into it.
    std::vector<std::string> copies = arguments;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and buffered output inherited
    // from the test process.
    _exit(127);
}

int ExitCode(int status) {
    // A child ended by a signal gives 128 plus its number: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ProgramRun RunVelmora(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                      std::chrono::seconds timeLimit) {
    return RunProgram(VELMORA_PROGRAM, arguments, environment, timeLimit);
}

ProgramRun RunProgram(const std::string& programPath, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, std::chrono::seconds timeLimit) {
    int pipeFds[2];
    ProgramRun run;
    if (pipe(pipeFds) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        Exec(programPath, arguments, environment);
    }
    // With this end still open in the parent, read would never report the end of the output.
    close(pipeFds[1]);
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole run, so steady output does not extend it.
    const auto end = Clock::now() + timeLimit;
    char buffer[4096];
    for (;;) {
        if (timeLimit != std::chrono::seconds::zero()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd ready{pipeFds[0], POLLIN, 0};
            if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) == 0) {
                run.timedOut = true;
                kill(pid, SIGKILL);
                break;
            }
        }
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = ExitCode(status);
    return run;
}

BackgroundVelmora::BackgroundVelmora(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment) {
    _pid = fork();
    if (_pid == 0) {
        // Nobody reads this output, and a pipe would fill up and block the game.
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        Exec(VELMORA_PROGRAM, arguments, environment);
    }
}

BackgroundVelmora::~BackgroundVelmora() {
    Kill();
}

bool BackgroundVelmora::Running() {
    if (_pid <= 0) return false;
    int status = 0;
    // Any result but 0 drops the process id and the exit code, so a later Wait returns none.
    if (waitpid(_pid, &status, WNOHANG) == 0) return true;
    _pid = -1;
    return false;
}

void BackgroundVelmora::Kill() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

std::optional<int> BackgroundVelmora::Wait(std::chrono::seconds timeLimit) {
    const auto end = std::chrono::steady_clock::now() + timeLimit;
    while (_pid > 0) {
        int status = 0;
        // Checked before the deadline, so even a limit of zero notices a child that has already
        // exited.
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return ExitCode(status);
        }
        if (std::chrono::steady_clock::now() >= end) break;
        usleep(10'000);
    }
    Kill();
    return std::nullopt;
}

}  // namespace velmora::testing
