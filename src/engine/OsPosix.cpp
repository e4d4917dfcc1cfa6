/*
 * Carries out file, lock, signal and clock requests with POSIX and Linux system calls. File and
 * Folder each own one descriptor, which moves hand over and destructors close; the free functions
 * borrow it through Fd. On failure errno is read right after the call, before anything else can
 * change it, and handed back as the result or through error, which is set to 0 on success. Opens,
 * reads, writes and lock attempts that a signal interrupts are repeated here, so callers do not
 * see EINTR from them.
 */
#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Os.h"

namespace engine::os {
namespace {

FileInfo ToInfo(const struct stat& info) {
    FileInfo out;
    // Link comes up only for lstat, since stat reports what the link leads to.
    out.kind = S_ISREG(info.st_mode)   ? FileKind::Regular
               : S_ISDIR(info.st_mode) ? FileKind::Folder
               : S_ISLNK(info.st_mode) ? FileKind::Link
                                       : FileKind::Other;
    out.size = static_cast<std::uintmax_t>(info.st_size);
    // An inode number is unique only within its device, so both are needed to tell files apart.
    out.device = static_cast<std::uint64_t>(info.st_dev);
    out.id = static_cast<std::uint64_t>(info.st_ino);
    out.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    out.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return out;
}

int Fd(const File& file) {
    return static_cast<int>(file.native());
}

int Fd(const Folder& folder) {
    return static_cast<int>(folder.native());
}

// The bytes a read moved, retrying a call a signal interrupted; none, with the
// error, when it failed.
template <class Call>
std::optional<std::size_t> Transferred(Call call, int& error) {
    for (;;) {
        const ssize_t n = call();
        // Zero is a success too: it marks the end of the file.
        if (n >= 0) {
            error = 0;
            return static_cast<std::size_t>(n);
        }
        // Only EINTR is repeated. EAGAIN from an empty FIFO goes back to the caller, as looping on
        // it would be a busy wait.
        if (errno != EINTR) break;
    }
    error = errno;
    return std::nullopt;
}

// Opens, retrying a call a signal interrupted.
std::optional<File> OpenRetrying(int folder, const char* name, int flags, int& error) {
    int fd;
    do {
        // 0644, narrowed by the process's umask, counts only when O_CREAT makes a new file.
        fd = ::openat(folder, name, flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    error = 0;
    return File(fd);
}

}  // namespace

// The source is left at -1, so its destructor closes nothing.
File::File(File&& other) noexcept : _native(std::exchange(other._native, -1)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test a self-move would close the file it is meant to keep.
    if (this != &other) {
        // The result is dropped here, as in the destructor; a caller that must know of a late
        // write error calls Close itself first.
        Close();
        _native = std::exchange(other._native, -1);
    }
    return *this;
}

File::~File() {
    Close();
}

int File::Close() {
    if (_native < 0) return 0;
    // The number is forgotten before the result is known, and a failed close is not repeated:
    // Linux has freed the descriptor by then, and another thread may already have been given the
    // same number.
    const int result = ::close(static_cast<int>(std::exchange(_native, -1)));
    return result == 0 ? 0 : errno;
}

Folder::Folder(Folder&& other) noexcept : _native(std::exchange(other._native, -1)), _path(std::move(other._path)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        // The sign test also spares AT_FDCWD, which is negative and not a descriptor to close.
        if (_native >= 0) ::close(static_cast<int>(_native));
        _native = std::exchange(other._native, -1);
        _path = std::move(other._path);
    }
    return *this;
}

Folder::~Folder() {
    if (_native >= 0) ::close(static_cast<int>(_native));
}

bool Folder::IsOpen() const {
    // AT_FDCWD is negative but usable, so it has to be let through by name.
    return _native >= 0 || _native == AT_FDCWD;
}

Folder WorkingFolder() {
    return Folder(AT_FDCWD, {});
}

std::optional<FileInfo> Status(const std::filesystem::path& path, bool follow, int& error) {
    struct stat info {};
    if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
        error = errno;
        return std::nullopt;
    }
    error = 0;
    return ToInfo(info);
}

std::optional<FileInfo> Status(const File& file, int& error) {
    struct stat info {};
    // Asks about the open file itself, so the answer stays right after its name is changed or
    // removed.
    if (::fstat(Fd(file), &info) != 0) {
        error = errno;
        return std::nullopt;
    }
    error = 0;
    return ToInfo(info);
}

std::optional<File> Open(const std::filesystem::path& path, OpenMode mode, int& error) {
    // O_NONBLOCK stays on the descriptor after the open, which is why a later Read of an empty
    // FIFO answers EAGAIN instead of waiting.
    constexpr int always = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int flags = always;
    switch (mode) {
        case OpenMode::Read:
            flags |= O_RDONLY;
            break;
        case OpenMode::Append:
            // With O_APPEND the system moves to the current end at each write, even when another
            // process has made the file longer.
            flags |= O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW;
            break;
        case OpenMode::ReadWrite:
            // There is no O_TRUNC: old contents stay, and a shorter rewrite leaves the old tail
            // unless Truncate cuts it.
            flags |= O_RDWR | O_CREAT | O_NOFOLLOW;
            break;
    }
    return OpenRetrying(AT_FDCWD, path.c_str(), flags, error);
}

std::optional<File> CreateNew(const Folder& folder, const std::string& name, int& error) {
    // O_EXCL makes the check and the creation one step, so of two processes using the same name
    // only one succeeds.
    return OpenRetrying(Fd(folder), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, error);
}

std::optional<Folder> OpenFolder(const std::filesystem::path& path, int& error) {
    // The parent path of a bare file name is empty, and open refuses an empty path with ENOENT.
    const std::filesystem::path folder = path.empty() ? std::filesystem::path(".") : path;
    int fd;
    do {
        // O_DIRECTORY refuses anything but a folder with ENOTDIR, so a FIFO at the path cannot
        // make this wait.
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    error = 0;
    return Folder(fd, folder);
}

std::optional<std::size_t> Read(const File& file, char* data, std::size_t size, int& error) {
    return Transferred([&] { return ::read(Fd(file), data, size); }, error);
}

std::optional<std::size_t> ReadAt(const File& file, std::uint64_t offset, char* data, std::size_t size, int& error) {
    return Transferred([&] { return ::pread(Fd(file), data, size, static_cast<off_t>(offset)); }, error);
}

int WriteAll(const File& file, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        // A write may take only part: if 6 of 10 bytes go through, the next round starts at byte 6
        // with 4 left.
        const ssize_t n = ::write(Fd(file), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Without this a write that takes nothing would loop forever, and errno holds no reason
        // for it.
        if (n == 0) return EIO;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

int Truncate(const File& file, std::uint64_t size) {
    return ::ftruncate(Fd(file), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int FlushData(const File& file) {
    // fdatasync also stores a changed file size, which reading the data back needs, but may skip
    // details such as the modification time.
    return ::fdatasync(Fd(file)) == 0 ? 0 : errno;
}

int FlushFolder(const Folder& folder) {
    // A file system that can't flush a folder says EINVAL and keeps it its own way.
    if (::fsync(Fd(folder)) == 0 || errno == EINVAL) return 0;
    return errno;
}

int Rename(const Folder& folder, const std::string& from, const std::string& to) {
    // The replacement is one step: others see either the old file or the new one at the name.
    return ::renameat(Fd(folder), from.c_str(), Fd(folder), to.c_str()) == 0 ? 0 : errno;
}

int RenameNoReplace(const Folder& folder, const std::string& from, const std::string& to) {
    if (::renameat2(Fd(folder), from.c_str(), Fd(folder), to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors lead to the fallback below; any other, EEXIST included, is the final
    // answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a second name (refused when taken), then the first goes.
    if (::linkat(Fd(folder), from.c_str(), Fd(folder), to.c_str(), 0) != 0) return errno;
    ::unlinkat(Fd(folder), from.c_str(), 0);
    return 0;
}

int Remove(const Folder& folder, const std::string& name) {
    return ::unlinkat(Fd(folder), name.c_str(), 0) == 0 ? 0 : errno;
}

std::optional<std::filesystem::path> MakeFreshFolder(const std::filesystem::path& parent, std::string_view prefix,
                                                     int& error) {
    // mkdtemp overwrites the six X characters in place, so it needs this writable copy, which then
    // holds the finished path.
    std::string name = (parent / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(name.data())) {
        error = errno;
        return std::nullopt;
    }
    error = 0;
    return std::filesystem::path(name);
}

int TryLock(const File& file) {
    while (::flock(Fd(file), LOCK_EX | LOCK_NB) != 0) {
        // Returned at once, while an interrupted attempt is repeated.
        if (errno == EWOULDBLOCK) return EWOULDBLOCK;
        if (errno != EINTR) return errno;
    }
    return 0;
}

long ProcessId() {
    return static_cast<long>(::getpid());
}

void OnQuitRequest(void (*note)(int)) {
    struct sigaction action {};
    action.sa_handler = note;
    // The mask is empty, so a different quit signal may interrupt note while it runs; the same
    // signal waits until it returns.
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

WallTime WallNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The division rounds down, so 999,999,999 nanoseconds give 999 and millis never reaches 1000.
    return {static_cast<std::int64_t>(now.tv_sec), static_cast<int>(now.tv_nsec / 1'000'000)};
}

std::tm UtcCalendar(std::time_t moment) {
    // gmtime_r and localtime_r fill the caller's own struct, not a shared one, so threads do not
    // overwrite each other's result. In it tm_mon counts from 0 and tm_year from 1900.
    std::tm out{};
    ::gmtime_r(&moment, &out);
    return out;
}

std::tm LocalCalendar(std::time_t moment) {
    std::tm out{};
    ::localtime_r(&moment, &out);
    return out;
}

}  // namespace engine::os
