/*
 * Takes the app from its first scene to a mission or the castle, and turns an exception on the way
 * into a message on screen. Run does its steps in a fixed order: the progress is loaded first,
 * since the language, the notifications and the choice of the next scene come after it. An
 * exception from a step lands in one handler, which passes its text through StartupErrorText to
 * ShowError. The stored error is also what keeps Run from starting after Fail.
 */
#include "startup/Preloader.h"

#include <algorithm>

#include "content/CardModel.h"
#include "content/check/Check.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "rules/GameRules.h"
#include "services/NotificationManager.h"
#include "startup/LocalizationSettings.h"

namespace velmora {

void Prepreloader::OnStart() {
    engine::LoadScene("Preloader");
}

void Preloader::OnStart() {
    Run();
}

void Preloader::Run() {
    // Fail may have been called while the scene was being built, before OnStart; going on would
    // start a game whose services are incomplete.
    if (_error) return;
    try {
        engine::Application::SetTargetFrameRate(60);
        engine::Screen::SetMultiTouchEnabled(false);
        DataState::Load();
        // Has to follow Load, which supplies the progress being replaced, and precede the language
        // steps, which then work on the replacement.
        if (directMissionId && directMissionFromStartProgress) UseProgressBefore(*directMissionId);
        if (!DataState::Language()) {
            if (!localizationSettings) throw std::logic_error("Preloader has no localization settings");
            DataState::SetLanguage(localizationSettings->GetPreferredLanguage());
        }
        // Asked again rather than in an else branch, so a language chosen just above is applied in
        // this same run.
        if (auto language = DataState::Language()) {
            if (!localizationSettings) throw std::logic_error("Preloader has no localization settings");
            localizationSettings->SetTranslation(*language);
        }
        NotificationManager::CheckStartupIntent();
        NotificationManager::RescheduleNotifications();

        if (directMissionId) {
            StartDirectMission(*directMissionId);
            return;
        }
        // When the catalog has no mission of this id, the loop finds nothing and the player goes
        // on to the castle.
        if (!DataState::IsFinishedMission(firstSessionMissionId)) {
            for (Mission* mission : CardModel::GetMissions()) {
                if (mission->name == firstSessionMissionId) {
                    GameManager::StartMission(*mission);
                    return;
                }
            }
        }
        engine::LoadScene("CastleScene");
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
        ShowError(error.what());
    }
}

void Preloader::UseProgressBefore(const std::string& missionId) {
    const auto& missions = CardModel::GetMissions();
    auto mission =
        std::find_if(missions.begin(), missions.end(), [&](const Mission* m) { return m->name == missionId; });
    // An unknown id is StartDirectMission's to report.
    if (mission == missions.end()) return;
    DataState::Data() = rules::ProgressBefore(missions, **mission, CardModel::GetCardsByDeckId);
    DataState::Save();
}

void Preloader::StartDirectMission(const std::string& missionId) {
    std::string known;
    for (Mission* mission : CardModel::GetMissions()) {
        if (mission->name == missionId) {
            GameManager::StartMission(*mission);
            return;
        }
        known += (known.empty() ? "" : ", ") + mission->name;
    }
    engine::Log::Error("--mission: no mission '" + missionId + "'; the missions are: " + known);
    engine::Application::Quit(2);
}

std::string StartupErrorText(const std::string& message, const std::filesystem::path& assets) {
    // The loaders' messages name a row by its whole content; the check names
    // the file, line and column, and says what is expected.
    const std::string hint = "Run velmora-content check --assets " + assets.string() + " to see every problem.";
    CheckReport report;
    try {
        report = CheckAssets(assets);
    } catch (const std::exception&) {
        // A check that fails itself must not hide the error that led here.
        return message;
    }
    // Not the content (the progress, the settings): the error says it all.
    if (report.Errors() == 0) return message;
    constexpr std::size_t shown = 3;
    std::string text =
        "The content has " + std::to_string(report.Errors()) + (report.Errors() == 1 ? " error:" : " errors:");
    std::size_t listed = 0;
    for (const ContentProblem& problem : report.problems) {
        if (problem.level != ProblemLevel::error) continue;
        // Tested before adding, so the ellipsis appears only when an error is left out: three
        // errors give three lines, five give three lines and "…". Warnings are skipped and don't
        // use up a place.
        if (listed == shown) {
            text += "\n…";
            break;
        }
        text += "\n" + FormatProblem(problem);
        ++listed;
    }
    return text + "\n\n" + hint;
}

void Preloader::ShowError(const std::string& error) {
    const std::string message = StartupErrorText(error, engine::Assets::Root());
    _error = message;
    engine::Application::ReportFatalError(message);
    if (auto* text = errorText.Get()) {
        text->SetText(message);
        // The label sits in a panel that is built inactive, so its parents up to the root are
        // switched on along with it.
        for (engine::SceneObject* o = &text->Owner(); o; o = o->Parent()) o->SetActive(true);
    }
    if (auto* loading = loadingText.Get()) loading->Owner().SetActive(false);
}

}  // namespace velmora
