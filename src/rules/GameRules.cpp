/*
 * Computes ad offers, wins, losses and card decay on the progress record the caller passes in.
 * Nothing here saves or raises events, so the same functions serve the live progress and simulated
 * records. The two walks at the end build a record by replaying WinMission over the missions
 * table, so a change to the win rule also changes every starting state they produce.
 */
#include "rules/GameRules.h"

#include "progress/DataState.h"

namespace velmora::rules {

bool IsFirstMission(const GameRulesSettings& settings, std::string_view missionId) {
    return missionId == settings.firstMissionId;
}

bool IsEnoughSwipesBetweenAdGroups(const DataProgress& progress, const GameRulesSettings& settings) {
    return progress.advertisingSwipesSinceLastShow >= settings.swipesBetweenRewardAndResqueAds;
}

// Both swipe counters must reach their limits. With the default limits of 5, a reward count of 5
// and only 4 swipes since the last show still gives false.
bool IsAdRewardCardAvailable(const DataProgress& progress, const GameRulesSettings& settings,
                             std::string_view missionId, bool isAdReady) {
    return !IsFirstMission(settings, missionId) && isAdReady &&
           progress.advertisingRewardSwipesCount >= settings.swipesBetweenRewardedAds &&
           IsEnoughSwipesBetweenAdGroups(progress, settings);
}

bool IsAdResqueCardAvailable(const DataProgress& progress, const GameRulesSettings& settings,
                             std::string_view missionId, bool isAdReady) {
    if (IsFirstMission(settings, missionId) || !isAdReady) return false;
    std::int32_t fails = progress.advertisingResqueMissionFailsCount;
    // The failure about to happen is counted in advance: with the default limit of 5, four
    // recorded failures are enough. Zero failures never pass, even with a limit of 1.
    return fails != 0 && fails + 1 >= settings.missionFailsBetweenResqueAds &&
           IsEnoughSwipesBetweenAdGroups(progress, settings);
}

void WinMission(DataProgress& progress, const Mission& mission, std::span<Card* const> bonus) {
    if (const DataMission* record = progress.missions.TryGet(mission.name); record && record->isCompleted) return;
    for (Card* card : bonus) {
        // Skipped cards earn no reward count, but AddCards below still receives the whole bonus
        // span.
        if (card->cardType != CardTypes::general || card->deckId == FirstCardPack) continue;
        if (DataCharacter* counter = progress.characters.TryGet(card->character)) {
            counter->nextBonusCount += 1;
        } else {
            // A character without a record starts at 1, which already counts this card; three
            // cards of a new character end at 3.
            progress.characters.Set(card->character, DataCharacter(1));
        }
    }
    AddCards(progress, bonus);
    CountWin(progress, mission.name);
}

DataProgress ProgressBefore(std::span<Mission* const> missions, const Mission& mission, const DeckCards& deck) {
    DataProgress progress;
    AddCards(progress, deck(DataState::StartDeckId));
    for (const Mission* before : missions) {
        // Compares addresses, so pass the object the table points to. An equal copy would never
        // match, and every mission would be won.
        if (before == &mission) break;
        WinMission(progress, *before, deck(before->bonusDeckId));
    }
    return progress;
}

void VisitProgressBefore(std::span<Mission* const> missions, const DeckCards& deck,
                         const std::function<void(const Mission&, DataProgress&)>& visit) {
    DataProgress progress;
    AddCards(progress, deck(DataState::StartDeckId));
    for (const Mission* mission : missions) {
        // The visit comes before the win, so it sees the state without this mission's bonus.
        // Whatever it leaves changed is carried into all later missions.
        visit(*mission, progress);
        WinMission(progress, *mission, deck(mission->bonusDeckId));
    }
}

void FailMission(DataProgress& progress, std::string_view missionId) {
    ReduceBooster(progress, BoosterType::Oracle);
    CountFail(progress, missionId);
}

bool ReduceChange(DataProgress& progress, const GameRulesSettings& settings, const Card& card) {
    return velmora::ReduceChange(progress, card.name, settings.minimalPercentAppearing);
}

}  // namespace velmora::rules
