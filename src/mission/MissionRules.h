#pragma once
// The rules of one running mission: the four realm parameters, the decks and
// the queue of upcoming cards, the weighted draw of general cards, one swipe's
// resolution in its exact order, redirects, the status check with stones,
// rescue and reward advertisement cards, the philosopher's stone and limit
// cards, and winning and failing with their reports.
//
// A plain class with no scene and no statics: the mission scene's controller
// owns one and is its screen; tests, benchmarks and the simulator drive the
// same class with a NullMissionScreen and services of their own. Each public
// entry point (BeginMission, the choice and advertisement handlers, WinMission
// and FailMission) runs its progress changes as one save.
//
// Content that breaks the rules never stops a mission: a value that is not a
// whole number counts as 0, an unknown booster grants nothing, a missing save
// or advertisement card is skipped, a missing limit card loses the mission at
// once, and a general deck with nothing to draw loses it too; each is logged
// as a content error. With two or more general cards whose weights give only
// the card just shown (all weights 0, say), the draw is uniform over the others.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Enums.h"
#include "content/Records.h"
#include "engine/OrderedMap.h"

namespace velmora {

class MissionScreen;
class MissionServices;

class MissionRules {
public:
    static constexpr int UpperBound = 9;
    static constexpr int LowerBound = 1;
    static constexpr int DefaultValue = 5;

    // One realm parameter's protection: its stone, and the cards shown when it
    // leaves its bounds (limit cards) or when its stone saved it.
    struct ParamProperty {
        Card* LowerLimitCard = nullptr;
        Card* UpperLimitCard = nullptr;
        Card* SaveCard = nullptr;
        BoosterType RelatedBooster = BoosterType::MoneyStone;
    };

    MissionRules(MissionServices& services, MissionScreen& screen);
    MissionRules(const MissionRules&) = delete;
    MissionRules& operator=(const MissionRules&) = delete;

    // Money, fear, magic, might, in that order; never clamped.
    engine::OrderedMap<Modifiers, int> Parameters;
    bool debugSkipRemoteRedirect = false;

    // The mission starts: it becomes the current mission, the start time and
    // the tutorial flag are taken, the start is reported, the decks are built
    // and the first card is taken from the queue (not shown: the screen shows it).
    void BeginMission(Mission& mission);

    void DistributeDeck(const std::vector<Card*>& cards);
    Card* GetCardFromStack();
    void AddCardToStack(Card* card);
    void PopCardToStack(Card* card);
    Card* GetCardFromGeneralDeck();

    // The swiped card's answer, from the bus.
    void OnLeftChoice();
    void OnRightChoice();
    void OnChoice(const ChoiceMap& choices, bool isLeft);
    void ActivateChoice(const ChoiceMap& choices);
    // Redirects.
    void SetNextCard(const std::string& cardName);
    void AddCardToRemotePosition(const std::string& cardName);
    static void RemoveCardFromDeck(std::vector<Card*>& deck, std::string_view cardId);
    static void RemoveCardFromDeck(std::deque<Card*>& deck, std::string_view cardId);

    void CheckMissionStatus();
    bool AreParamsOutOfBounds() const;
    void UseBooster(BoosterType type, Modifiers causedBy);
    void ResetParameters();
    void AddBooster(const std::string& boosterType);
    void WinMission();
    void FailMission();
    // Whole seconds since the mission began.
    int SessionDuration() const;

    // Advertisement outcomes, from the bus.
    void OnAdViewed();
    void OnAdFailed();
    void OnAdHidden();

    void DebugSetCurrentCard(Card* card);

    // The screen takes the next card from the queue into the current card.
    // Null when there is nothing to draw: the mission has then been lost.
    Card* TakeNextCard();

    // The index of the card a drawn number r picks (the first whose running
    // sum of weights reaches r); none when the walk ends below r.
    static std::optional<std::size_t> CardIndexForRoll(const std::vector<Card*>& deck, std::int64_t r);

    Mission* CurrentMission() const { return _currentMission; }
    Card* CurrentCard() const { return _currentCard; }
    const std::vector<Card*>& GeneralDeckCards() const { return _generalDeck; }
    const std::vector<Card*>& TriggerDeck() const { return _triggerDeck; }
    const std::deque<Card*>& CardStack() const { return _cardStack; }
    const engine::OrderedMap<Modifiers, ParamProperty>& ParamProperties() const { return _paramProperties; }
    const engine::OrderedMap<BoosterType, int>& UsedBoosters() const { return _usedBoosters; }
    Card* PhilosophicalStoneSave() const { return _philosophicalStoneSave; }
    int CurrentMissionScore() const { return _currentMissionScore; }
    int SwipesCount() const { return _swipesCount; }
    bool IsTutorialActive() const { return _isTutorialActive; }
    bool IsSkippingMissionStatusCheck() const { return _skipMissionStatusCheck; }
    // Won or lost: no more cards come.
    bool IsEnded() const { return _ended; }

private:
    class ChangeScope;

    std::optional<int> EffectValue(const Choice& choice) const;
    void ContentError(const std::string& text) const;
    void ShowNextCardUnlessEnded(bool hasRemoteRedirect);
    void OfferRewardAdCard();
    bool OfferResqueAdCard();
    void ShowRewarded();

    MissionServices& _services;
    MissionScreen& _screen;

    engine::OrderedMap<Modifiers, ParamProperty> _paramProperties;
    int _currentMissionScore = 0;
    Mission* _currentMission = nullptr;
    std::vector<Card*> _generalDeck;
    std::vector<Card*> _triggerDeck;
    std::deque<Card*> _cardStack;
    Card* _currentCard = nullptr;
    Card* _philosophicalStoneSave = nullptr;
    int _swipesCount = 0;
    double _startTime = 0;
    engine::OrderedMap<BoosterType, int> _usedBoosters;
    Card* _lastGeneratedCard = nullptr;
    std::optional<std::string> _adBooster;
    bool _skipMissionStatusCheck = false;
    bool _isTutorialActive = false;

    bool _ended = false;
    bool _waitingForAd = false;  // this mission asked for the video that is showing
    int _changeDepth = 0;
};

}  // namespace velmora
