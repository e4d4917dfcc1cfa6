/*
 * Turns the content tables into lists of records on first request and serves them through static
 * lookups. A lookup finds the live component with Live and asks for its list, and Load parses the
 * table only if that cache is still empty. Card lookups also pass through Index, which hashes the
 * loaded cards by id and by deck. The views and the index borrow from records the lists own, so
 * ReloadContent retires old lists and their index together instead of freeing them.
 */
#include "content/CardModel.h"

#include <algorithm>
#include <stdexcept>

#include "content/ContentError.h"
#include "content/CsvExtensions.h"
#include "content/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace velmora {

engine::Ref<CardModel> CardModel::_instance;

namespace {

// The translation rule shared by the four overlays: for each row, the first
// record whose id equals the key column gets the row's texts.
template <class T, class Id, class SetText>
void Translate(std::string_view csv, const std::vector<T*>& records, std::string_view keyColumn, Id id,
               SetText setText) {
    // The search starts at the first record again for every row. If two records share an id, only
    // the first gets the texts; if two rows share an id, the later row overwrites the earlier one.
    for (const CsvRow& row : CSVReader::Read(csv)) {
        std::string key = CsvExtensions::GetString(row, keyColumn);
        auto it = std::find_if(records.begin(), records.end(), [&](const T* record) { return id(*record) == key; });
        if (it == records.end()) {
            engine::Log::Info("Can't find translation for id " + key);
            continue;
        }
        setText(**it, row);
    }
}

}  // namespace

void CardModel::OnCreate() {
    // A copy that fails to claim the instance stops here and reads no settings.
    if (!engine::ClaimInstance(*this, _instance)) return;
    ApplySettings(GameConfig::Section("Advertising"));
}

void CardModel::ApplySettings(const nlohmann::ordered_json& section) {
    using Ids = std::vector<std::string>;
    // Each field is tested on its own, so one can keep a preset value while the others come from
    // the settings. An id or list deliberately set to empty counts as unset.
    if (adResqueTutorialCardId.empty())
        adResqueTutorialCardId = GameConfig::Value<std::string>(section, "Advertising", "adResqueTutorialCardId", "");
    if (adResqueCardIds.empty())
        adResqueCardIds = GameConfig::Value<Ids>(section, "Advertising", "adResqueCardIds", {});
    if (adRewardTutorialCardId.empty())
        adRewardTutorialCardId = GameConfig::Value<std::string>(section, "Advertising", "adRewardTutorialCardId", "");
    if (adRewardCardIds.empty())
        adRewardCardIds = GameConfig::Value<Ids>(section, "Advertising", "adRewardCardIds", {});
}

CardModel* CardModel::Instance() {
    return _instance.Get();
}

CardModel& CardModel::Live() {
    CardModel* model = _instance.Get();
    // This is a logic_error, not a ContentError, so a handler for content errors does not catch a
    // lookup made before the catalog exists. Instance returns null in the same situation.
    if (!model) throw std::logic_error("No CardModel is live");
    return *model;
}

const ContentSource& CardModel::Source() {
    // The default source is stored, so lists requested later read from the same source as the
    // first one.
    if (contentSource.IsEmpty()) contentSource = ContentSource::FromAssets();
    return contentSource;
}

// The returned reference is to the cache's own view. After a reload it therefore shows the new
// list, while record pointers copied out of it earlier still lead to the retired records.
template <class T, class Read>
const std::vector<T*>& CardModel::Load(std::optional<List<T>>& cache, Read read) {
    if (!cache) {
        // Parse first: an error leaves the cache empty, so the next request tries again.
        List<T> list{read(Source()), {}};
        list.view.reserve(list.records.size());
        for (auto& record : list.records) list.view.push_back(record.get());
        // Moving the list moves only the owning pointers, not the records on the heap, so the raw
        // pointers in view stay valid.
        cache = std::move(list);
    }
    return cache->view;
}

void CardModel::ReloadContent(ContentSource source) {
    auto list = [](auto records) {
        using T = typename decltype(records)::value_type::element_type;
        List<T> made{std::move(records), {}};
        for (auto& record : made.records) made.view.push_back(record.get());
        return made;
    };
    // Parsed in full first, so that a broken table leaves the catalog as it was.
    auto cards = list(source.Cards());
    auto characters = list(source.Characters());
    auto kingdoms = list(source.Kingdoms());
    auto missions = list(source.Missions());
    // The index moves along with its cards because its keys are views of their strings. A list
    // that was never requested is retired as an empty optional, and each reload adds one entry
    // until ReleaseRetired.
    _retired.push_back({std::move(_allCards), std::move(_cardIndex), std::move(_allCharacters), std::move(_allKingdoms),
                        std::move(_allMissions)});
    contentSource = std::move(source);
    _allCards = std::move(cards);
    // Needed because a moved-from optional still counts as filled: without the reset, Index would
    // skip rebuilding and return the emptied index.
    _cardIndex.reset();
    _allCharacters = std::move(characters);
    _allKingdoms = std::move(kingdoms);
    _allMissions = std::move(missions);
}

void CardModel::ReleaseRetired() {
    _retired.clear();
}

