#pragma once
// A file the app only ever adds lines to (the log, the SDK call records):
// opened so that nothing planted at its name can block or redirect it, written
// a whole line at a time, and rotated before it grows too large. Not safe to
// share between threads without a lock of the caller's.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Os.h"

namespace engine {

class AppendOnlyFile {
public:
    // Past this size the file is rotated: <file> becomes <file>.1, <file>.1
    // becomes <file>.2, and the oldest is dropped.
    static constexpr std::uintmax_t DefaultRotateSize = std::uintmax_t{4} << 20;
    static constexpr int KeptOldFiles = 2;

    explicit AppendOnlyFile(std::filesystem::path file, std::uintmax_t rotateSize = DefaultRotateSize);
    ~AppendOnlyFile();
    AppendOnlyFile(const AppendOnlyFile&) = delete;
    AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

    // Opens the file for appending, creating it. Only a regular file is taken,
    // never through a link and never waiting: a FIFO, a device, a folder or a
    // link at the name is refused at once. None when open, else why not
    // ("it is not a regular file", or the system's message).
    std::optional<std::string> Open();
    bool IsOpen() const { return _open.IsOpen(); }
    void Close();

    // Adds line and a newline, whole or not at all: a write that fails midway
    // (a full disk) is cut back off. A line left torn at the end of the file
    // (by an earlier run, or a cut that failed) is ended first, so the new line
    // starts on a line of its own. A file renamed or removed meanwhile is opened
    // again at the name. None when written, else the system's message.
    std::optional<std::string> Append(std::string_view line);

    const std::filesystem::path& file() const { return _file; }

private:
    bool NamesOpenFile() const;
    std::optional<std::string> Rotate();

    std::filesystem::path _file;
    std::uintmax_t _rotateSize;
    os::File _open;
    bool _torn = false;  // the file ends inside a line
};

}  // namespace engine
