/*
 * Forwards each window request to the static game services, so the windows depend only on the
 * WindowServices interface. The object holds no state of its own; the one thing kept here is the
 * static languageChoice, shared by every instance and filled in from outside. Until that happens
 * the language calls fall back to an empty list and to doing nothing.
 */
#include "windows/WindowServices.h"

#include "app/SceneChanger.h"
#include "engine/Audio.h"
#include "progress/DataState.h"
#include "progress/GameSettings.h"
#include "rules/GameManager.h"
#include "services/AnalyticsState.h"

namespace velmora {

// Both functions start empty, and calling an empty std::function throws, so the methods below test
// them before use.
LiveWindowServices::LanguageChoice LiveWindowServices::languageChoice;

const StoreCatalog& LiveWindowServices::Store() {
    return StoreCatalog::Current();
}

int LiveWindowServices::BoosterCount(BoosterType type) {
    return GameManager::BoosterCount(type);
}

void LiveWindowServices::AddBooster(BoosterType type, int count) {
    GameManager::AddBooster(type, count);
}

bool LiveWindowServices::Setting(Toggle toggle) {
    switch (toggle) {
        case Toggle::soundEffects:
            return GameSettings::SoundEffects();
        case Toggle::music:
            return GameSettings::Music();
        case Toggle::speech:
            return GameSettings::Speech();
        case Toggle::fullScreen:
            return GameSettings::FullScreen();
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when a new toggle is not handled here; SetSetting ignores such a value.
    return false;
}

void LiveWindowServices::SetSetting(Toggle toggle, bool on) {
    switch (toggle) {
        case Toggle::soundEffects:
            GameSettings::SetSoundEffects(on);
            break;
        case Toggle::music:
            GameSettings::SetMusic(on);
            break;
        case Toggle::speech:
            GameSettings::SetSpeech(on);
            break;
        case Toggle::fullScreen:
            GameSettings::SetFullScreen(on);
            break;
    }
}

std::uint64_t LiveWindowServices::SettingsGeneration() {
    return GameSettings::Generation();
}

std::vector<engine::SystemLanguage> LiveWindowServices::Languages() {
    // Both halves are required: a list without a way to apply the pick would offer choices that do
    // nothing.
    if (!languageChoice.available || !languageChoice.apply) return {};
    return languageChoice.available();
}

void LiveWindowServices::ApplyLanguage(engine::SystemLanguage language) {
    if (languageChoice.apply) languageChoice.apply(language);
}

std::optional<engine::SystemLanguage> LiveWindowServices::StoredLanguage() {
    return DataState::Language();
}

bool LiveWindowServices::HasSoundDevice() {
    return engine::CurrentAudioBackend().HasDevice();
}

void LiveWindowServices::ReturnToCastle() {
    SceneChanger::FadeToScene(SceneType::castle);
}

void LiveWindowServices::Quit() {
    engine::Application::Quit();
}

void LiveWindowServices::PlaySound(SoundType sound) {
    AudioState::PlaySound(sound);
}

AnalyticsState* LiveWindowServices::Analytics() {
    return AnalyticsState::Instance();
}

}  // namespace velmora
