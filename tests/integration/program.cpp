#include "integration/program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace velmora::testing {

ProgramRun RunVelmora(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    return RunProgram(VELMORA_PROGRAM, arguments, environment);
}

ProgramRun RunProgram(const std::string& programPath, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment) {
    int pipeFds[2];
    ProgramRun run;
    if (pipe(pipeFds) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        unsetenv("LANG");
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        std::string program = programPath;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace velmora::testing
