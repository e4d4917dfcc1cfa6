#pragma once
// One process at a time per data folder: an exclusive lock (os::TryLock) on a lock
// file in it, held while the object lives. The system drops the lock when the
// process ends, however it ends, so a crash never leaves the folder locked.

#include <filesystem>
#include <optional>

#include "engine/Os.h"

namespace engine {

class DataFolderLock {
public:
    // Takes the lock on lockFile (created when missing; the holder's process id
    // is written in it) and removes the temporary files an earlier process left
    // in its folder mid-write. None when another process holds the lock;
    // FileWriteError when the lock file can't be opened or locked.
    static std::optional<DataFolderLock> TryAcquire(const std::filesystem::path& lockFile);
    // The process id the holder wrote in lockFile; none when there is none.
    static std::optional<long> Holder(const std::filesystem::path& lockFile);

    // Closing the file drops the lock.
    DataFolderLock(DataFolderLock&&) noexcept = default;
    DataFolderLock& operator=(DataFolderLock&&) noexcept = default;

private:
    explicit DataFolderLock(os::File file) : _file(std::move(file)) {}
    os::File _file;
};

}  // namespace engine