const std::vector<Card*>& CardModel::Cards() {
    return Load(_allCards, [](const ContentSource& source) { return source.Cards(); });
}

const std::vector<velmora::Character*>& CardModel::Characters() {
    return Load(_allCharacters, [](const ContentSource& source) { return source.Characters(); });
}

const std::vector<Kingdom*>& CardModel::Kingdoms() {
    return Load(_allKingdoms, [](const ContentSource& source) { return source.Kingdoms(); });
}

const std::vector<Mission*>& CardModel::Missions() {
    return Load(_allMissions, [](const ContentSource& source) { return source.Missions(); });
}

const CardModel::CardIndex& CardModel::Index() {
    // Loading comes first, so a content error leaves before any index is built.
    const auto& cards = Cards();
    if (!_cardIndex) {
        CardIndex index;
        index.byId.reserve(cards.size());
        for (Card* card : cards) {
            index.byId.emplace(card->name, card);  // the first of an id stays
            index.byDeck[card->deckId].push_back(card);
        }
        _cardIndex = std::move(index);
    }
    return *_cardIndex;
}

Card* CardModel::GetCard(std::string_view cardId) {
    const auto& byId = Live().Index().byId;
    auto it = byId.find(cardId);
    return it == byId.end() ? nullptr : it->second;
}

const std::vector<velmora::Character*>& CardModel::GetCharacters() {
    return Live().Characters();
}

Kingdom& CardModel::GetKingdomById(std::string_view kingdomId) {
    const auto& kingdoms = Live().Kingdoms();
    auto it = std::find_if(kingdoms.begin(), kingdoms.end(), [&](const Kingdom* k) { return k->id == kingdomId; });
    if (it == kingdoms.end())
        throw ContentError("Sequence contains no matching element: kingdom " + std::string(kingdomId));
    return **it;
}

const std::vector<Kingdom*>& CardModel::GetKingdoms() {
    return Live().Kingdoms();
}

// Returns a copy, so a caller can reorder or shorten the deck without changing the index.
std::vector<Card*> CardModel::GetCardsByDeckId(std::string_view deckId) {
    const auto& byDeck = Live().Index().byDeck;
    auto it = byDeck.find(deckId);
    return it == byDeck.end() ? std::vector<Card*>{} : it->second;
}

int CardModel::GetCountMissionByKingdomId(std::string_view kingdomId) {
    const auto& missions = Live().Missions();
    return static_cast<int>(
        std::count_if(missions.begin(), missions.end(), [&](const Mission* m) { return m->kingdomId == kingdomId; }));
}

std::vector<Mission*> CardModel::GetMissions(std::string_view kingdomId) {
    std::vector<Mission*> missions;
    for (Mission* mission : Live().Missions()) {
        if (mission->kingdomId == kingdomId) missions.push_back(mission);
    }
    return missions;
}

const std::vector<Mission*>& CardModel::GetMissions() {
    return Live().Missions();
}

void CardModel::SetCardsTranslation(std::string_view csv) {
    // A card's id is held in its name field, so the "id" column is compared with that. Asking for
    // the list here loads it if no one has yet.
    Translate(
        csv, Live().Cards(), "id", [](const Card& card) -> const std::string& { return card.name; },
        ContentSource::SetCardText);
}

void CardModel::SetMissionsTranslation(std::string_view csv) {
    Translate(
        csv, Live().Missions(), "missionName", [](const Mission& m) -> const std::string& { return m.name; },
        ContentSource::SetMissionText);
}

void CardModel::SetKingdomsTranslation(std::string_view csv) {
    Translate(
        csv, Live().Kingdoms(), "kingdomKey", [](const Kingdom& k) -> const std::string& { return k.id; },
        ContentSource::SetKingdomText);
}

void CardModel::SetCharactersTranslation(std::string_view csv) {
    Translate(
        csv, Live().Characters(), "id", [](const velmora::Character& c) -> const std::string& { return c.id; },
        ContentSource::SetCharacterText);
}

const std::string& CardModel::AdRewardTutorialCardId() {
    return Live().adRewardTutorialCardId;
}
const std::string& CardModel::AdResqueTutorialCardId() {
    return Live().adResqueTutorialCardId;
}
const std::string& CardModel::AdRewardCardId() {
    // Two calls may give different cards, so a caller that needs the same id twice has to keep the
    // first result.
    return PickRandom(Live().adRewardCardIds);
}
const std::string& CardModel::AdResqueCardId() {
    return PickRandom(Live().adResqueCardIds);
}

const std::string& CardModel::PickRandom(const std::vector<std::string>& ids) {
    return PickRandom(ids, engine::Random::Generator());
}

const std::string& CardModel::PickRandom(const std::vector<std::string>& ids, engine::RandomGenerator& random) {
    if (ids.empty()) throw ContentError("Index was out of range: no advertisement card ids are configured");
    // Relies on Range leaving out its upper bound: with three ids the draw must be 0, 1 or 2. The
    // check above keeps an empty list from reaching the index.
    return ids[static_cast<std::size_t>(random.Range(0, static_cast<int>(ids.size())))];
}

}  // namespace velmora
