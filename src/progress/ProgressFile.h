#pragma once
// Writing the progress file so that no stop can damage it, and keeping aside a
// file that can't be read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora {

// A save that did not reach the disk; what() ends with the system's message
// ("No space left on device"). The file that was there before is untouched.
class SaveError : public std::system_error {
public:
    SaveError(int error, const std::string& what) : std::system_error(error, std::generic_category(), what) {}
};

// Replaces file with bytes: writes "<file>.tmp" in the same folder, flushes it
// to the disk and renames it over file. A stop at any moment leaves either the
// old or the new file whole. SaveError on failure (the temporary file is removed).
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Renames file to "<file>.corrupt-<UTC time>" (with "-2", "-3" … when that name
// is taken) and returns the new path; none when it can't be renamed.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file);

}  // namespace velmora
