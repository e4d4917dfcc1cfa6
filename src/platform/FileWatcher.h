#pragma once
// Watches folder trees for changed files with Linux inotify. The descriptor is
// non-blocking: Poll reads whatever events have arrived and returns at once, so
// a frame costs one read and no file is looked at. Folders created later inside
// a watched tree are watched too.
//
// Bursts are coalesced: Poll hands the changes over only once no event has come
// for the quiet time, so an editor's temporary file renamed over the original,
// or a tool writing several tables, gives one batch. The quiet time is wall-clock
// time, the pace at which files are written (a headless game runs its frames
// far faster); tests give a clock of their own.
//
// Names starting with '.' or ending in '~' are editors' scratch and backup
// files and are ignored.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace velmora {

class FileWatcher {
public:
    static constexpr double DefaultQuietSeconds = 0.2;
    // Seconds that only go forward; the default is the system's steady clock.
    using Clock = std::function<double()>;

    // std::system_error when the system refuses an inotify instance.
    explicit FileWatcher(double quietSeconds = DefaultQuietSeconds, Clock clock = {});
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Watches the folder and every folder below it; std::system_error when it
    // can't (a missing folder, no watches left).
    void Watch(const std::filesystem::path& folder);

    // The paths changed (written, created, deleted, moved in or out, their
    // attributes touched) since the last batch, sorted, once the quiet time has
    // passed since the last event; none while nothing changed or a burst goes on.
    // A lost event queue reports the watched folders themselves.
    std::optional<std::vector<std::filesystem::path>> Poll();

    // How many folders are watched.
    std::size_t FolderCount() const { return _folders.size(); }

private:
    void AddTree(const std::filesystem::path& folder);
    void AddFolder(const std::filesystem::path& folder);
    // Reads every event waiting; true when any counted.
    bool ReadEvents();

    int _fd = -1;
    double _quietSeconds;
    Clock _clock;
    std::map<int, std::filesystem::path> _folders;  // watch descriptor -> folder
    std::vector<std::filesystem::path> _roots;
    std::set<std::filesystem::path> _changed;
    std::optional<double> _lastEvent;
};

}  // namespace velmora
