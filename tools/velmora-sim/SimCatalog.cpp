/*
 * Loads the content once through a real engine and its components, then indexes it by card id,
 * deck id and mission address. Load does all the writing, in a fixed order: tables, optional
 * translation, card and deck maps, ad card sets, then the per-mission start states, which look
 * cards up in the maps filled before. The other methods only read those maps.
 */
#include "SimCatalog.h"

#include <stdexcept>
#include <utility>

#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "rules/GameManager.h"
#include "startup/LocalizationSettings.h"

namespace velmora {

SimCatalog::SimCatalog() = default;
SimCatalog::~SimCatalog() = default;

std::unique_ptr<SimCatalog> SimCatalog::Load(const std::filesystem::path& assets,
                                             const std::optional<std::string>& language) {
    std::unique_ptr<SimCatalog> catalog(new SimCatalog());
    // The asset root and the game settings are process-wide, so they are set before any component
    // is created, and a later Load replaces them for the whole process.
    engine::Assets::SetRoot(assets);
    GameConfig::Reset();
    catalog->_engine = std::make_unique<engine::Engine>();
    engine::Engine& engine = *catalog->_engine;
    auto& model = engine.CreateObject("CardModel").AddComponent<CardModel>();
    auto& manager = engine.CreateObject("GameManager").AddComponent<GameManager>();
    catalog->_settings = manager.Settings();

    // Every list is read now, on this thread: the lookups below never load.
    const std::vector<Card*>& cards = model.Cards();
    model.Characters();
    model.Kingdoms();
    catalog->_missions = model.Missions();

    if (language) {
        auto parsed = engine::ParseSystemLanguage(*language);
        // Throwing here is enough to clean up: the half-built catalog and its engine go with the
        // unique_ptr.
        if (!parsed) throw std::invalid_argument("'" + *language + "' is no language name");
        auto& settings = engine.CreateObject("LocalizationSettings").AddComponent<LocalizationSettings>();
        settings.ApplySettings(GameConfig::Section("Localization"));
        if (!settings.IsLanguageAvailable(*parsed)) {
            throw std::invalid_argument("the content has no data set for " + *language);
        }
        settings.SetTranslation(*parsed);
    }

    for (Card* card : cards) {
        // The key is a view into the record's own name, so the names must stay unchanged while the
        // catalog lives. With a repeated name the first emplace stays, and its value is the record
        // the game's own lookup returns.
        catalog->_cards.emplace(card->name, CardModel::GetCard(card->name));
        // Asks for each deck once, not once per card in it.
        if (!catalog->_decks.contains(card->deckId)) {
            catalog->_decks.emplace(card->deckId, CardModel::GetCardsByDeckId(card->deckId));
        }
    }
    catalog->_adRewardTutorialCardId = model.adRewardTutorialCardId;
    catalog->_adRewardCardIds = model.adRewardCardIds;
    catalog->_adResqueTutorialCardId = model.adResqueTutorialCardId;
    catalog->_adResqueCardIds = model.adResqueCardIds;
    auto collect = [&](std::unordered_set<const Card*>& set, const std::string& tutorial,
                       const std::vector<std::string>& ids) {
        // Ids without a card are skipped, so the sets never hold null.
        if (Card* card = catalog->GetCard(tutorial)) set.insert(card);
        for (const auto& id : ids) {
            if (Card* card = catalog->GetCard(id)) set.insert(card);
        }
    };
    collect(catalog->_rewardAdCards, catalog->_adRewardTutorialCardId, catalog->_adRewardCardIds);
    collect(catalog->_resqueAdCards, catalog->_adResqueTutorialCardId, catalog->_adResqueCardIds);

    auto deck = [&](std::string_view deckId) { return catalog->Deck(deckId); };
    rules::VisitProgressBefore(catalog->_missions, deck, [&](const Mission& visited, DataProgress& progress) {
        const Mission* mission = &visited;
        // A run reads no mission's record but its own: without the others a
        // mission's start is as large as the first one's, not one entry more.
        auto won = std::exchange(progress.missions, {});
        DataProgress start = progress;
        // The visitor lent this progress by reference, so the records taken out for the cheap copy
        // are put back.
        progress.missions = std::move(won);
        if (const DataMission* own = progress.missions.TryGet(mission->name)) start.missions.Set(mission->name, *own);
        catalog->_startProgress.emplace(mission, std::move(start));
        // Indexing creates the entry even when no card is stored, so StartGeneralDeck finds an
        // empty deck instead of throwing.
        auto& general = catalog->_startGeneralDeck[mission];
        for (const auto& [id, stored] : progress.cards) {
            if (Card* card = catalog->GetCard(id)) general.push_back(card);
        }
        auto& positions = catalog->_deckPositions[mission];
        const auto& own = catalog->Deck(mission->name);
        // Places count from 0; emplace keeps the first place if a card appears twice.
        for (std::size_t i = 0; i < own.size(); ++i) positions.emplace(own[i], i);
    });
    return catalog;
}

Card* SimCatalog::GetCard(std::string_view cardId) const {
    auto it = _cards.find(cardId);
    return it == _cards.end() ? nullptr : it->second;
}

const std::vector<Card*>& SimCatalog::Deck(std::string_view deckId) const {
    // A shared empty vector, so that an unknown deck can still be returned by reference.
    static const std::vector<Card*> none;
    auto it = _decks.find(deckId);
    return it == _decks.end() ? none : it->second;
}

Mission* SimCatalog::FindMission(std::string_view missionId) const {
    for (Mission* mission : _missions) {
        if (mission->name == missionId) return mission;
    }
    return nullptr;
}

const DataProgress& SimCatalog::StartProgress(const Mission& mission) const {
    // The key is the record's address, not its name: a copy of a mission, or one from another
    // catalog, makes at throw std::out_of_range. The two lookups below follow the same rule.
    return _startProgress.at(&mission);
}

const std::vector<Card*>& SimCatalog::StartGeneralDeck(const Mission& mission) const {
    return _startGeneralDeck.at(&mission);
}

const std::unordered_map<const Card*, std::size_t>& SimCatalog::DeckPositions(const Mission& mission) const {
    return _deckPositions.at(&mission);
}

}  // namespace velmora
