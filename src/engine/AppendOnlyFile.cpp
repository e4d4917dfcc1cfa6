#include "engine/AppendOnlyFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/Os.h"

namespace engine {
namespace {

// Why a name that could not be opened for appending was refused.
std::string RefusalReason(const std::filesystem::path& file, int error) {
    int ignored = 0;
    if (const auto info = os::Status(file, false, ignored)) {
        if (info->kind == os::FileKind::Link) return "it is a link";
        if (info->kind != os::FileKind::Regular) return "it is not a regular file";
    }
    return std::strerror(error);
}

std::filesystem::path Numbered(const std::filesystem::path& file, int n) {
    return file.string() + "." + std::to_string(n);
}

}  // namespace

AppendOnlyFile::AppendOnlyFile(std::filesystem::path file, std::uintmax_t rotateSize)
    : _file(std::move(file)), _rotateSize(rotateSize) {}

AppendOnlyFile::~AppendOnlyFile() {
    Close();
}

std::optional<std::string> AppendOnlyFile::Open() {
    Close();
    // Non-blocking and not through a link: a FIFO or a device planted at the
    // name must not hold the caller, nor a link send the lines elsewhere.
    // Read access too, to look at the file's last byte.
    int error = 0;
    auto file = os::Open(_file, os::OpenMode::Append, error);
    if (!file) return RefusalReason(_file, error);
    const auto info = os::Status(*file, error);
    if (!info || info->kind != os::FileKind::Regular) return "it is not a regular file";
    char last = '\n';
    if (info->size > 0) {
        const auto got = os::ReadAt(*file, info->size - 1, &last, 1, error);
        if (!got || *got != 1) last = '\n';
    }
    _open = std::move(*file);
    _torn = last != '\n';
    return std::nullopt;
}

void AppendOnlyFile::Close() {
    _open.Close();
    _torn = false;
}

bool AppendOnlyFile::NamesOpenFile() const {
    int error = 0;
    const auto named = os::Status(_file, false, error);
    const auto open = named ? os::Status(_open, error) : std::nullopt;
    return open && named->IsSameFile(*open);
}

std::optional<std::string> AppendOnlyFile::Rotate() {
    for (int n = KeptOldFiles; n > 1; --n) std::rename(Numbered(_file, n - 1).c_str(), Numbered(_file, n).c_str());
    // A file that can't be renamed keeps growing rather than lose lines.
    if (std::rename(_file.c_str(), Numbered(_file, 1).c_str()) != 0) return std::nullopt;
    return Open();
}

std::optional<std::string> AppendOnlyFile::Append(std::string_view line) {
    if (!_open.IsOpen() || !NamesOpenFile()) {
        if (auto why = Open()) return why;
    }
    int error = 0;
    auto info = os::Status(_open, error);
    if (!info) return std::strerror(error);
    auto size = info->size;
    if (size > 0 && size + line.size() + 2 > _rotateSize) {
        if (auto why = Rotate()) return why;
        info = os::Status(_open, error);
        if (!info) return std::strerror(error);
        size = info->size;
    }

    std::string record;
    record.reserve(line.size() + 2);
    if (_torn) record += '\n';
    record += line;
    record += '\n';
    std::size_t written = 0;
    if (const int failed = os::WriteAll(_open, record, written)) {
        // A line cut short would glue onto the next one: take it back.
        if (written > 0 && os::Truncate(_open, size) != 0) _torn = true;
        return std::strerror(failed);
    }
    _torn = false;
    return std::nullopt;
}

}  // namespace engine
