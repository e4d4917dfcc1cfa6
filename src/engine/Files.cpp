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

// 16 random hex digits: no other writer, nor anyone who planted a file in the
// folder, can know a name made with them beforehand.
std::string RandomDigits() {
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), static_cast<unsigned>(::getpid())};
        return std::mt19937_64(seed);
    }();
    char digits[TemporaryDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    return digits;
}

std::string TemporaryName(const std::string& name) {
    return name + std::string(TemporaryMark) + RandomDigits();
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

// Renames without replacing what is at the new name: 0, or the error (EEXIST
// when the name is taken).
int RenameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a second name (refused when taken), then the first goes.
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0) return errno;
    ::unlinkat(fromFolder, from, 0);
    return 0;
}

constexpr int NumberedKeepAsideNames = 999;
constexpr int RandomKeepAsideNames = 100;

// Offers the keep-aside names of file ("state.json.corrupt-<stamp>", "…-2" …)
// to place, which answers 0 once it used one, EEXIST for a taken one or
// another error to stop; the name used.
template <class Place>
std::optional<std::string> PlaceAside(const std::string& name, Place place) {
    const std::string base = name + ".corrupt-" + CompactUtcStamp();
    for (int n = 1; n <= NumberedKeepAsideNames + RandomKeepAsideNames; ++n) {
        // Past the numbered names (all taken within one second) a random one can't run out.
        const std::string target = n == 1                        ? base
                                   : n <= NumberedKeepAsideNames ? base + "-" + std::to_string(n)
                                                                 : base + "-" + RandomDigits();
        const int error = place(target);
        if (error == 0) return target;
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// The folder a file is in, opened to write relative to it.
int OpenFolderOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Writes bytes to a temporary file of a fresh name beside file in folder,
// flushed to the disk and closed; its name. FileWriteError when that fails
// (nothing is left behind).
std::string WriteTemporary(int folder, const fs::path& file, std::string_view bytes) {
    // A fresh name, created new and never through a link: nothing planted at
    // the name and no other writer can make us write somewhere else.
    const std::string name = file.filename().string();
    std::string temporary;
    int created = -1;
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temporary = TemporaryName(name);
        created = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
            Abandon(folder, temporary, file, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The data must be on the disk before a lasting name points at it.
    if (::fdatasync(fd.get()) != 0) Abandon(folder, temporary, file, errno);
    if (fd.Close() != 0) Abandon(folder, temporary, file, errno);
    return temporary;
}

// The new name itself is on the disk only once the folder is; a file system
// that can't flush a folder says EINVAL and keeps it its own way.
bool FlushFolder(int folder) {
    return ::fsync(folder) == 0 || errno == EINVAL;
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
    // Everything happens relative to the folder, which is flushed at the end.
    Descriptor folder(OpenFolderOf(file));
    if (folder.get() < 0) Abandon(-1, {}, file, errno);
    const std::string temporary = WriteTemporary(folder.get(), file, bytes);
    const std::string name = file.filename().string();
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        Abandon(folder.get(), temporary, file, errno);
    }
    if (!FlushFolder(folder.get())) throw FileWriteError(errno, "Can't save " + file.string());
}

void RemoveLeftoverTemporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsTemporaryName(it->path().filename().string())) ::unlink(it->path().c_str());
    }
}

std::optional<fs::path> KeepAside(const fs::path& file) {
    const auto kept = PlaceAside(file.filename().string(), [&](const std::string& name) {
        return RenameNoReplace(AT_FDCWD, file.c_str(), AT_FDCWD, (file.parent_path() / name).c_str());
    });
    if (!kept) return std::nullopt;
    return file.parent_path() / *kept;
}

std::optional<fs::path> CopyAside(const fs::path& file, std::string_view bytes) {
    Descriptor folder(OpenFolderOf(file));
    if (folder.get() < 0) return std::nullopt;
    std::string temporary;
    try {
        temporary = WriteTemporary(folder.get(), file, bytes);
    } catch (const FileWriteError&) {
        return std::nullopt;
    }
    const auto kept = PlaceAside(file.filename().string(), [&](const std::string& name) {
        return RenameNoReplace(folder.get(), temporary.c_str(), folder.get(), name.c_str());
    });
    if (!kept) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return std::nullopt;
    }
    FlushFolder(folder.get());
    return file.parent_path() / *kept;
}

bool SavedFile::Write(const fs::path& file, std::string_view bytes) {
    try {
        WriteFileAtomically(file, bytes);
    } catch (const FileWriteError& error) {
        if (_problem.empty()) Log::Warning(_what + " could not be saved (" + error.what() + "); retrying");
        _problem = error.what();
        return false;
    }
    if (!_problem.empty()) Log::Info(_what + " saved again");
    _problem.clear();
    return true;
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

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) throw FileWriteError(ec.value(), "No temporary folder ($TMPDIR or /tmp): " + ec.message());
    std::string name = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(name.data())) {
        throw FileWriteError(errno, "Can't make a temporary folder in " + base.string() + ": " + std::strerror(errno));
    }
    _path = name;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(_path, ec);
}

}  // namespace engine
