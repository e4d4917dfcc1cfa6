#pragma once
// Files the app owns: reading one whole, replacing one so that no stop can
// damage it, keeping aside one that can't be read, and the UTC time stamp the
// app writes into its logs.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// A write that did not reach the disk; what() ends with the system's message
// ("No space left on device"). The file that was there before is untouched.
class FileWriteError : public std::system_error {
public:
    FileWriteError(int error, const std::string& what) : std::system_error(error, std::generic_category(), what) {}
};

// Reads a whole file; none when it cannot be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

// Replaces file with bytes: writes "<file>.tmp" in the same folder, flushes it
// to the disk and renames it over file. A stop at any moment leaves either the
// old or the new file whole. FileWriteError on failure (the temporary file is removed).
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Renames file to "<file>.corrupt-<UTC time>" (with "-2", "-3" … when that name
// is taken) and returns the new path; none when it can't be renamed.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file);

// Now in UTC, to the millisecond: "2026-12-23T14:20:51.411Z".
std::string UtcTimestamp();

}  // namespace engine
