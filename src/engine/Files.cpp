#include "engine/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/CivilDate.h"
#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _fd; }
    // Closes now, reporting the error a late write may show only here.
    int Close() {
        int result = ::close(_fd);
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

constexpr std::string_view TemporaryMark = ".tmp-";
constexpr std::size_t TemporaryDigits = 16;

// "<name>.tmp-" and 16 random hex digits: no other writer, nor anyone who
// planted a file in the folder, can know the name beforehand.
std::string TemporaryName(const std::string& name) {
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), static_cast<unsigned>(::getpid())};
        return std::mt19937_64(seed);
    }();
    char digits[TemporaryDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    return name + std::string(TemporaryMark) + digits;
}

bool IsTemporaryName(std::string_view name) {
    const std::size_t mark = name.rfind(TemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    const std::string_view digits = name.substr(mark + TemporaryMark.size());
    return digits.size() == TemporaryDigits && std::all_of(digits.begin(), digits.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

// Removes the half-written file, then throws.
[[noreturn]] void Abandon(int folder, const std::string& temporary, const fs::path& file, int error) {
    if (!temporary.empty()) ::unlinkat(folder, temporary.c_str(), 0);
    throw FileWriteError(error, "Can't save " + file.string());
}

std::optional<std::string> Refuse(const fs::path& file, const std::string& reason) {
    Log::Error("Can't read " + file.string() + ": " + reason);
    return std::nullopt;
}

// A stamp that is safe in a file name: "20261223T142051Z".
std::string CompactUtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

std::optional<std::string> ReadFile(const fs::path& file, std::error_code& error) {
    error.clear();
    const auto refuse = [&](int code, const std::string& reason) -> std::optional<std::string> {
        error = std::error_code(code, std::generic_category());
        return Refuse(file, reason);
    };
    const auto tooLarge = [&] {
        return refuse(EFBIG, "it is larger than " + std::to_string(MaxReadFileSize >> 20) + " MiB");
    };
    const auto failed = [&](int code) -> std::optional<std::string> {
        if (code == ENOENT) return std::nullopt;  // simply not there
        return refuse(code, std::strerror(code));
    };
    // Looked at before opening: opening a device may already do something.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return failed(errno);
    if (!S_ISREG(info.st_mode)) return refuse(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "it is not a regular file");
    // Non-blocking, so that a FIFO put in its place meanwhile can't hold the open.
    int opened;
    do {
        opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return failed(errno);
    Descriptor fd(opened);
    if (::fstat(fd.get(), &info) != 0) return failed(errno);
    if (!S_ISREG(info.st_mode)) return refuse(EINVAL, "it is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > MaxReadFileSize) return tooLarge();

    std::string text;
    text.resize(static_cast<std::size_t>(info.st_size) + 1);  // one more byte shows a file that grew
    std::size_t size = 0;
    for (;;) {
        if (size == text.size()) {
            if (size > MaxReadFileSize) return tooLarge();
            text.resize(std::min(size * 2, MaxReadFileSize + 1));
        }
        const ssize_t n = ::read(fd.get(), text.data() + size, text.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(errno);
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    text.resize(size);
    return text;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::error_code ignored;
    return ReadFile(file, ignored);
}

void WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    const fs::path parent = file.parent_path();
    const std::string name = file.filename().string();
    // Everything happens relative to the folder, which is flushed at the end.
    Descriptor folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) Abandon(-1, {}, file, errno);

    // A fresh name, created new and never through a link: nothing planted at
    // the name and no other writer can make us write somewhere else.
    std::string temporary;
    int created = -1;
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temporary = TemporaryName(name);
        created = ::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (created < 0 && errno != EEXIST) Abandon(-1, {}, file, errno);
    }
    if (created < 0) Abandon(-1, {}, file, EEXIST);
    Descriptor fd(created);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd.get(), data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            Abandon(folder.get(), temporary, file, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The data must be on the disk before the new name points at it.
    if (::fdatasync(fd.get()) != 0) Abandon(folder.get(), temporary, file, errno);
    if (fd.Close() != 0) Abandon(folder.get(), temporary, file, errno);
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        Abandon(folder.get(), temporary, file, errno);
    }
    // The new name itself is on the disk only once the folder is; a file
    // system that can't flush a folder says EINVAL and keeps it its own way.
    if (::fsync(folder.get()) != 0 && errno != EINVAL) throw FileWriteError(errno, "Can't save " + file.string());
}

void RemoveLeftoverTemporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsTemporaryName(it->path().filename().string())) ::unlink(it->path().c_str());
    }
}

std::optional<fs::path> KeepAside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + CompactUtcStamp();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (fs::exists(target, ec)) continue;  // never replace an earlier copy
        fs::rename(file, target, ec);
        return ec ? std::nullopt : std::optional<fs::path>(target);
    }
    return std::nullopt;
}

std::string UtcTimestamp() {
    // The seconds come from the system, not from a nanosecond time point,
    // which ends in 2262.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return UtcTimestamp(static_cast<std::int64_t>(now.tv_sec), static_cast<int>(now.tv_nsec / 1'000'000));
}

std::string UtcTimestamp(std::int64_t seconds, int millis) {
    const std::int64_t day = DayOf(seconds);
    const std::int64_t inDay = seconds - day * 86400;
    const CivilDate date = CivilFromDays(day);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<long long>(date.year),
                  date.month, date.day, static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60), millis);
    return text;
}

}  // namespace engine
