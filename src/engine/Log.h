#pragma once
// The debug log: every line goes to stderr and, once a file is opened, to the
// log file in the data folder. Tests capture lines with Log::Capture.
// Safe to call from any thread.

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // Writes the exception's message (what()) at the exception level.
    static void Exception(const std::exception& error);
    static void Write(LogLevel level, std::string_view text);

    // Opens (appending) the log file; lines written before stay on stderr only.
    // Anything but a regular file at the name (a FIFO, a device, a folder, a
    // link) is refused at once: false, and the game logs to stderr alone. The
    // file is an AppendOnlyFile: whole lines, rotated past 4 MiB.
    static bool OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // Lines below this level are not written to stderr (the file gets all).
    static void SetStderrLevel(LogLevel level);

    // Collects every line written while it lives; nests.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<LogLine> Lines() const;
        // True when some line at this level contains the text.
        bool Contains(LogLevel level, std::string_view text) const;
        std::size_t Count(LogLevel level) const;
        void Clear();

    private:
        friend class Log;
        void Add(const LogLine& line);
        std::vector<LogLine> _lines;
    };
};

}  // namespace engine
