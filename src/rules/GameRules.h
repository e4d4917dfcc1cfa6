#pragma once
// The rules of the rules service over one progress record, with no statics:
// GameManager applies them to the live progress; the balance simulator applies
// them to records of its own, one per simulated run.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/CollectionRewards.h"
#include "content/Records.h"
#include "progress/DataProgress.h"

namespace velmora {

// The "GameManager" tuning values.
struct GameRulesSettings {
    std::int32_t minimalPercentAppearing = 0;
    std::string firstMissionId = "k1m0p";
    std::int32_t swipesBetweenRewardedAds = 5;
    std::int32_t missionFailsBetweenResqueAds = 5;
    std::int32_t swipesBetweenRewardAndResqueAds = 5;
};

namespace rules {

bool IsFirstMission(const GameRulesSettings& settings, std::string_view missionId);
bool IsEnoughSwipesBetweenAdGroups(const DataProgress& progress, const GameRulesSettings& settings);
bool IsAdRewardCardAvailable(const DataProgress& progress, const GameRulesSettings& settings,
                             std::string_view missionId, bool isAdReady);
bool IsAdResqueCardAvailable(const DataProgress& progress, const GameRulesSettings& settings,
                             std::string_view missionId, bool isAdReady);

// A first win: the bonus deck's general cards count towards their characters'
// rewards and join the general deck, and the win is counted. A mission won
// before changes nothing.
void WinMission(DataProgress& progress, const Mission& mission, std::span<Card* const> bonus);
// The progress of a player about to play the mission for the first time: the
// start deck as general deck and every mission before it in `missions` (the
// missions table's order) won once, their bonus decks joined. `deck` gives a
// deck's cards. The balance simulator plays each mission from it, and a
// development run into a mission starts from it.
using DeckCards = std::function<std::vector<Card*>(std::string_view deckId)>;
DataProgress ProgressBefore(std::span<Mission* const> missions, const Mission& mission, const DeckCards& deck);
// The same for every mission in one walk: `visit` gets each mission, in order,
// with the progress before it. It may take the record apart while it looks, so
// long as it puts it back as it was.
void VisitProgressBefore(std::span<Mission* const> missions, const DeckCards& deck,
                         const std::function<void(const Mission&, DataProgress&)>& visit);
// The oracle is spent and the failure counted.
void FailMission(DataProgress& progress, std::string_view missionId);
// The card's weight in the general deck decays; false when the deck lacks it.
bool ReduceChange(DataProgress& progress, const GameRulesSettings& settings, const Card& card);

}  // namespace rules
}  // namespace velmora
