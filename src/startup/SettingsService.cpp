/*
 * Carries changed settings to the sound, the music and the window, and switches the language of a
 * running game. Each update compares generation counters with the last ones seen, so work is done
 * only after a change; a new window size waits in _pendingSize until it settles. The settings
 * window reaches this service through the languageChoice hooks, set in OnCreate and cleared in
 * OnDestroy. A language switch records the catalog's texts before and after translation and uses
 * the pairs to replace what is on screen.
 */
#include "startup/SettingsService.h"

#include <algorithm>
#include <map>
#include <string>

#include "app/AudioState.h"
#include "app/MusicState.h"
#include "app/SceneChanger.h"
#include "app/SpeechState.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "progress/DataState.h"
#include "progress/GameSettings.h"
#include "services/NotificationManager.h"
#include "startup/LocalizationSettings.h"
#include "windows/WindowServices.h"

namespace velmora {
namespace {

using TextMap = std::map<std::string, std::string, std::less<>>;

// Every text of the catalog that a data set may change, in a fixed order.
std::vector<const std::string*> CatalogTexts() {
    // These are pointers into the catalog's own records, so reading them again after a translation
    // gives the new texts at the same indexes. They hold only while the records stay in place.
    std::vector<const std::string*> out;
    if (!CardModel::Instance()) return out;
    for (const Card* c : CardModel::Instance()->Cards()) {
        for (const std::string* s : {&c->description, &c->leftChoicesDescription, &c->rightChoicesDescription,
                                     &c->characterName, &c->missionTitle}) {
            out.push_back(s);
        }
    }
    for (const Mission* m : CardModel::GetMissions()) {
        out.push_back(&m->missionName);
        out.push_back(&m->description);
    }
    for (const Kingdom* k : CardModel::GetKingdoms()) out.push_back(&k->name);
    for (const Character* c : CardModel::GetCharacters()) {
        out.push_back(&c->name);
        out.push_back(&c->description);
    }
    return out;
}

// Copied by value, because the translation changes the strings behind the pointers.
std::vector<std::string> Copies(const std::vector<const std::string*>& texts) {
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const std::string* s : texts) out.push_back(*s);
    return out;
}

// The shown texts that were a term's or a catalog record's text take the new language's.
void SwitchShownTexts(const TextMap& switched) {
    if (switched.empty()) return;
    for (engine::Text* text : engine::Engine::Current().FindObjectsOfType<engine::Text>(true)) {
        // Only a whole text matches; one composed from several parts stays as it is. Each text is
        // looked up once, so a pair that swaps two words can't turn back on itself.
        if (auto it = switched.find(text->text()); it != switched.end()) text->SetText(it->second);
    }
}

}  // namespace

engine::Ref<SettingsService> SettingsService::_instance;

SettingsService* SettingsService::Instance() {
    return _instance.Get();
}

void SettingsService::OnCreate() {
    _isCopy = !engine::ClaimInstance(*this, _instance);
    if (_isCopy) return;
    try {
        // If the configuration throws, _localization stays empty: Languages then returns an empty
        // list and ApplyLanguage returns at once.
        auto& localization = Owner().AddComponent<LocalizationSettings>();
        localization.ApplySettings(GameConfig::Section("Localization"));
        _localization = engine::Ref<LocalizationSettings>(&localization);
    } catch (const std::exception& error) {
        // The preloader reports a broken configuration; the language row then does nothing.
        engine::Log::Exception(error);
    }
    // The hooks are stored outside this object, so they capture a Ref and check it on each call
    // instead of holding a bare pointer.
    engine::Ref<SettingsService> self(this);
    LiveWindowServices::languageChoice.available = [self] {
        SettingsService* s = self.Get();
        return s ? s->Languages() : std::vector<engine::SystemLanguage>{};
    };
    LiveWindowServices::languageChoice.apply = [self](engine::SystemLanguage language) {
        if (SettingsService* s = self.Get()) s->ApplyLanguage(language);
    };
    // Read aloud follows the setting (--speech, when given, wins over it).
    SpeechState::SetEnabled(&GameSettings::Speech);
    // Starting from the current generation keeps the size the window already has from counting as
    // a change.
    _sizeGeneration = engine::PlatformWindow::SizeGeneration();
    Apply();
}

