#include "engine/Files.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;
namespace {

// Closes the descriptor and removes the half-written file, then throws.
[[noreturn]] void Abandon(int fd, const fs::path& temporary, const fs::path& file, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw FileWriteError(error, "Can't save " + file.string());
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

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return std::move(buffer).str();
}

void WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    fs::path temporary = file;
    temporary += ".tmp";

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Abandon(-1, temporary, file, errno);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            Abandon(fd, temporary, file, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The data must be on the disk before the new name points at it.
    if (::fdatasync(fd) != 0) Abandon(fd, temporary, file, errno);
    if (::close(fd) != 0) Abandon(-1, temporary, file, errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) Abandon(-1, temporary, file, errno);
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
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace engine
