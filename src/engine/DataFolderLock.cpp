#include "engine/DataFolderLock.h"

#include <cerrno>
#include <charconv>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Files.h"

namespace engine {
namespace fs = std::filesystem;

std::optional<DataFolderLock> DataFolderLock::TryAcquire(const fs::path& lockFile) {
    // Never through a link, and never blocking on a FIFO put in its place.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) throw FileWriteError(errno, "Can't lock " + lockFile.string());
    DataFolderLock lock(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw FileWriteError(errno, "Can't lock " + lockFile.string());
    if (!S_ISREG(info.st_mode)) throw FileWriteError(EINVAL, "Can't lock " + lockFile.string());
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return std::nullopt;
        if (errno != EINTR) throw FileWriteError(errno, "Can't lock " + lockFile.string());
    }
    // Only for the message a second copy shows: the lock itself is the flock.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool written =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    // No one else writes in the folder now: what is half-written is left over.
    RemoveLeftoverTemporaries(lockFile.parent_path().empty() ? fs::path(".") : lockFile.parent_path());
    return lock;
}

std::optional<long> DataFolderLock::Holder(const fs::path& lockFile) {
    auto text = ReadFile(lockFile);
    if (!text) return std::nullopt;
    long pid = 0;
    const char* end = text->data() + text->size();
    auto [rest, error] = std::from_chars(text->data(), end, pid);
    if (error != std::errc() || pid <= 0 || (rest != end && *rest != '\n')) return std::nullopt;
    return pid;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);  // closing drops the lock
}

}  // namespace engine
