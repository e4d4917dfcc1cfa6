/*
 * Prints the content catalog as indented JSON. One function per record kind builds an object,
 * ListJson applies it to a whole list, and CatalogJson joins the four lists. RunDump creates the
 * CardModel, sets its content source before the first list is asked for, and builds the JSON. When
 * a translation folder is given, Translate overlays its tables through CardModel's static setters
 * and the JSON is built again, so the translated texts replace the first result.
 */
#include <ostream>
#include <string>

#include "Commands.h"
#include "content/CardModel.h"
#include "content/ContentError.h"
#include "engine/Engine.h"

namespace velmora {
namespace {

// Each choice becomes a two-element array of modifier and parameter, in the map's own order.
// Starting from an explicit array makes a card without choices print [] and not null.
nlohmann::ordered_json ChoicesJson(const ChoiceMap& choices) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& [modifier, choice] : choices) list.push_back({ToString(modifier), choice.parameter});
    return list;
}

nlohmann::ordered_json CardJson(const Card& card) {
    return {
        {"name", card.name},
        {"cardType", ToString(card.cardType)},
        {"description", card.description},
        {"characterName", card.characterName},
        {"leftChoices", ChoicesJson(card.leftChoices)},
        {"leftChoicesDescription", card.leftChoicesDescription},
        {"rightChoices", ChoicesJson(card.rightChoices)},
        {"rightChoicesDescription", card.rightChoicesDescription},
        {"character", ToString(card.character)},
        {"percentAppearing", card.percentAppearing},
        {"missionTitle", card.missionTitle},
        {"deckId", card.deckId},
    };
}

nlohmann::ordered_json MissionJson(const Mission& mission) {
    return {
        {"name", mission.name},
        {"missionName", mission.missionName},
        {"description", mission.description},
        {"missionDeckId", mission.missionDeckId},
        {"bonusDeckId", mission.bonusDeckId},
        {"access", mission.access},
        {"minRangeRedirect", mission.minRangeRedirect},
        {"maxRangeRedirect", mission.maxRangeRedirect},
        {"kingdomId", mission.kingdomId},
        {"characters", mission.characters},
        {"type", mission.type},
    };
}

// Both arms of the emblem conditional are wrapped in ordered_json so that they share one type and
// a missing emblem prints as JSON null.
nlohmann::ordered_json KingdomJson(const Kingdom& kingdom) {
    return {
        {"id", kingdom.id},
        {"name", kingdom.name},
        {"Access", kingdom.Access},
        {"emblem", kingdom.emblem ? nlohmann::ordered_json(kingdom.emblem->name) : nlohmann::ordered_json(nullptr)},
        {"backgroundPath", kingdom.backgroundPath},
    };
}

nlohmann::ordered_json CharacterJson(const Character& character) {
    return {
        {"id", character.id},
        {"name", character.name},
        {"description", character.description},
        {"isMinion", character.isMinion},
        {"characterType", ToString(character.characterType)},
    };
}

// Every pointer is dereferenced, so the list must hold no null. An empty list prints as [].
template <class T, class ToJson>
nlohmann::ordered_json ListJson(const std::vector<T*>& records, ToJson toJson) {
    auto list = nlohmann::ordered_json::array();
    for (const T* record : records) list.push_back(toJson(*record));
    return list;
}

// Overlays every table the language folder has; a folder may translate only some.
void Translate(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // Without this check a mistyped folder would look like one that translates nothing, because a
    // table that can't be read is skipped below.
    if (!fs::is_directory(dir)) throw ContentError("Can't find translation folder " + dir.string());
    auto overlay = [&](std::string_view table, void (*apply)(std::string_view)) {
        if (auto text = engine::ReadFile(dir / (std::string(table) + ".csv"))) apply(*text);
    };
    // The three card files go through the same setter, one after the other.
    overlay("cards_content", CardModel::SetCardsTranslation);
    overlay("cards_plot", CardModel::SetCardsTranslation);
    overlay("cards_advertising", CardModel::SetCardsTranslation);
    overlay("missions", CardModel::SetMissionsTranslation);
    overlay("kingdoms", CardModel::SetKingdomsTranslation);
    overlay("characters", CardModel::SetCharactersTranslation);
}

}  // namespace

nlohmann::ordered_json CatalogJson(CardModel& model) {
    nlohmann::ordered_json catalog;
    catalog["cards"] = ListJson(model.Cards(), CardJson);
    catalog["missions"] = ListJson(model.Missions(), MissionJson);
    catalog["kingdoms"] = ListJson(model.Kingdoms(), KingdomJson);
    catalog["characters"] = ListJson(model.Characters(), CharacterJson);
    return catalog;
}

int RunDump(const DumpOptions& options, std::ostream& out, std::ostream& err) {
    engine::Engine engine;
    try {
        auto& model = engine::CreateObject("CardModel").AddComponent<CardModel>();
        model.contentSource = options.tables ? ContentSource::FromFolder(*options.tables) : ContentSource::FromAssets();
        // Load every list before translating, as the game does at start-up.
        nlohmann::ordered_json catalog = CatalogJson(model);
        // The catalog built above holds the untranslated texts, so it has to be rebuilt after the
        // overlay.
        if (options.translate) {
            Translate(*options.translate);
            catalog = CatalogJson(model);
        }
        // The replace handler swaps invalid UTF-8 for the replacement character; the default one
        // would throw a JSON error that the catch below does not take. The catalog is complete
        // before this write, so a content error leaves out untouched.
        out << catalog.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    } catch (const ContentError& error) {
        err << error.what() << "\n";
        return 1;
    }
}

}  // namespace velmora
