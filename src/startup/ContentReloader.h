#pragma once
// Development content reload (--dev): watches the assets' Content/ and
// Localization/ trees and, once a burst of changes has been quiet for 0.2 s
// (wall-clock time: files are written at that pace, however fast a headless
// game runs), checks the whole assets folder as "velmora-content check" does.
// With errors the old content stays and the errors go to the log and to an
// overlay on screen. Without, the catalog is read afresh, the player's language
// and the interface terms are applied again, and the running mission starts over
// with the new content (the castle is shown again; a failed start-up is not
// run again).
//
// Nothing keeps a pointer into the old catalog: the rules' current mission is
// looked up again by id, the progress holds ids only, and the scene that held
// cards and missions is replaced. The old records live on until that scene is
// gone.
//
// A service of the preloader scene: the first instance is kept across scenes, a
// later copy destroys its own object.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace velmora {

class ContentErrorPanel;
class FileWatcher;

class ContentReloader : public engine::Component {
public:
    enum class Outcome { loaded, refused };

    // The overlay for refused reloads; made by Watch when unset.
    engine::Ref<ContentErrorPanel> errorPanel;
    // The assets folder to watch from creation on (the live instance only).
    std::optional<std::filesystem::path> assetsToWatch;

    ContentReloader();
    ~ContentReloader() override;

    static ContentReloader* Instance();

    // Starts watching assets/Content and assets/Localization (sub-folders made
    // later too). A folder that can't be watched is logged and left out.
    void Watch(const std::filesystem::path& assets);
    bool IsWatching() const { return _watcher != nullptr; }

    // Checks and, when clean, applies the content now (the watcher calls it).
    Outcome Reload();

    // Reloads done since the start, loaded or refused.
    std::uint64_t ReloadCount() const { return _reloads; }
    std::optional<Outcome> LastOutcome() const { return _lastOutcome; }
    // The errors of the last refused reload, formatted as the check prints them.
    const std::vector<std::string>& LastErrors() const { return _lastErrors; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Refuse(std::vector<std::string> errors);
    void Apply();
    void Restart();

    static engine::Ref<ContentReloader> _instance;
    std::filesystem::path _assets;
    std::unique_ptr<FileWatcher> _watcher;
    std::uint64_t _reloads = 0;
    std::optional<Outcome> _lastOutcome;
    std::vector<std::string> _lastErrors;
    // The old catalog's records are released once the scene loaded after the
    // reload has replaced this one.
    std::uint64_t _retiredAtGeneration = 0;
};

// wait-reload and expect-reload-error, for automation scripts.
void RegisterReloadScriptCommands();

}  // namespace velmora
