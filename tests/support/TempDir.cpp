/*
 * Files are written and read in binary mode, so a test compares the exact bytes.
 */
#include "support/TempDir.h"

#include <fstream>
#include <sstream>

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) : _folder(prefix) {}

TempDir::~TempDir() {
    // A test may have taken its own rights away; the folder goes anyway.
    std::error_code ec;
    // Runs before _folder is destroyed, so the owner's rights are back by then; ec keeps a failure
    // from throwing out of the destructor.
    fs::permissions(path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& content) const {
    fs::path file = path() / relative;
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
