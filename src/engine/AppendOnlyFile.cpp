#include "engine/AppendOnlyFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Why a name that could not be opened for appending was refused.
std::string RefusalReason(const std::filesystem::path& file, int error) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) return "it is a link";
        if (!S_ISREG(info.st_mode)) return "it is not a regular file";
    }
    return std::strerror(error);
}

std::filesystem::path Numbered(const std::filesystem::path& file, int n) {
    return file.string() + "." + std::to_string(n);
}

}  // namespace

AppendOnlyFile::AppendOnlyFile(std::filesystem::path file, std::uintmax_t rotateSize)
    : _file(std::move(file)), _rotateSize(rotateSize) {}

AppendOnlyFile::~AppendOnlyFile() {
    Close();
}

std::optional<std::string> AppendOnlyFile::Open() {
    Close();
    // Non-blocking and not through a link: a FIFO or a device planted at the
    // name must not hold the caller, nor a link send the lines elsewhere.
    // Read access too, to look at the file's last byte.
    int fd;
    do {
        fd = ::open(_file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return RefusalReason(_file, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return "it is not a regular file";
    }
    char last = '\n';
    if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) last = '\n';
    _fd = fd;
    _torn = last != '\n';
    return std::nullopt;
}

void AppendOnlyFile::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _torn = false;
}

bool AppendOnlyFile::NamesOpenFile() const {
    struct stat named {
    }, open{};
    return ::lstat(_file.c_str(), &named) == 0 && ::fstat(_fd, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

std::optional<std::string> AppendOnlyFile::Rotate() {
    for (int n = KeptOldFiles; n > 1; --n) std::rename(Numbered(_file, n - 1).c_str(), Numbered(_file, n).c_str());
    // A file that can't be renamed keeps growing rather than lose lines.
    if (std::rename(_file.c_str(), Numbered(_file, 1).c_str()) != 0) return std::nullopt;
    return Open();
}

std::optional<std::string> AppendOnlyFile::Append(std::string_view line) {
    if (_fd < 0 || !NamesOpenFile()) {
        if (auto why = Open()) return why;
    }
    struct stat info {};
    if (::fstat(_fd, &info) != 0) return std::strerror(errno);
    auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > 0 && size + line.size() + 2 > _rotateSize) {
        if (auto why = Rotate()) return why;
        if (::fstat(_fd, &info) != 0) return std::strerror(errno);
        size = static_cast<std::uintmax_t>(info.st_size);
    }

    std::string record;
    record.reserve(line.size() + 2);
    if (_torn) record += '\n';
    record += line;
    record += '\n';
    std::size_t written = 0;
    while (written < record.size()) {
        const ssize_t n = ::write(_fd, record.data() + written, record.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            // A line cut short would glue onto the next one: take it back.
            if (written > 0 && ::ftruncate(_fd, static_cast<off_t>(size)) != 0) _torn = true;
            return std::strerror(error);
        }
        written += static_cast<std::size_t>(n);
    }
    _torn = false;
    return std::nullopt;
}

}  // namespace engine
