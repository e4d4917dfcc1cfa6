/*
 * Creates a randomly named folder, fills and reads files in it for tests, and removes it on
 * destruction.
 */
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = fs::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
        std::error_code ec;
        // False for a name already taken as well as for an error, so an existing folder is not
        // adopted; another number is tried, up to 100 times.
        if (fs::create_directory(candidate, ec)) {
            _path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away the owner's rights, which would block the removal. The error
    // codes keep the destructor from throwing.
    fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(_path, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& content) const {
    fs::path file = _path / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace testing_support
