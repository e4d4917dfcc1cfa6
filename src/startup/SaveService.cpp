/*
 * Turns a failed save into repeated attempts and a visible notice. The first instance builds the
 * notice hidden, then on each update asks DataState and GameSettings whether a write is pending,
 * repeats pending writes on a timer, and shows or hides the notice to match. The script commands
 * at the end use functions that return an error text, or nothing when satisfied; one reads the
 * notice's state through the shared instance.
 */
#include "startup/SaveService.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/UiBuilder.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Time.h"
#include "platform/ScriptRunner.h"
#include "progress/DataState.h"
#include "progress/GameSettings.h"

namespace velmora {

using namespace engine;

engine::Ref<SaveService> SaveService::_instance;

SaveService* SaveService::Instance() {
    return _instance.Get();
}

void SaveService::OnCreate() {
    // Only the instance that wins the claim builds a notice; the flag keeps a copy idle in
    // OnUpdate and OnDestroy.
    _isCopy = !engine::ClaimInstance(*this, _instance);
    if (_isCopy) return;
    BuildNotice();
}

void SaveService::OnDestroy() {
    // A copy going away must leave the shared reference to the first instance alone.
    if (!_isCopy && _instance.Get() == this) _instance = {};
}

void SaveService::BuildNotice() {
    ui::MakeScreenCanvas(Owner(), SortingOrder);
    // Just above the mission's booster panel and the castle's buttons, clear of
    // the HUD and the development tools at the top, whatever the screen's shape.
    RectTransform& box = CreateUIObject("SaveNoticePanel", &Owner());
    box.SetSizeDelta({800, 62});
    ui::PlaceBottom(box.Owner(), 300);
    Image& panel = ui::Panel(box.Owner(), Color::FromRgba8(20, 12, 24, 225));
    panel.SetRaycastTarget(false);
    Text& text = ui::Label(ui::Stretch("SaveNotice", &box.Owner(), {16, 4, 16, 4}).Owner(), "", 32,
                           TextAnchor::MiddleCenter, ui::kError);
    _notice = Ref<SceneObject>(&box.Owner());
    _text = Ref<Text>(&text);
    // The label is still empty here; ShowNotice sets the words before it activates the panel.
    box.Owner().SetActive(false);
}

bool SaveService::IsNoticeShown() const {
    const SceneObject* notice = _notice.Get();
    return notice && notice->ActiveSelf();
}

void SaveService::OnUpdate() {
    if (_isCopy) return;
    const double now = Time::unscaledTimeAsDouble();
    if (DataState::IsSavePending() || GameSettings::IsSavePending()) {
        // The first frame that sees a failure only starts the clock. Seen at 10 s, it sets the
        // retry for 13 s; the first frame at or past 13 s writes again, and the next wait of three
        // seconds counts from that frame.
        if (!_retryAt) {
            _retryAt = now + RetrySeconds;
        } else if (now >= *_retryAt) {
            if (DataState::IsSavePending()) DataState::Save();
            if (GameSettings::IsSavePending()) GameSettings::Save();
            _retryAt = now + RetrySeconds;
        }
    }
    // Asked again after the retry, because a write that just succeeded should take the notice down
    // in the same frame. Progress wins the wording when both are pending.
    const bool progress = DataState::IsSavePending();
    if (!progress && !GameSettings::IsSavePending()) {
        // Without this, the next failure would meet a time already past and skip its wait.
        _retryAt.reset();
        if (SceneObject* notice = _notice.Get(); notice && notice->ActiveSelf()) notice->SetActive(false);
        return;
    }
    ShowNotice(progress);
}

void SaveService::ShowNotice(bool progressPending) {
    // Looked up while it shows: a language switched meanwhile shows at once.
    const std::string& wording = Localization::Translate(progressPending ? "save_pending" : "settings_save_pending");
    // This runs every frame while a save is pending, so the text is set only when it differs.
    if (Text* text = _text.Get(); text && text->text() != wording) text->SetText(wording);
    if (SceneObject* notice = _notice.Get(); notice && !notice->ActiveSelf()) notice->SetActive(true);
}

namespace {

// Accepts a word only if the whole of it is a number from 0 to 86400. "12abc" stops after two
// characters and is refused, and an empty word makes stod throw. The negated range test also
// refuses NaN, which fails both comparisons.
std::optional<double> Seconds(const std::string& word) {
    std::size_t used = 0;
    double seconds = -1;
    try {
        seconds = std::stod(word, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != word.size() || !(seconds >= 0 && seconds <= 86400)) return std::nullopt;
    return seconds;
}

std::optional<std::string> CheckSeconds(const std::vector<std::string>& args, std::size_t at) {
    if (args.size() > at && !Seconds(args[at])) return "'" + args[at] + "' is no time from 0 to 86400 seconds";
    return std::nullopt;
}

// The fallback covers a missing argument; a malformed one is reported by CheckSeconds.
double PatienceFrom(const std::vector<std::string>& args, std::size_t at, double otherwise) {
    return args.size() > at ? Seconds(args[at]).value_or(otherwise) : otherwise;
}

std::optional<std::string> CheckNotice(const std::vector<std::string>& args) {
    if (args[0] != "shown" && args[0] != "hidden") return "'" + args[0] + "' is neither shown nor hidden";
    return CheckSeconds(args, 1);
}

std::optional<std::string> ExpectNotice(Engine&, const std::vector<std::string>& args) {
    const SaveService* service = SaveService::Instance();
    if (!service) return "the game's services are not running";
    const bool shown = service->IsNoticeShown();
    // One comparison serves both words: "hidden" with no notice up compares false with false,
    // which is a match.
    if (shown == (args[0] == "shown")) return std::nullopt;
    return shown ? "the notice is still shown: " + DataState::SaveProblem() : std::string("no notice is shown");
}

std::optional<std::string> WaitFile(Engine&, const std::vector<std::string>& args) {
    std::error_code error;
    // The error_code overload does not throw, so a path that can't be examined counts as not there
    // yet.
    if (std::filesystem::exists(args[0], error)) return std::nullopt;
    return "no file " + args[0];
}

}  // namespace

void RegisterSaveScriptCommands() {
    ScriptRunner::RegisterWaitingCommand(
        "expect-save-notice", {1, 2, "shown|hidden [SECONDS]", CheckNotice, ExpectNotice},
        [](const std::vector<std::string>& args) { return PatienceFrom(args, 1, 0); },
        {"shown|hidden [SECONDS]",
         "the \"not saved yet\" notice is up (or not), waiting up to SECONDS of game time for it (default 0)."});
    // The default budget is long: the file comes from outside, at wall-clock
    // pace, while a headless game runs many frames a second.
    ScriptRunner::RegisterWaitingCommand(
        "wait-file", {1, 2, "FILE [SECONDS]", [](const auto& args) { return CheckSeconds(args, 1); }, WaitFile},
        [](const std::vector<std::string>& args) { return PatienceFrom(args, 1, 3600); },
        {"FILE [SECONDS]",
         "waits until FILE exists, at most SECONDS of game time (default 3600): a program that drives the game (a test "
         "that breaks and mends the data folder) says so with it."});
}

}  // namespace velmora
