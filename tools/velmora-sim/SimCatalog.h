#pragma once
// The content a simulation plays: the catalog loaded as the game loads it (the
// tables and settings of an assets folder through CardModel, the language's
// data set over the texts), turned into read-only lookups that many threads
// share. Nothing here changes once Load returns: every simulated run keeps its
// own progress record and random numbers.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/Records.h"
#include "progress/DataProgress.h"
#include "rules/GameRules.h"

namespace engine {
class Engine;
}

namespace velmora {

class SimCatalog {
public:
    // The assets folder's content, translated into the language when one is
    // given. A ContentError (or any content problem) travels to the caller; an
    // unknown language or one without a data set is a std::invalid_argument.
    static std::unique_ptr<SimCatalog> Load(const std::filesystem::path& assets,
                                            const std::optional<std::string>& language = std::nullopt);
    ~SimCatalog();
    SimCatalog(const SimCatalog&) = delete;
    SimCatalog& operator=(const SimCatalog&) = delete;

    // Null when there is no such card.
    Card* GetCard(std::string_view cardId) const;
    // The deck's cards in catalog order; empty for an unknown deck.
    const std::vector<Card*>& Deck(std::string_view deckId) const;
    const std::vector<Mission*>& Missions() const { return _missions; }
    Mission* FindMission(std::string_view missionId) const;
    const GameRulesSettings& Settings() const { return _settings; }

    const std::string& AdRewardTutorialCardId() const { return _adRewardTutorialCardId; }
    const std::vector<std::string>& AdRewardCardIds() const { return _adRewardCardIds; }
    const std::string& AdResqueTutorialCardId() const { return _adResqueTutorialCardId; }
    const std::vector<std::string>& AdResqueCardIds() const { return _adResqueCardIds; }
    bool IsRewardAdCard(const Card* card) const { return _rewardAdCards.contains(card); }
    bool IsResqueAdCard(const Card* card) const { return _resqueAdCards.contains(card); }

    // The progress of a player about to play the mission (rules::ProgressBefore
    // over the catalog's missions), as the missions' access asks.
    const DataProgress& StartProgress(const Mission& mission) const;
    // The general deck of StartProgress as cards, in the progress's order.
    const std::vector<Card*>& StartGeneralDeck(const Mission& mission) const;
    // Each card of the mission's own deck (the deck named by the mission, as
    // the rules take it) with its place in it.
    const std::unordered_map<const Card*, std::size_t>& DeckPositions(const Mission& mission) const;

private:
    SimCatalog();

    std::unique_ptr<engine::Engine> _engine;  // owns the catalog's records
    std::unordered_map<std::string_view, Card*> _cards;
    std::unordered_map<std::string_view, std::vector<Card*>> _decks;
    std::vector<Mission*> _missions;
    std::unordered_map<const Mission*, DataProgress> _startProgress;
    std::unordered_map<const Mission*, std::vector<Card*>> _startGeneralDeck;
    std::unordered_map<const Mission*, std::unordered_map<const Card*, std::size_t>> _deckPositions;
    GameRulesSettings _settings;
    std::string _adRewardTutorialCardId, _adResqueTutorialCardId;
    std::vector<std::string> _adRewardCardIds, _adResqueCardIds;
    std::unordered_set<const Card*> _rewardAdCards, _resqueAdCards;
};

}  // namespace velmora
