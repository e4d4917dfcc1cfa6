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
#include <utility>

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

// Renames file to the first free name of "<file>.corrupt-<UTC time>", "…-2"
// up to "…-999", then "…-<16 random hex digits>", and returns the new path;
// none when it can't be renamed. A name that is taken is never replaced, not
// even one another writer takes meanwhile.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file);
// Writes bytes, flushed, under the first free of those names beside file (file
// itself stays as it is) and returns that path; none when it can't be written.
std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& file, std::string_view bytes);

// A file the app replaces again and again with its latest contents (the
// progress, the settings), and whether those reached the disk. A failed write
// leaves the file pending until a later Write succeeds; the first failure is
// logged as a warning ("<what> could not be saved (<reason>); retrying") and
// the write that ends it as one info line ("<what> saved again"), not every
// attempt in between.
class SavedFile {
public:
    explicit SavedFile(std::string what) : _what(std::move(what)) {}

    // WriteFileAtomically; false when it failed (never throws).
    bool Write(const std::filesystem::path& file, std::string_view bytes);
    bool IsPending() const { return !_problem.empty(); }
    // The last failure's message while pending, empty otherwise.
    const std::string& Problem() const { return _problem; }
    // Forgets a pending failure (the file is no longer to be written).
    void Forget() { _problem.clear(); }

private:
    std::string _what;
    std::string _problem;
};

// Now in UTC, to the millisecond: "2026-12-23T14:20:51.411Z".
std::string UtcTimestamp();
// The moment `seconds` after 1970 (negative before) and millis (0..999) into
// that second, in the same form; a year past 9999 takes more digits.
std::string UtcTimestamp(std::int64_t seconds, int millis);

// A fresh folder of its own under the system's temporary folder ($TMPDIR, else
// /tmp), named "<prefix>-XXXXXX" and made so that no other process
// ever gets the same one; removed with everything in it when this goes.
// FileWriteError when it can't be made.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace engine