void SettingsService::OnDestroy() {
    // The hooks and the speech setting belong to the first instance; a copy clearing them would
    // cut off the living service.
    if (_isCopy) return;
    // A size that has not yet held long enough would otherwise be lost at the end of the run.
    StorePendingSize();
    LiveWindowServices::languageChoice = {};
    SpeechState::SetEnabled(nullptr);
    if (_instance.Get() == this) _instance = {};
}

void SettingsService::OnUpdate() {
    if (_isCopy) return;
    // The key changes only the setting; the window is switched in Apply, which the generation
    // check below calls.
    if (engine::Input::GetKeyDown(engine::Key::F11)) GameSettings::SetFullScreen(!GameSettings::FullScreen());
    if (_appliedGeneration != GameSettings::Generation()) Apply();
    // The progress's own sound flag mirrors the effects setting (written with the next save).
    DataState::Data().sound = GameSettings::SoundEffects();

    // Every new size restarts the count. The frame that notices it already counts as 1, so with a
    // limit of 30 the size is written 29 frames after the last change.
    if (_sizeGeneration != engine::PlatformWindow::SizeGeneration()) {
        _sizeGeneration = engine::PlatformWindow::SizeGeneration();
        _pendingSize = engine::PlatformWindow::windowedSize();
        _pendingFrames = 0;
    }
    // A drag of the window's edge reports many sizes; only the last one is written.
    if (_pendingSize && ++_pendingFrames >= SizeSettleFrames) StorePendingSize();
}

void SettingsService::StorePendingSize() {
    if (!_pendingSize) return;
    GameSettings::SetWindow({_pendingSize->width, _pendingSize->height});
    _pendingSize.reset();
}

void SettingsService::Apply() {
    // Noted before anything is applied, so a setting changed during the work below still shows as
    // a difference on the next update.
    _appliedGeneration = GameSettings::Generation();
    if (AudioState* sounds = AudioState::Instance()) sounds->enabled = GameSettings::SoundEffects();
    if (SceneChanger* changer = SceneChanger::Instance()) {
        if (MusicState* music = changer->musicState.Get()) music->SetEnabled(GameSettings::Music());
    }
    // Headless there is no window: the setting is kept and nothing else happens.
    if (engine::PlatformWindow::fullScreen() != GameSettings::FullScreen()) {
        engine::PlatformWindow::SetFullScreen(GameSettings::FullScreen());
    }
}

std::vector<engine::SystemLanguage> SettingsService::Languages() const {
    std::vector<engine::SystemLanguage> out;
    if (const LocalizationSettings* settings = _localization.Get()) {
        for (const auto& set : settings->dataSets.items) {
            // A language can have several data sets; the first one fixes its place. Sets in
            // English, German, English give English, German.
            if (std::find(out.begin(), out.end(), set.language) == out.end()) out.push_back(set.language);
        }
    }
    return out;
}

void SettingsService::ApplyLanguage(engine::SystemLanguage language) {
    const LocalizationSettings* settings = _localization.Get();
    if (!settings || !settings->IsLanguageAvailable(language)) return;
    DataState::SetLanguage(language);

    // Read before SetTranslation, since this names the language the shown terms are in now.
    const std::string before = engine::Localization::CurrentLanguage();
    const std::string after(engine::SystemLanguageName(language));
    const auto catalog = CatalogTexts();
    const auto oldCatalog = Copies(catalog);
    try {
        settings->SetTranslation(language);
    } catch (const std::exception& error) {
        // The switch goes on after a failure, so catalog texts that were already translated still
        // reach the screen.
        engine::Log::Exception(error);
    }

    TextMap switched;
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        // An empty old text is left out, or every empty label would be filled with it. try_emplace
        // keeps the first entry: if two records shared one old text but now differ, the earlier in
        // catalog order wins.
        if (*catalog[i] != oldCatalog[i] && !oldCatalog[i].empty()) switched.try_emplace(oldCatalog[i], *catalog[i]);
    }
    // Terms come second, so a catalog text with the same old wording takes precedence. A term
    // lacking either language is passed over and its shown text stays.
    for (const auto& [term, texts] : engine::Localization::Terms()) {
        auto from = texts.find(before);
        auto to = texts.find(after);
        if (from != texts.end() && to != texts.end() && !from->second.empty()) {
            switched.try_emplace(from->second, to->second);
        }
    }
    SwitchShownTexts(switched);
    // Reminders planned from now on speak the new language.
    NotificationManager::RescheduleNotifications();
    engine::Log::Info("Language switched to " + after);
}

}  // namespace velmora
