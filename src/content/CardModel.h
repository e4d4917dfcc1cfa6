#pragma once
// CardModel: the content catalog. Loads each list (cards, characters, kingdoms,
// missions) from its ContentSource the first time it is asked for and keeps it
// for the life of the app; everyone else holds pointers into it. Lookups walk a
// list in catalog order (for cards: content, plot, advertisement tables) and take
// the first match, with exact, case-sensitive ids. Translations overwrite the
// texts of the same records in place.
//
// A scene component of the preloader scene that follows the service rule: the
// first instance becomes _instance and survives scene loads, a later copy
// destroys its own object. The static operations go through _instance.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentSource.h"
#include "content/Records.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Random.h"

namespace velmora {

class CardModel : public engine::Component {
public:
    // The base-language tables; when left unset, the shipped tables
    // (Content/Tables/…) are read on first use.
    ContentSource contentSource;
    // Advertisement cards the mission rules insert. Filled from the "Advertising"
    // settings when the catalog is created, unless already set.
    std::string adResqueTutorialCardId;
    std::vector<std::string> adResqueCardIds;
    std::string adRewardTutorialCardId;
    std::vector<std::string> adRewardCardIds;

    // The cached lists; the first read parses the tables. A content error
    // travels to the caller and leaves the cache empty.
    const std::vector<Card*>& Cards();
    const std::vector<velmora::Character*>& Characters();
    const std::vector<Kingdom*>& Kingdoms();
    const std::vector<Mission*>& Missions();

    // The live catalog, or null.
    static CardModel* Instance();

    static Card* GetCard(std::string_view cardId);
    static const std::vector<velmora::Character*>& GetCharacters();
    // The first kingdom with that id; a ContentError when there is none.
    static Kingdom& GetKingdomById(std::string_view kingdomId);
    static const std::vector<Kingdom*>& GetKingdoms();
    // The deck's cards in catalog order (empty for an unknown deck).
    static std::vector<Card*> GetCardsByDeckId(std::string_view deckId);
    static int GetCountMissionByKingdomId(std::string_view kingdomId);
    static std::vector<Mission*> GetMissions(std::string_view kingdomId);
    static const std::vector<Mission*>& GetMissions();

    // Overlay the texts of a translated table (CSV text) onto the catalog's
    // records. A row whose id names no record is logged and skipped.
    static void SetCardsTranslation(std::string_view csv);
    static void SetMissionsTranslation(std::string_view csv);
    static void SetKingdomsTranslation(std::string_view csv);
    static void SetCharactersTranslation(std::string_view csv);

    static const std::string& AdRewardTutorialCardId();
    static const std::string& AdResqueTutorialCardId();
    // One id drawn at random from the list at each read; a ContentError when it is empty.
    static const std::string& AdRewardCardId();
    static const std::string& AdResqueCardId();

    // One id of the list drawn with the generator; a ContentError when it is empty.
    static const std::string& PickRandom(const std::vector<std::string>& ids, engine::RandomGenerator& random);

    // Fills the advertisement card ids that are still empty from a settings section.
    void ApplySettings(const nlohmann::ordered_json& section);

    // Development reload: every list is read afresh from the source (all four
    // parsed before anything changes; a content error changes nothing and
    // travels to the caller) and the texts are the base language's again. The
    // old records are kept, unchanged, until ReleaseRetired: objects of the scene
    // being replaced may still point at them until it is gone.
    void ReloadContent(ContentSource source);
    void ReleaseRetired();
    std::size_t RetiredCount() const { return _retired.size(); }

protected:
    void OnCreate() override;

private:
    template <class T>
    struct List {
        std::vector<std::unique_ptr<T>> records;
        std::vector<T*> view;
    };

    template <class T, class Read>
    const std::vector<T*>& Load(std::optional<List<T>>& cache, Read read);
    const ContentSource& Source();
    static CardModel& Live();
    static const std::string& PickRandom(const std::vector<std::string>& ids);

    static engine::Ref<CardModel> _instance;

    std::optional<List<Card>> _allCards;
    // The first card of each id and each deck's cards in catalog order, built
    // with the card list (ids and decks never change after loading).
    struct CardIndex {
        std::unordered_map<std::string_view, Card*> byId;
        std::unordered_map<std::string_view, std::vector<Card*>> byDeck;
    };
    const CardIndex& Index();
    std::optional<CardIndex> _cardIndex;
    std::optional<List<velmora::Character>> _allCharacters;
    std::optional<List<Kingdom>> _allKingdoms;
    std::optional<List<Mission>> _allMissions;

    struct Lists {
        std::optional<List<Card>> cards;
        std::optional<CardIndex> cardIndex;
        std::optional<List<velmora::Character>> characters;
        std::optional<List<Kingdom>> kingdoms;
        std::optional<List<Mission>> missions;
    };
    std::vector<Lists> _retired;
};

}  // namespace velmora
