#pragma once
// Files the app owns: reading one whole, replacing one so that no stop (not
// even a power cut) can damage it, keeping aside one that can't be read, and
// the UTC time stamp the app writes into its logs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// A write that did not reach the disk; what() ends with the system's message
// ("No space left on device"). The file that was there before is untouched;
// only when the folder can't be flushed after the rename is the new file in
// place, but not sure to survive a power cut.
class FileWriteError : public std::system_error {
public:
    FileWriteError(int error, const std::string& what) : std::system_error(error, std::generic_category(), what) {}
};

// The largest file ReadFile takes: far above any file of the game (tables,
// images, sounds, progress, scripts: all well under a megabyte).
inline constexpr std::size_t MaxReadFileSize = std::size_t{64} << 20;

// Reads a whole regular file (a link to one is followed); none when it can't
// be opened. A FIFO, a device or a folder in its place (which would block or
// never end) or a file over MaxReadFileSize is refused, with the reason logged
// as an error: "Can't read <file>: it is not a regular file".
std::optional<std::string> ReadFile(const std::filesystem::path& file);
// The same, telling a file that is not there (none, error clear) from one that
// is there but can't be read (none, error set: EISDIR, EACCES, EIO, EFBIG…).
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::error_code& error);

// Replaces file with bytes: writes a temporary file of a fresh name in the same
// folder ("<file>.tmp-<random>", created new, never through a link), flushes
// it to the disk, renames it over file and flushes the folder. A stop at any
// moment leaves either the old or the new file whole; once it returns the new
// one survives a power cut. FileWriteError on failure (the temporary file is
// removed).
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Removes the temporary files WriteFileAtomically left in folder when the
// process was stopped mid-write. Only for a folder no one else writes in.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder);

// Renames file to "<file>.corrupt-<UTC time>" (with "-2", "-3" … when that name
// is taken) and returns the new path; none when it can't be renamed.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file);

// Now in UTC, to the millisecond: "2026-12-23T14:20:51.411Z".
std::string UtcTimestamp();
// The moment `seconds` after 1970 (negative before) and millis (0..999) into
// that second, in the same form; a year past 9999 takes more digits.
std::string UtcTimestamp(std::int64_t seconds, int millis);

}  // namespace engine
