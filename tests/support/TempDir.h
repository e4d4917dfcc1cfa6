#pragma once
// A fresh folder under the system's temporary folder, removed with its contents.

#include <filesystem>
#include <string>

#include "engine/Files.h"

namespace testing_support {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "velmora-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _folder.path(); }
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }
    // Writes a file (creating folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& content) const;

private:
    engine::ScratchFolder _folder;
};

// Reads a whole file; an empty text when it cannot be opened.
std::string ReadText(const std::filesystem::path& file);

}  // namespace testing_support
