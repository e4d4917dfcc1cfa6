/*
 * Passes each log line to the live captures, to stderr if its level is high enough, and to a file
 * if one is open. The four level methods all end in Write. One mutex guards the shared state and
 * the captures' lines, so code already holding it must not call a method that locks it again.
 */
#include "engine/Log.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <optional>

#include "engine/AppendOnlyFile.h"
#include "engine/Files.h"

namespace engine {
namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

struct LogState {
    std::optional<AppendOnlyFile> file;
    bool losing = false;  // a write to the file failed; said once on stderr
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
    // Reached only by a value outside the listed levels.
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
    for (auto* capture : state.captures) capture->Add(line);
    // Only stderr is filtered; captures and the file get every level.
    if (static_cast<int>(level) >= static_cast<int>(state.stderrLevel)) {
        std::cerr << "[" << LogLevelName(level) << "] " << text << '\n';
    }
    if (state.file) {
        const std::string record = UtcTimestamp() + ' ' + LogLevelName(level) + ": " + line.text;
        // A full disk loses log lines, never the game.
        if (auto why = state.file->Append(record); why && !state.losing) {
            // Set once and cleared by OpenFile, so a run of failed writes gives one message. It
            // goes straight to stderr because Log::Warning would lock the held mutex again.
            state.losing = true;
            std::cerr << "[warning] Log lines are being lost: can't write " << state.file->file().string() << " ("
                      << *why << ")\n";
        }
    }
}

bool Log::OpenFile(const std::filesystem::path& file) {
    std::lock_guard lock(LogMutex());
    auto& state = State();
    // Replaces any file opened earlier, so after a failed open there is no log file at all, and
    // Write skips that step.
    state.file.emplace(file);
    state.losing = false;
    if (auto why = state.file->Open()) {
        state.file.reset();
        std::cerr << "[warning] No log file: can't open " << file.string() << " (" << *why << ")\n";
        return false;
    }
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(LogMutex());
    State().file.reset();
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    State().stderrLevel = level;
}

// Registers its own address, so a capture must stay at that address until its destructor removes
// it. It sees only lines written in between.
Log::Capture::Capture() {
    std::lock_guard lock(LogMutex());
    State().captures.push_back(this);
}

Log::Capture::~Capture() {
    std::lock_guard lock(LogMutex());
    auto& captures = State().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// Takes no lock because Write calls it with the mutex held, and std::mutex can't be locked twice
// by one thread.
void Log::Capture::Add(const LogLine& line) {
    _lines.push_back(line);
}

std::vector<LogLine> Log::Capture::Lines() const {
    std::lock_guard lock(LogMutex());
    // Returns a copy made under the lock, so the caller can walk it while other threads log.
    return _lines;
}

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
