#pragma once
// The operating system, behind one small seam: files and folders, the atomic
// replace's steps, the folder lock, the process id and the calendar of the
// clock (UTC and the local time zone). Everything else in the game calls only
// this. OsPosix.cpp implements it; a port adds its own Os<Port>.cpp, which the
// build picks instead, and runs tests/engine/os_test.cpp against it.
//
// Errors are errno numbers of std::generic_category (0 is none): a port maps
// its own codes onto them (ENOENT, EEXIST, ELOOP, EWOULDBLOCK…). No call ever
// waits on another process, a FIFO or a device; an interrupted call is retried.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::os {

enum class FileKind { Regular, Folder, Link, Other };

struct FileInfo {
    FileKind kind = FileKind::Other;
    std::uintmax_t size = 0;
    // Which file it is: two infos with the same are the same file.
    std::uint64_t device = 0;
    std::uint64_t id = 0;
    std::int64_t modifiedSeconds = 0;  // since 1970 UTC
    std::int64_t modifiedNanoseconds = 0;

    bool IsSameFile(const FileInfo& other) const { return device == other.device && id == other.id; }
};

// An open file; closed when this goes.
class File {
public:
    File() = default;
    explicit File(std::intptr_t native) : _native(native) {}
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool IsOpen() const { return _native >= 0; }
    // Closes now: 0, or the error a late write may show only here.
    int Close();
    std::intptr_t native() const { return _native; }

private:
    std::intptr_t _native = -1;
};

// An open folder that names are taken relative to; closed when this goes.
// WorkingFolder() stands for the process's current folder (paths are then
// used as they are, relative or absolute).
class Folder {
public:
    Folder() = default;
    Folder(std::intptr_t native, std::filesystem::path path) : _native(native), _path(std::move(path)) {}
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    bool IsOpen() const;
    std::intptr_t native() const { return _native; }
    const std::filesystem::path& path() const { return _path; }

private:
    std::intptr_t _native = -1;
    std::filesystem::path _path;
};

Folder WorkingFolder();

// What is at path; follow says whether a link there is followed (else it is
// reported as FileKind::Link). Sets error (ENOENT when nothing is there).
std::optional<FileInfo> Status(const std::filesystem::path& path, bool follow, int& error);
std::optional<FileInfo> Status(const File& file, int& error);

// How a file is opened. Every mode opens without waiting (a FIFO or a device
// at the name answers at once), never becomes the process's terminal, and is
// not inherited by programs the game starts. A mode that creates never goes
// through a link at the name (ELOOP).
enum class OpenMode {
    Read,       // reads an existing file; a link is followed
    Append,     // reads and appends, created when missing
    ReadWrite,  // reads and writes from the start, created when missing
};
// The file, or none with error set. What was opened may be no regular file:
// Status says.
std::optional<File> Open(const std::filesystem::path& path, OpenMode mode, int& error);
// Creates name in folder for writing; refused (EEXIST) when anything is at
// the name already, a link too.
std::optional<File> CreateNew(const Folder& folder, const std::string& name, int& error);
// The folder at path (opened to work relative to it); none with error set.
std::optional<Folder> OpenFolder(const std::filesystem::path& path, int& error);

// Reads up to size bytes at the file's position: how many (0 at the end), or
// none with error set (EAGAIN when a FIFO has nothing yet).
std::optional<std::size_t> Read(const File& file, char* data, std::size_t size, int& error);
// Reads up to size bytes at offset without moving the position.
std::optional<std::size_t> ReadAt(const File& file, std::uint64_t offset, char* data, std::size_t size, int& error);
// Writes all of bytes: 0, or the error, with written saying how many did reach
// the file before it (EIO when the system took none without saying why).
int WriteAll(const File& file, std::string_view bytes, std::size_t& written);
// Cuts (or grows) the file to size: 0 or the error.
int Truncate(const File& file, std::uint64_t size);
// The file's bytes are on the disk once this answers 0.
int FlushData(const File& file);
// The names in folder (made, renamed, removed) are on the disk once this
// answers 0; a file system that keeps folders its own way answers 0 too.
int FlushFolder(const Folder& folder);

// Renames from to to in folder, replacing what is at to: 0 or the error.
int Rename(const Folder& folder, const std::string& from, const std::string& to);
// The same, but never replacing: EEXIST when to is taken, even by one who
// takes it meanwhile.
int RenameNoReplace(const Folder& folder, const std::string& from, const std::string& to);
// Removes the file name in folder (not a folder): 0 or the error.
int Remove(const Folder& folder, const std::string& name);
// A folder of a fresh name "<prefix>-<6 characters>" in parent, which no other
// process ever gets too; none with error set.
std::optional<std::filesystem::path> MakeFreshFolder(const std::filesystem::path& parent, std::string_view prefix,
                                                     int& error);

// An exclusive lock on an open file, held until it is closed (and dropped by
// the system however the process ends). 0 when taken, EWOULDBLOCK when another
// open of it (in any process) holds it, else the error. Never waits.
int TryLock(const File& file);

// This process's id.
long ProcessId();

// The wall clock now: whole seconds since 1970 (UTC) and the milliseconds into
// the second. Game code never reads it; logs and stamps on kept files do.
struct WallTime {
    std::int64_t seconds = 0;
    int millis = 0;
};
WallTime WallNow();

// Calls note (with the signal's number) when the system asks the program to
// end: SIGTERM, SIGINT and SIGHUP on POSIX. note runs in a signal handler, so it
// may only set a flag. An interrupted read or sleep goes on.
void OnQuitRequest(void (*note)(int));

// The calendar of a moment in UTC and in the device's own time zone.
std::tm UtcCalendar(std::time_t moment);
std::tm LocalCalendar(std::time_t moment);

}  // namespace engine::os
