/*
 * Sends each line to the live captures, to stderr if its level is high enough, and to the log file
 * if one is open. One mutex guards the shared state and the lines inside the captures, and Write
 * holds it for the whole line, so lines from different threads don't mix. The mutex is not
 * recursive: code that runs under it must not call back into Log's public functions.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Files.h"

namespace engine {
namespace {

// Created at first use, so logging also works from the constructors of other static objects.
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

struct LogState {
    int file = -1;  // appended to; a raw descriptor so that opening it can't block
    std::vector<Log::Capture*> captures;
    LogLevel stderrLevel = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Log::Exception(const std::exception& error) {
    Write(LogLevel::Exception, error.what());
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(LogMutex());
    auto& state = State();
    LogLine line{level, std::string(text)};
    // Captures get the line before the stderr level is looked at, so they see lines that stderr
    // leaves out.
    for (auto* capture : state.captures) capture->Add(line);
    // Relies on the enum running from least to most severe: with the level at Error, only Error
    // and Exception are printed.
    if (static_cast<int>(level) >= static_cast<int>(state.stderrLevel)) {
        std::cerr << "[" << LogLevelName(level) << "] " << text << '\n';
    }
    if (state.file >= 0) {
        const std::string record = UtcTimestamp() + ' ' + LogLevelName(level) + ": " + line.text + '\n';
        std::size_t written = 0;
        // A write may take only part of the record: after 60 of 100 bytes the next round sends the
        // other 40. An interrupted call is simply tried again.
        while (written < record.size()) {
            const ssize_t n = ::write(state.file, record.data() + written, record.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // a full disk loses log lines, never the game
            written += static_cast<std::size_t>(n);
        }
    }
}

bool Log::OpenFile(const std::filesystem::path& file) {
    std::lock_guard lock(LogMutex());
    auto& state = State();
    // The old file is closed first, so when the new one can't be opened there is no log file at
    // all.
    if (state.file >= 0) ::close(state.file);
    state.file = -1;
    // Non-blocking and not through a link: a FIFO or a device planted at the
    // name must not hold the start, nor a link send the log elsewhere.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Goes straight to stderr, because Log::Warning would wait for the mutex this function
        // already holds.
        std::cerr << "[warning] No log file: can't open " << file.string() << " (" << std::strerror(errno) << ")\n";
        return false;
    }
    struct stat info {};
    // Checks the descriptor rather than the name, so the answer is about the very file that was
    // opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        std::cerr << "[warning] No log file: " << file.string() << " is not a regular file\n";
        return false;
    }
    state.file = fd;
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(LogMutex());
    auto& state = State();
    if (state.file >= 0) ::close(state.file);
    state.file = -1;
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    State().stderrLevel = level;
}

Log::Capture::Capture() {
    std::lock_guard lock(LogMutex());
    // The address itself is registered, which is why captures can't be copied.
    State().captures.push_back(this);
}

Log::Capture::~Capture() {
    std::lock_guard lock(LogMutex());
    auto& captures = State().captures;
    // Removed by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// Takes no lock: Write calls it with the mutex already held, and locking again would hang.
void Log::Capture::Add(const LogLine& line) {
    _lines.push_back(line);
}

// Hands out a copy made under the lock, since other threads may go on adding lines.
std::vector<LogLine> Log::Capture::Lines() const {
    std::lock_guard lock(LogMutex());
    return _lines;
}

// An empty text matches any line of the level.
bool Log::Capture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(LogMutex());
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

std::size_t Log::Capture::Count(LogLevel level) const {
    std::lock_guard lock(LogMutex());
    return static_cast<std::size_t>(
        std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

void Log::Capture::Clear() {
    std::lock_guard lock(LogMutex());
    _lines.clear();
}

}  // namespace engine
