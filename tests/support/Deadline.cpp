/*
 * Forks a child for the body and polls every 5 ms until it ends or the deadline passes.
 */
#include "support/Deadline.h"

#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

std::optional<int> RunInChild(const std::function<int()>& body, std::chrono::milliseconds deadline,
                              std::size_t memoryLimit) {
    const pid_t child = fork();
    // 127 marks a failed fork; a body that returns 127 looks the same.
    if (child < 0) return 127;
    if (child == 0) {
        if (memoryLimit > 0) {
            rlimit limit{memoryLimit, memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        int code = 126;
        try {
            code = body();
        } catch (...) {
        }
        // _exit skips the exit handlers and unflushed stdio buffers copied from the parent, which
        // would otherwise run and print twice.
        _exit(code);
    }
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(child, SIGKILL);
            // Reaps the killed child, so that no zombie stays behind.
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void LimitFileSize(std::size_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);  // the failing write returns EFBIG instead of ending the process
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace testing_support
