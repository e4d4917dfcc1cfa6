/*
 * Reloads game content while the game runs: it polls a watcher on the content and localization
 * folders, checks the assets after a change, reads them into the live CardModel and restarts the
 * current scene. When the check or the reading fails, the errors go to the log and to a panel
 * instead, and no restart follows. Replaced records stay in the model until the scene that may
 * point at them is gone, and OnUpdate then releases them. The reload count, last outcome and last
 * errors are shared with the script commands registered at the end, which let a test wait for a
 * reload and look at the panel.
 */
#include "startup/ContentReloader.h"

#include <algorithm>
#include <stdexcept>

#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "content/SceneNames.h"
#include "content/check/Check.h"
#include "debug/ContentErrorPanel.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "platform/FileWatcher.h"
#include "platform/ScriptRunner.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "startup/InterfaceTerms.h"
#include "startup/LocalizationSettings.h"

namespace velmora {

engine::Ref<ContentReloader> ContentReloader::_instance;

ContentReloader::ContentReloader() = default;
ContentReloader::~ContentReloader() = default;

ContentReloader* ContentReloader::Instance() {
    return _instance.Get();
}

void ContentReloader::OnCreate() {
    // A second component stops here: it does not watch, so one change does not cause two reloads.
    if (!engine::ClaimInstance(*this, _instance)) return;
    if (assetsToWatch) Watch(*assetsToWatch);
}

void ContentReloader::OnDestroy() {
    // Cleared by the holder alone; a copy that is destroyed must not unhook the live instance.
    if (_instance.Get() == this) _instance = {};
}

void ContentReloader::Watch(const std::filesystem::path& assets) {
    _assets = assets;
    if (!errorPanel) errorPanel = engine::Ref<ContentErrorPanel>(&ContentErrorPanel::Create());
    try {
        // Built in a local and stored once both folders are watched. If either throws, _watcher
        // keeps its former value, and the game goes on with a warning.
        auto watcher = std::make_unique<FileWatcher>();
        for (const char* folder : {"Content", "Localization"}) watcher->Watch(assets / folder);
        _watcher = std::move(watcher);
        engine::Log::Info("Watching " + (assets / "Content").string() + " and " + (assets / "Localization").string() +
                          " for content changes");
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("Content changes won't be reloaded: ") + error.what());
    }
}

void ContentReloader::OnUpdate() {
    engine::Engine& engine = engine::Engine::Current();
    // The old records go once the scene that may point at them has been replaced.
    CardModel* model = CardModel::Instance();
    // Restart notes the scene generation. If that was 4, the old scene may still be running while
    // it reads 4; the records go at another number, and not while a load, fade or queued scene is
    // outstanding. This stands before the watcher test so that a Reload called directly is tidied
    // up as well.
    if (model && model->RetiredCount() > 0 && engine.SceneGeneration() != _retiredAtGeneration &&
        !engine.IsSceneLoadPending() && SceneChanger::PendingSceneName().empty() && !SceneChanger::QueuedScene()) {
        model->ReleaseRetired();
    }
    if (!_watcher) return;
    if (auto changed = _watcher->Poll()) {
        // The file list serves the log line. Reload checks and reads all the content, whichever
        // file changed.
        engine::Log::Info("Content changed (" + std::to_string(changed->size()) + " files, " +
                          changed->front().lexically_relative(_assets).string() + " first); reloading");
        Reload();
    }
}

ContentReloader::Outcome ContentReloader::Reload() {
    // Counted before the outcome is known, so refused reloads count too; wait-reload depends on
    // that to see a refusal.
    ++_reloads;
    // The check reads the settings file for itself; the game goes on with the
    // settings it started with (config/ is not reloaded).
    std::optional<std::string> settings;
    // If the settings cannot be read or dumped, the copy stays empty and the restore after the
    // check is skipped.
    try {
        settings = GameConfig::Root().dump();
    } catch (const std::exception&) {
    }
    // _assets is empty until Watch has been called; a direct Reload then checks the engine's own
    // asset root.
    CheckReport report = CheckAssets(_assets.empty() ? engine::Assets::Root() : _assets);
    if (settings) GameConfig::LoadText(*settings);
    std::vector<std::string> errors;
    for (const auto& problem : report.problems) {
        // Problems of other levels do not stop the reload.
        if (problem.level == ProblemLevel::error) errors.push_back(FormatProblem(problem));
    }
    if (!errors.empty()) {
        engine::Log::Error("Content not reloaded, " + CheckSummary(report) + "; the old content stays:");
        Refuse(std::move(errors));
        return Outcome::refused;
    }
    try {
        Apply();
    } catch (const std::exception& error) {
        // The check passed but reading failed (a file changed again meanwhile).
        engine::Log::Error(std::string("Content not reloaded; the old content stays: ") + error.what());
        // Goes the same way as a failed check, so the panel and the script commands see both kinds
        // of refusal alike.
        Refuse({error.what()});
        return Outcome::refused;
    }
    engine::Log::Info("Content reloaded: " + CheckSummary(report));
    _lastOutcome = Outcome::loaded;
    _lastErrors.clear();
    if (ContentErrorPanel* panel = errorPanel.Get()) panel->Hide();
    // Comes last, when the outcome is recorded and the panel with earlier errors is hidden, so the
    // new scene starts with both up to date.
    Restart();
    return Outcome::loaded;
}

