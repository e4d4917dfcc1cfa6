#include "engine/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "engine/CivilDate.h"
#include "engine/Log.h"
#include "engine/Os.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view TemporaryMark = ".tmp-";
constexpr std::size_t TemporaryDigits = 16;

// 16 random hex digits: no other writer, nor anyone who planted a file in the
// folder, can know a name made with them beforehand.
std::string RandomDigits() {
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), static_cast<unsigned>(os::ProcessId())};
        return std::mt19937_64(seed);
    }();
    char digits[TemporaryDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
    return digits;
}

std::string TemporaryName(const std::string& name) {
    return name + std::string(TemporaryMark) + RandomDigits();
}

bool IsTemporaryName(std::string_view name) {
    const std::size_t mark = name.rfind(TemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    const std::string_view digits = name.substr(mark + TemporaryMark.size());
    return digits.size() == TemporaryDigits && std::all_of(digits.begin(), digits.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

// Removes the half-written file, then throws.
[[noreturn]] void Abandon(const os::Folder* folder, const std::string& temporary, const fs::path& file, int error) {
    if (folder && !temporary.empty()) os::Remove(*folder, temporary);
    throw FileWriteError(error, "Can't save " + file.string());
}

std::optional<std::string> Refuse(const fs::path& file, const std::string& reason) {
    Log::Error("Can't read " + file.string() + ": " + reason);
    return std::nullopt;
}

// A stamp that is safe in a file name: "20261223T142051Z".
std::string CompactUtcStamp() {
    const std::tm utc = os::UtcCalendar(std::time(nullptr));
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

constexpr int NumberedKeepAsideNames = 999;
constexpr int RandomKeepAsideNames = 100;

// Offers the keep-aside names of file ("state.json.corrupt-<stamp>", "…-2" …)
// to place, which answers 0 once it used one, EEXIST for a taken one or
// another error to stop; the name used.
template <class Place>
std::optional<std::string> PlaceAside(const std::string& name, Place place) {
    const std::string base = name + ".corrupt-" + CompactUtcStamp();
    for (int n = 1; n <= NumberedKeepAsideNames + RandomKeepAsideNames; ++n) {
        // Past the numbered names (all taken within one second) a random one can't run out.
        const std::string target = n == 1                        ? base
                                   : n <= NumberedKeepAsideNames ? base + "-" + std::to_string(n)
                                                                 : base + "-" + RandomDigits();
        const int error = place(target);
        if (error == 0) return target;
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// The folder a file is in, opened to write relative to it.
std::optional<os::Folder> OpenFolderOf(const fs::path& file, int& error) {
    return os::OpenFolder(file.parent_path(), error);
}

// Writes bytes to a temporary file of a fresh name beside file in folder,
// flushed to the disk and closed; its name. FileWriteError when that fails
// (nothing is left behind).
std::string WriteTemporary(const os::Folder& folder, const fs::path& file, std::string_view bytes) {
    // A fresh name, created new and never through a link: nothing planted at
    // the name and no other writer can make us write somewhere else.
    const std::string name = file.filename().string();
    std::string temporary;
    std::optional<os::File> created;
    int error = 0;
    for (int attempt = 0; attempt < 100 && !created; ++attempt) {
        temporary = TemporaryName(name);
        created = os::CreateNew(folder, temporary, error);
        if (!created && error != EEXIST) Abandon(nullptr, {}, file, error);
    }
    if (!created) Abandon(nullptr, {}, file, EEXIST);

    std::size_t written = 0;
    if (const int failed = os::WriteAll(*created, bytes, written)) Abandon(&folder, temporary, file, failed);
    // The data must be on the disk before a lasting name points at it.
    if (const int failed = os::FlushData(*created)) Abandon(&folder, temporary, file, failed);
    if (const int failed = created->Close()) Abandon(&folder, temporary, file, failed);
    return temporary;
}

}  // namespace

std::optional<std::string> ReadFile(const fs::path& file, std::error_code& error) {
    error.clear();
    const auto refuse = [&](int code, const std::string& reason) -> std::optional<std::string> {
        error = std::error_code(code, std::generic_category());
        return Refuse(file, reason);
    };
    const auto tooLarge = [&] {
        return refuse(EFBIG, "it is larger than " + std::to_string(MaxReadFileSize >> 20) + " MiB");
    };
    const auto failed = [&](int code) -> std::optional<std::string> {
        if (code == ENOENT) return std::nullopt;  // simply not there
        return refuse(code, std::strerror(code));
    };
    // Looked at before opening: opening a device may already do something.
    int code = 0;
    auto info = os::Status(file, true, code);
    if (!info) return failed(code);
    if (info->kind != os::FileKind::Regular) {
        return refuse(info->kind == os::FileKind::Folder ? EISDIR : EINVAL, "it is not a regular file");
    }
    // Non-blocking, so that a FIFO put in its place meanwhile can't hold the open.
    auto opened = os::Open(file, os::OpenMode::Read, code);
    if (!opened) return failed(code);
    info = os::Status(*opened, code);
    if (!info) return failed(code);
    if (info->kind != os::FileKind::Regular) return refuse(EINVAL, "it is not a regular file");
    if (info->size > MaxReadFileSize) return tooLarge();

    std::string text;
    text.resize(static_cast<std::size_t>(info->size) + 1);  // one more byte shows a file that grew
    std::size_t size = 0;
    for (;;) {
        if (size == text.size()) {
            if (size > MaxReadFileSize) return tooLarge();
            text.resize(std::min(size * 2, MaxReadFileSize + 1));
        }
        const auto n = os::Read(*opened, text.data() + size, text.size() - size, code);
        if (!n) return failed(code);
        if (*n == 0) break;
        size += *n;
    }
    text.resize(size);
    return text;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::error_code ignored;
    return ReadFile(file, ignored);
}

void WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    // Everything happens relative to the folder, which is flushed at the end.
    int error = 0;
    const auto folder = OpenFolderOf(file, error);
    if (!folder) Abandon(nullptr, {}, file, error);
    const std::string temporary = WriteTemporary(*folder, file, bytes);
    const std::string name = file.filename().string();
    if (const int failed = os::Rename(*folder, temporary, name)) Abandon(&*folder, temporary, file, failed);
    // The new name itself is on the disk only once the folder is.
    if (const int failed = os::FlushFolder(*folder)) throw FileWriteError(failed, "Can't save " + file.string());
}

void RemoveLeftoverTemporaries(const fs::path& folder) {
    std::error_code ec;
    const os::Folder working = os::WorkingFolder();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsTemporaryName(it->path().filename().string())) os::Remove(working, it->path().string());
    }
}

std::optional<fs::path> KeepAside(const fs::path& file) {
    const os::Folder working = os::WorkingFolder();
    const auto kept = PlaceAside(file.filename().string(), [&](const std::string& name) {
        return os::RenameNoReplace(working, file.string(), (file.parent_path() / name).string());
    });
    if (!kept) return std::nullopt;
    return file.parent_path() / *kept;
}

std::optional<fs::path> CopyAside(const fs::path& file, std::string_view bytes) {
    int error = 0;
    const auto folder = OpenFolderOf(file, error);
    if (!folder) return std::nullopt;
    std::string temporary;
    try {
        temporary = WriteTemporary(*folder, file, bytes);
    } catch (const FileWriteError&) {
        return std::nullopt;
    }
    const auto kept = PlaceAside(file.filename().string(), [&](const std::string& name) {
        return os::RenameNoReplace(*folder, temporary, name);
    });
    if (!kept) {
        os::Remove(*folder, temporary);
        return std::nullopt;
    }
    os::FlushFolder(*folder);
    return file.parent_path() / *kept;
}

bool SavedFile::Write(const fs::path& file, std::string_view bytes) {
    try {
        WriteFileAtomically(file, bytes);
    } catch (const FileWriteError& error) {
        if (_problem.empty()) Log::Warning(_what + " could not be saved (" + error.what() + "); retrying");
        _problem = error.what();
        return false;
    }
    if (!_problem.empty()) Log::Info(_what + " saved again");
    _problem.clear();
    return true;
}

std::string UtcTimestamp() {
    // The seconds come from the system, not from a nanosecond time point,
    // which ends in 2262.
    const os::WallTime now = os::WallNow();
    return UtcTimestamp(now.seconds, now.millis);
}

std::string UtcTimestamp(std::int64_t seconds, int millis) {
    const std::int64_t day = DayOf(seconds);
    const std::int64_t inDay = seconds - day * 86400;
    const CivilDate date = CivilFromDays(day);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<long long>(date.year),
                  date.month, date.day, static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60), millis);
    return text;
}

ScratchFolder::ScratchFolder(std::string_view prefix) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) throw FileWriteError(ec.value(), "No temporary folder ($TMPDIR or /tmp): " + ec.message());
    int error = 0;
    auto made = os::MakeFreshFolder(base, prefix, error);
    if (!made) {
        throw FileWriteError(error, "Can't make a temporary folder in " + base.string() + ": " + std::strerror(error));
    }
    _path = std::move(*made);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(_path, ec);
}

}  // namespace engine
