#include "engine/DataFolderLock.h"

#include <cerrno>
#include <charconv>
#include <string>
#include <utility>

#include "engine/Files.h"

namespace engine {
namespace fs = std::filesystem;

std::optional<DataFolderLock> DataFolderLock::TryAcquire(const fs::path& lockFile) {
    // Never through a link, and never blocking on a FIFO put in its place.
    int error = 0;
    auto file = os::Open(lockFile, os::OpenMode::ReadWrite, error);
    if (!file) throw FileWriteError(error, "Can't lock " + lockFile.string());
    const auto info = os::Status(*file, error);
    if (!info) throw FileWriteError(error, "Can't lock " + lockFile.string());
    if (info->kind != os::FileKind::Regular) throw FileWriteError(EINVAL, "Can't lock " + lockFile.string());
    error = os::TryLock(*file);
    if (error == EWOULDBLOCK) return std::nullopt;
    if (error != 0) throw FileWriteError(error, "Can't lock " + lockFile.string());
    // Only for the message a second copy shows: the lock itself is the one on the file.
    const std::string pid = std::to_string(os::ProcessId()) + "\n";
    std::size_t written = 0;
    if (os::Truncate(*file, 0) == 0) os::WriteAll(*file, pid, written);
    DataFolderLock lock(std::move(*file));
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

}  // namespace engine