void ContentReloader::Refuse(std::vector<std::string> errors) {
    for (const auto& line : errors) engine::Log::Error(line);
    _lastOutcome = Outcome::refused;
    // Replaces the errors of an earlier refusal, so the panel lists the problems of the latest
    // attempt and not a growing pile.
    _lastErrors = std::move(errors);
    if (ContentErrorPanel* panel = errorPanel.Get()) panel->Show(_lastErrors);
}

void ContentReloader::Apply() {
    CardModel* model = CardModel::Instance();
    if (!model) throw std::logic_error("No CardModel is live");
    const Mission* played = GameManager::CurrentMission();
    // A copy of the name, not the pointer: the reload replaces the records, and the name is what
    // finds the same mission among the new ones.
    const std::string missionId = played ? played->name : std::string();

    // Has to come before the content is read, or assets cached earlier could be served again in
    // place of the changed files.
    engine::Assets::ClearCache();
    model->ReloadContent(ContentSource::FromAssets());
    // Cleared before the search, so that a mission no longer in the content leaves null instead of
    // a pointer to a retired record. Restart takes that null as the sign that the mission is gone.
    GameManager::SetCurrentMission(nullptr);
    for (Mission* mission : CardModel::GetMissions()) {
        if (mission->name == missionId) {
            GameManager::SetCurrentMission(mission);
            break;
        }
    }

    // The player's language again, over the fresh records.
    std::optional<SystemLanguage> language = DataState::Language();
    // With no saved choice, the language now on screen is kept. If that cannot be parsed either,
    // the translation step below is skipped.
    if (!language) language = engine::ParseSystemLanguage(engine::Localization::CurrentLanguage());
    LoadInterfaceTermsAsset();
    if (language) {
        auto* settings = Owner().GetComponent<LocalizationSettings>();
        if (!settings) settings = &Owner().AddComponent<LocalizationSettings>();
        // The data set files are looked up afresh: one may have been added.
        settings->languageFallbackPairs.clear();
        settings->dataSets.items.clear();
        // Reads the settings that Reload put back after the check, so edits to the settings file
        // do not slip in here.
        settings->ApplySettings(GameConfig::Section("Localization"));
        settings->SetTranslation(*language);
    }
}

void ContentReloader::Restart() {
    engine::Engine& engine = engine::Engine::Current();
    const std::string scene = engine.ActiveSceneName();
    // Noted before any scene change is asked for; OnUpdate compares against it to tell when the
    // old scene has been replaced.
    _retiredAtGeneration = engine.SceneGeneration();
    if (scene == SceneNames::MissionScene) {
        if (Mission* mission = GameManager::CurrentMission()) {
            // The mission starts over from its new record; the progress of the running attempt is
            // not carried across.
            GameManager::StartMission(*mission);
        } else {
            engine::Log::Warning("The mission that was played is gone from the content; back to the castle");
            SceneChanger::FadeToScene(SceneType::castle);
        }
    } else if (scene == SceneNames::CastleScene) {
        // Fades to the scene it is already in, so that the castle is built anew from the fresh
        // records.
        SceneChanger::FadeToScene(SceneType::castle);
    } else if (scene != SceneNames::Preloader && scene != SceneNames::Prepreloader) {
        engine.LoadScene(scene);
    }
}

