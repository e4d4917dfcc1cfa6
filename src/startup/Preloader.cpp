#include "startup/Preloader.h"

#include "content/CardModel.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/NotificationManager.h"
#include "startup/LocalizationSettings.h"

namespace velmora {

void Prepreloader::OnStart() { engine::LoadScene("Preloader"); }

void Preloader::OnStart() { Run(); }

void Preloader::Run() {
    if (_error) return;
    try {
        engine::Application::SetTargetFrameRate(60);
        engine::Screen::SetMultiTouchEnabled(false);
        DataState::Load();
        if (!DataState::Language()) {
            if (!localizationSettings) throw std::logic_error("Preloader has no localization settings");
            DataState::SetLanguage(localizationSettings->GetPreferredLanguage());
        }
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

void Preloader::ShowError(const std::string& message) {
    _error = message;
    engine::Application::ReportFatalError(message);
    if (auto* text = errorText.Get()) {
        text->SetText(message);
        for (engine::SceneObject* o = &text->Owner(); o; o = o->Parent()) o->SetActive(true);
    }
    if (auto* loading = loadingText.Get()) loading->Owner().SetActive(false);
}

}  // namespace velmora
