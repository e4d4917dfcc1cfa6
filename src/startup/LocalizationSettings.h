#pragma once
// Language selection: which language a first run uses (the device's, mapped
// through fallback pairs, else the default) and applying a language: its data
// set's texts go onto the catalog, its notification tables to the scheduler,
// and the interface switches to it. The start-up sequence is its only caller.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Component.h"

namespace velmora {

using engine::SystemLanguage;

struct LanguageFallbackPair {
    SystemLanguage from = SystemLanguage::Unknown;
    SystemLanguage to = SystemLanguage::Unknown;
};

// One language's tables, each a CSV text asset.
struct LocalizationSet {
    SystemLanguage language = SystemLanguage::Unknown;
    std::shared_ptr<engine::TextAsset> contentCards;
    std::shared_ptr<engine::TextAsset> plotCards;
    std::shared_ptr<engine::TextAsset> advertisingCards;
    std::shared_ptr<engine::TextAsset> kingdoms;
    std::shared_ptr<engine::TextAsset> missions;
    std::shared_ptr<engine::TextAsset> characters;
    std::shared_ptr<engine::TextAsset> missionsNotifications;
    std::shared_ptr<engine::TextAsset> generalNotifications;
};

struct LocalizationSetList {
    std::vector<LocalizationSet> items;
};

class LocalizationSettings : public engine::Component {
public:
    std::vector<LanguageFallbackPair> languageFallbackPairs;
    SystemLanguage defaultLanguage = SystemLanguage::English;
    LocalizationSetList dataSets;

    bool IsLanguageAvailable(SystemLanguage language) const;
    // The device language through the first matching pair, if available; else
    // the default; else "Default language isn't listed in available languages!".
    SystemLanguage GetPreferredLanguage() const;
    // Applies the language's data set; a missing set is logged and changes nothing.
    void SetTranslation(SystemLanguage language) const;

    // Fills the fields from the "Localization" settings: fallback pairs and the
    // default by language name, and data sets as a folder plus one file per table.
    // A table file that does not exist is a ContentError naming it.
    void ApplySettings(const nlohmann::ordered_json& section);
};

}  // namespace velmora