namespace {

bool IsOutcome(const std::string& word) {
    return word == "loaded" || word == "refused";
}

// [loaded|refused] [SECONDS]
std::optional<std::string> CheckWaitReload(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An outcome word is accepted in first place only; "loaded refused" fails because the
        // second word is then read as a time.
        if (i == 0 && IsOutcome(args[i])) continue;
        std::size_t used = 0;
        // Starts out of range so that a failed parse is rejected. An empty argument depends on
        // this: its length 0 equals used, and -1 is what turns it down.
        double seconds = -1;
        try {
            seconds = std::stod(args[i], &used);
        } catch (const std::exception&) {
        }
        // Comparing lengths rejects trailing text: "5s" parses 1 of 2 characters. The range test
        // is written as a negation so that "nan", which stod accepts, fails as well.
        if (used != args[i].size() || !(seconds >= 0 && seconds <= 86400)) {
            return "'" + args[i] + "' is neither loaded, refused nor a time from 0 to 86400 seconds";
        }
        // Reached with a valid time that has something after it, as in "5 loaded".
        if (i + 1 != args.size()) return "the time comes last";
    }
    return std::nullopt;
}

// Reloads the script has waited for so far: each wait-reload waits for one more.
std::uint64_t& ReloadsWaitedFor() {
    // One count for all wait-reload commands in the process, so a reload already used by one does
    // not satisfy the next.
    static std::uint64_t count = 0;
    return count;
}

std::optional<std::string> WaitReload(engine::Engine&, const std::vector<std::string>& args) {
    ContentReloader* reloader = ContentReloader::Instance();
    if (!reloader || !reloader->IsWatching()) return "content changes are not being watched (start with --dev)";
    // Compares counts instead of waiting for an event, so a reload that finished before the
    // command began still satisfies it: count 1 against 0 waited for passes at once.
    if (reloader->ReloadCount() <= ReloadsWaitedFor()) return "no content reload happened";
    ReloadsWaitedFor() = reloader->ReloadCount();
    const bool loaded = reloader->LastOutcome() == ContentReloader::Outcome::loaded;
    // The outcome word is optional: "wait-reload 5" takes either outcome.
    if (!args.empty() && IsOutcome(args[0]) && args[0] != (loaded ? "loaded" : "refused")) {
        std::string why = loaded ? "the content was reloaded" : "the reload was refused";
        // Adds the first error of the refusal, so a failed script shows the cause without a look
        // at the log.
        if (!loaded && !reloader->LastErrors().empty()) why += ": " + reloader->LastErrors().front();
        return "expected the reload to be " + args[0] + ", but " + why;
    }
    return std::nullopt;
}

std::optional<std::string> ExpectReloadError(engine::Engine&, const std::vector<std::string>& args) {
    ContentReloader* reloader = ContentReloader::Instance();
    ContentErrorPanel* panel = reloader ? reloader->errorPanel.Get() : nullptr;
    // The panel is held by a reference that may be empty, so no reloader, no panel and a hidden
    // panel all give the same answer.
    if (!panel || !panel->IsShown()) return "no content errors are shown";
    const auto& shown = panel->Problems();
    // A plain substring search, capitals included. Reading args[0] relies on the bounds 1, 1 given
    // when the command is registered.
    if (std::any_of(shown.begin(), shown.end(),
                    [&](const std::string& line) { return line.find(args[0]) != std::string::npos; })) {
        return std::nullopt;
    }
    return "no error shown contains \"" + args[0] + "\"; the first is \"" + shown.front() + "\"";
}

}  // namespace

void RegisterReloadScriptCommands() {
    // The default budget is long: the change comes from outside the game, at
    // wall-clock pace, while a headless game runs many frames a second.
    ScriptRunner::RegisterWaitingCommand(
        "wait-reload", {0, 2, "[loaded|refused] [SECONDS]", CheckWaitReload, WaitReload},
        [](const std::vector<std::string>& args) {
            for (const auto& word : args) {
                // The first word that is no outcome is the time: "refused 5" gives 5, and
                // "refused" alone falls through to the default. The conversion relies on
                // CheckWaitReload having accepted the words.
                if (!IsOutcome(word)) return std::stod(word);
            }
            return 3600.0;
        },
        {"[loaded|refused] [SECONDS]",
         "with `--dev`: waits for the next content reload (each `wait-reload` waits for one more than the ones before "
         "it), at most SECONDS of game time (default 3600: a headless game runs an hour of frames in seconds, while "
         "the "
         "reload comes 0.2 s of real time after the last write), and fails when it was not the outcome named."});
    ScriptRunner::RegisterCommand(
        "expect-reload-error", {1, 1, "a text", nullptr, ExpectReloadError},
        {"TEXT", "the content error panel is up and one of the errors it lists contains TEXT."});
}

}  // namespace velmora
