/*
 * Turns inotify events into settled batches of changed paths. inotify does not watch below a
 * folder by itself, so Watch registers the existing tree and AddTree follows folders that appear
 * later. Each watch descriptor maps to its folder, because an event carries only a bare name. Poll
 * drains the events through ReadEvents into a set, then hands the set over once the clock shows
 * enough silence.
 */
#include "platform/FileWatcher.h"

#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>

#include <sys/inotify.h>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The folder itself going away (or being moved) ends its watch.
constexpr std::uint32_t kFolderEvents = kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool IsScratch(std::string_view name) {
    return name.empty() || name.front() == '.' || name.back() == '~';
}

}  // namespace

FileWatcher::FileWatcher(double quietSeconds, Clock clock) : _quietSeconds(quietSeconds), _clock(std::move(clock)) {
    if (!_clock) {
        _clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
    _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (_fd < 0) throw std::system_error(errno, std::generic_category(), "Can't watch files for changes");
}

FileWatcher::~FileWatcher() {
    if (_fd >= 0) close(_fd);
}

void FileWatcher::Watch(const fs::path& folder) {
    const int wd = inotify_add_watch(_fd, folder.c_str(), kFolderEvents);
    if (wd < 0) throw std::system_error(errno, std::generic_category(), "Can't watch " + folder.string());
    _folders[wd] = folder;
    _roots.push_back(folder);
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && !IsScratch(it->path().filename().native())) {
            AddFolder(it->path());
        } else if (it->is_directory(error)) {
            // A scratch folder such as .git is not entered, so nothing below it takes up a watch.
            it.disable_recursion_pending();
        }
    }
}

void FileWatcher::AddFolder(const fs::path& folder) {
    // A folder gone again before its watch is added is simply not watched.
    const int wd = inotify_add_watch(_fd, folder.c_str(), kFolderEvents);
    if (wd >= 0) _folders[wd] = folder;
}

// The watch is added before the walk, so a file created meanwhile is caught by one or the other; a
// path found by both is stored once because _changed is a set.
void FileWatcher::AddTree(const fs::path& folder) {
    AddFolder(folder);
    // What was written into it before the watch existed counts as changed.
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (IsScratch(it->path().filename().native())) {
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(error)) {
            AddFolder(it->path());
        } else {
            _changed.insert(it->path());
        }
    }
}

bool FileWatcher::ReadEvents() {
    bool any = false;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = read(_fd, buffer, sizeof buffer);
        if (length <= 0) break;  // EAGAIN: nothing more waiting
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An overflow event belongs to no watch descriptor, so it has to be handled before the
            // folder lookup, which would drop it.
            if (event->mask & IN_Q_OVERFLOW) {
                _changed.insert(_roots.begin(), _roots.end());
                any = true;
                continue;
            }
            auto folder = _folders.find(event->wd);
            if (folder == _folders.end()) continue;
            // The kernel has already removed this watch; dropping the entry keeps FolderCount
            // right and stops a dead descriptor from naming a folder.
            if (event->mask & IN_IGNORED) {
                _folders.erase(folder);
                continue;
            }
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                _changed.insert(folder->second);
                any = true;
                continue;
            }
            // An event about the watched folder itself has no name. IsScratch counts an empty name
            // as scratch, so a mere attribute change of the folder is skipped.
            std::string_view name = event->len ? std::string_view(event->name) : std::string_view();
            if (IsScratch(name)) continue;
            const fs::path path = folder->second / name;
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) AddTree(path);
            _changed.insert(path);
            any = true;
        }
    }
    return any;
}

std::optional<std::vector<fs::path>> FileWatcher::Poll() {
    const double now = _clock();
    if (ReadEvents()) _lastEvent = now;
    // With a quiet time of 0.2, an event at 10.00 and another at 10.15 give nothing at 10.20 and
    // one batch from 10.35 on. The tiny addend keeps rounding from delaying a batch that is
    // exactly due.
    if (_changed.empty() || !_lastEvent || now - *_lastEvent + 1e-9 < _quietSeconds) return std::nullopt;
    std::vector<fs::path> changed(_changed.begin(), _changed.end());
    _changed.clear();
    _lastEvent.reset();
    return changed;
}

}  // namespace velmora
