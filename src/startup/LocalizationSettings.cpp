/*
 * Turns the Localization section of the settings into data sets with their tables loaded, and puts
 * one set onto the running game. The sets must be filled, by ApplySettings or in code, before
 * GetPreferredLanguage or SetTranslation can find a language. SetTranslation passes the tables to
 * the notifications and the card catalog and then switches the interface. Wrong names and absent
 * tables throw while the settings are read, whereas a language without a set is only logged by
 * SetTranslation.
 */
#include "startup/LocalizationSettings.h"

#include <stdexcept>

#include "content/CardModel.h"
#include "content/ContentError.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "services/NotificationManager.h"

namespace velmora {
namespace {

// Callers pass a JSON null for an absent key; it is no string, so it ends in the same error as an
// unknown name.
SystemLanguage LanguageSetting(const nlohmann::ordered_json& value, std::string_view what) {
    if (value.is_string()) {
        if (auto language = engine::ParseSystemLanguage(value.get<std::string>())) return *language;
    }
    throw ContentError("config/game.json: Localization: " + std::string(what) +
                       " is no language name: " + value.dump());
}

std::shared_ptr<engine::TextAsset> Table(const std::string& folder, const nlohmann::ordered_json& set,
                                         const char* field) {
    // A folder "a" and a file "b" load "a/b"; an absent field, or one that is no string, throws
    // before any load.
    auto it = set.find(field);
    if (it == set.end() || !it->is_string()) {
        throw ContentError("config/game.json: Localization: a data set has no file for " + std::string(field));
    }
    // No folder: the file names its place under the assets by itself, as the checker reads it.
    std::string path = folder.empty() ? it->get<std::string>() : folder + "/" + it->get<std::string>();
    auto asset = engine::Assets::Load<engine::TextAsset>(path);
    if (!asset) throw ContentError("Can't find the data set table " + path);
    return asset;
}

// A set built in code may leave a table out: it then translates nothing.
std::string_view TextOf(const std::shared_ptr<engine::TextAsset>& asset) {
    // The view points into the asset's text, so the asset must outlive it; in SetTranslation the
    // data set holds it.
    return asset ? std::string_view(asset->text) : std::string_view();
}

}  // namespace

bool LocalizationSettings::IsLanguageAvailable(SystemLanguage language) const {
    for (auto& set : dataSets.items) {
        if (set.language == language) return true;
    }
    return false;
}

SystemLanguage LocalizationSettings::GetPreferredLanguage() const {
    SystemLanguage language = engine::Application::systemLanguage();
    // Follows one pair at most: with A to B and B to C, a device set to A gets B. If B has no data
    // set the default is tried next, not A.
    for (auto& pair : languageFallbackPairs) {
        if (pair.from == language) {
            language = pair.to;
            break;
        }
    }
    if (IsLanguageAvailable(language)) return language;
    if (IsLanguageAvailable(defaultLanguage)) return defaultLanguage;
    // Also reached when no data set has been filled in yet.
    throw std::runtime_error("Default language isn't listed in available languages!");
}

void LocalizationSettings::SetTranslation(SystemLanguage language) const {
    const LocalizationSet* found = nullptr;
    for (auto& set : dataSets.items) {
        if (set.language == language) {
            found = &set;
            break;
        }
    }
    // Returns before anything is changed, so the former texts and language stay.
    if (!found) {
        engine::Log::Error("dataSet for language " + std::string(engine::SystemLanguageName(language)) +
                           " isn't found");
        return;
    }
    // A table that was left out is passed as null here, while the catalog calls below get an empty
    // text.
    NotificationManager::SetAssets(found->generalNotifications.get(), found->missionsNotifications.get());
    CardModel::SetCardsTranslation(TextOf(found->contentCards));
    CardModel::SetCardsTranslation(TextOf(found->plotCards));
    CardModel::SetCardsTranslation(TextOf(found->advertisingCards));
    CardModel::SetCharactersTranslation(TextOf(found->characters));
    CardModel::SetMissionsTranslation(TextOf(found->missions));
    CardModel::SetKingdomsTranslation(TextOf(found->kingdoms));
    // Switched last: if a call above throws, the interface keeps its language.
    engine::Localization::SetCurrentLanguage(engine::SystemLanguageName(language));
}

void LocalizationSettings::ApplySettings(const nlohmann::ordered_json& section) {
    if (!section.is_object()) return;
    // A list that is absent or no array leaves the present values as they are, so a caller who
    // wants a fresh start, like ContentReloader, clears them first.
    if (auto pairs = section.find("languageFallbackPairs"); pairs != section.end() && pairs->is_array()) {
        languageFallbackPairs.clear();
        for (auto& pair : *pairs) {
            languageFallbackPairs.push_back(
                {LanguageSetting(pair.value("from", nlohmann::ordered_json()), "a fallback pair's from"),
                 LanguageSetting(pair.value("to", nlohmann::ordered_json()), "a fallback pair's to")});
        }
    }
    if (auto def = section.find("defaultLanguage"); def != section.end()) {
        defaultLanguage = LanguageSetting(*def, "defaultLanguage");
    }
    auto sets = section.find("dataSets");
    if (sets == section.end()) return;
    auto items = sets->find("items");
    if (items == sets->end() || !items->is_array()) return;
    // The old sets go only when there is a list to replace them.
    dataSets.items.clear();
    for (auto& item : *items) {
        LocalizationSet set;
        set.language = LanguageSetting(item.value("language", nlohmann::ordered_json()), "a data set's language");
        std::string folder = item.value("folder", std::string());
        set.contentCards = Table(folder, item, "contentCards");
        set.plotCards = Table(folder, item, "plotCards");
        set.advertisingCards = Table(folder, item, "advertisingCards");
        set.kingdoms = Table(folder, item, "kingdoms");
        set.missions = Table(folder, item, "missions");
        set.characters = Table(folder, item, "characters");
        set.missionsNotifications = Table(folder, item, "missionsNotifications");
        set.generalNotifications = Table(folder, item, "generalNotifications");
        // Added only after all eight tables have loaded. If the third set throws, the first two
        // are already in the list.
        dataSets.items.push_back(std::move(set));
    }
}

}  // namespace velmora
