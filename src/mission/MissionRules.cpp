/*
 * Plays one mission as a card game: it holds the queue of cards to come, the four parameters, the
 * score and the used boosters, and it reaches the game and the display through the two interfaces
 * given to the constructor. BeginMission must come first, since it sorts the decks and takes the
 * first card. Each swipe then goes through OnChoice, which applies the effects, may queue an
 * advertisement card, checks the parameters against their bounds and asks the screen for the next
 * card; the screen answers by calling TakeNextCard. A rewarded video interrupts that path, and the
 * advertisement handlers resume it. Once _ended is set by a win or a loss, further swipes do
 * nothing.
 */
#include "mission/MissionRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/Log.h"
#include "mission/MissionScreen.h"
#include "mission/MissionServices.h"
#include "services/AnalyticsState.h"

namespace velmora {

// Progress changes of one entry point end in one save.
class MissionRules::ChangeScope {
public:
    // Scopes nest, because entry points call one another: BeginMission, TakeNextCard and
    // FailMission can be open together. The depth counter lets just the outermost scope call
    // BeginChanges and EndChanges, so the inner ones don't close the batch early.
    explicit ChangeScope(MissionRules& rules) : _rules(rules) {
        if (_rules._changeDepth++ == 0) _rules._services.BeginChanges();
    }
    ~ChangeScope() {
        if (--_rules._changeDepth == 0) _rules._services.EndChanges();
    }
    // A copy would lower the depth a second time in its destructor and end the batch while the
    // outer scope is still running.
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    MissionRules& _rules;
};

namespace {

constexpr std::string_view AdLoseDeck = "advertising_lose";
constexpr std::string_view AdRewardDeck = "advertising_reward";
constexpr std::string_view PhilosophicalStoneSaveId = "t13";

// Ties a parameter to the stone that protects it and to its three cards: lower and upper are
// queued when the value leaves the bounds unprotected, save when the stone was spent on it.
struct ParamCards {
    Modifiers parameter;
    BoosterType booster;
    std::string_view lower, upper, save;
};

// In the order the random stone picks from.
constexpr std::array<ParamCards, 4> kParamCards{{
    {Modifiers::might, BoosterType::MightStone, "t3", "t4", "t10"},
    {Modifiers::magic, BoosterType::MagicStone, "t7", "t8", "t12"},
    {Modifiers::money, BoosterType::MoneyStone, "t1", "t2", "t9"},
    {Modifiers::fear, BoosterType::FearStone, "t5", "t6", "t11"},
}};

// Adds in 64 bits and clamps to the int range, so huge content values or counters stop at the
// limit and signed overflow can't happen: 2147483647 + 1 stays 2147483647.
int SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A negative weight draws like 0.
std::int64_t Weight(const Card* card) {
    return std::max<std::int64_t>(0, card->percentAppearing);
}

}  // namespace

// Puts the four parameters at DefaultValue and looks up the limit and save cards once. Ids that
// aren't found are gathered into a single error and their pointers stay null, so each use of these
// cards has to test for null.
MissionRules::MissionRules(MissionServices& services, MissionScreen& screen) : _services(services), _screen(screen) {
    for (Modifiers parameter : {Modifiers::money, Modifiers::fear, Modifiers::magic, Modifiers::might}) {
        Parameters.Set(parameter, DefaultValue);
    }
    std::string missing;
    auto find = [&](std::string_view id) {
        Card* card = _services.GetCard(id);
        if (!card) missing += (missing.empty() ? "" : ", ") + std::string(id);
        return card;
    };
    for (const ParamCards& entry : kParamCards) {
        ParamProperty property;
        property.RelatedBooster = entry.booster;
        property.LowerLimitCard = find(entry.lower);
        property.UpperLimitCard = find(entry.upper);
        property.SaveCard = find(entry.save);
        _paramProperties.Set(entry.parameter, property);
    }
    _philosophicalStoneSave = find(PhilosophicalStoneSaveId);
    if (!missing.empty()) ContentError("the limit and save cards " + missing + " are missing");
    // The Oracle gets no counter: the boosters spent through UseBooster here are the four
    // parameter stones and the philosopher's stone.
    for (const auto& entry : EnumValues<BoosterType>()) {
        if (entry.value != BoosterType::Oracle) _usedBoosters.Set(entry.value, 0);
    }
}

// Logs and returns, so the caller must still choose how to go on after bad content. The mission
// and card names are added when they are set, as in "Content error (mission a, card b): ...".
void MissionRules::ContentError(const std::string& text) const {
    std::string where = _currentMission ? "mission " + _currentMission->name : std::string("mission");
    if (_currentCard) where += ", card " + _currentCard->name;
    engine::Log::Error("Content error (" + where + "): " + text);
}

// Keeps the address of the mission, which must therefore outlive the play. _currentMission is set
// before the first card is taken because FailMission returns at once without it, and a mission
// with no cards at all has to be able to end in TakeNextCard.
void MissionRules::BeginMission(Mission& mission) {
    ChangeScope scope(*this);
    _currentMission = &mission;
    _isTutorialActive = _services.IsFirstMission(mission.name) && !_services.IsFinishedMission(mission.name);
    _startTime = _services.Time();
    if (auto* analytics = _services.Analytics()) {
        analytics->LogStartMission(mission.name, _services.MissionWinCount(mission.name),
                                   _services.MissionFailCount(mission.name));
    }
    _generalDeck.clear();
    DistributeDeck(_services.GetCardsByDeckId(mission.name));
    // The two advertising decks are sorted like the mission's own, which puts their trigger, win
    // and failure cards where redirects look for them.
    DistributeDeck(_services.GetCardsByDeckId(AdLoseDeck));
    DistributeDeck(_services.GetCardsByDeckId(AdRewardDeck));
    DistributeDeck(_services.GeneralDeck());
    TakeNextCard();
}

// Mission cards join the queue in deck order and so come up before cards drawn at random. Trigger,
// failure and win cards are set aside until a redirect names them. Any other type throws, so a new
// card type needs a case here.
void MissionRules::DistributeDeck(const std::vector<Card*>& cards) {
    for (Card* card : cards) {
        switch (card->cardType) {
            case CardTypes::general:
                _generalDeck.push_back(card);
                break;
            case CardTypes::mission:
                _cardStack.push_back(card);
                break;
            case CardTypes::trigger:
            case CardTypes::failure:
            case CardTypes::win:
                _triggerDeck.push_back(card);
                break;
            default:
                throw std::out_of_range("Card type out of range: " + ToString(card->cardType));
        }
    }
}

// Random cards are drawn when the queue runs dry, one at a time. The result is null just when the
// queue and the general deck are both empty.
Card* MissionRules::GetCardFromStack() {
    if (_cardStack.empty()) {
        Card* drawn = GetCardFromGeneralDeck();
        if (!drawn) return nullptr;
        _cardStack.push_back(drawn);
    }
    Card* card = _cardStack.front();
    _cardStack.pop_front();
    return card;
}

void MissionRules::AddCardToStack(Card* card) {
    if (card) _cardStack.push_back(card);
}

// Puts the card at the front, so it is the next one taken. With several calls in a row the last
// card comes up first: pushing A, then B gives B, A.
void MissionRules::PopCardToStack(Card* card) {
    if (card) _cardStack.push_front(card);
}

// Finds the first card whose running sum of weights reaches r. With weights 2 and 3, r = 2 gives
// index 0, r = 3 gives index 1 and r = 6 gives nothing. A roll of 0 gives the first card even if
// its weight is 0.
std::optional<std::size_t> MissionRules::CardIndexForRoll(const std::vector<Card*>& deck, std::int64_t r) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < deck.size(); ++i) {
        sum += Weight(deck[i]);
        if (sum >= r) return i;
    }
    return std::nullopt;
}

// Drawing again whenever the card just drawn comes up is the same as drawing
// the number from the other cards' share of [0, total) only; that also ends
// when no other card can come up by weight, where the draw turns uniform.
Card* MissionRules::GetCardFromGeneralDeck() {
    const std::size_t count = _generalDeck.size();
    if (count == 0) return nullptr;
    // A single card is returned even if it was also the last one drawn; there is nothing else to
    // alternate with.
    if (count == 1) return _lastGeneratedCard = _generalDeck.front();

    std::int64_t total = 0;
    for (Card* card : _generalDeck) total += Weight(card);
    // The previous draw is left out so that no card comes twice running from this deck. If it has
    // since been removed from the deck, the comparison matches nothing and all cards take part.
    const Card* excluded = _lastGeneratedCard;

    // Card i takes the numbers r in [0, total) for which it is the first
    // whose running sum reaches r: (sum before it, its sum], the first card from 0.
    auto share = [total](std::int64_t before, std::int64_t after, bool first) {
        // With weights 2 and 3 the total is 5: the first card owns 0 to 2 (size 3) and the second
        // 3 to 4 (size 2). The cap at total - 1 keeps the sizes adding up to the total, and a card
        // of weight 0 past the first gets size 0.
        std::int64_t low = first ? 0 : before + 1;
        std::int64_t high = std::min(after, total - 1);
        return std::max<std::int64_t>(0, high - low + 1);
    };
    std::int64_t mass = 0;
    std::size_t others = 0;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t before = sum;
        sum += Weight(_generalDeck[i]);
        if (_generalDeck[i] == excluded) continue;
        ++others;
        mass += share(before, sum, i == 0);
    }
    // All entries are the same card, listed more than once, so it has to repeat.
    if (others == 0) return _lastGeneratedCard;

    Card* chosen = nullptr;
    // Happens when the excluded card holds all the weight, as with weights 5, 0, 0 after the first
    // was drawn. The others then get equal chances, and pick counts down over them while skipping
    // the excluded card.
    if (mass == 0) {
        int pick =
            _services.RandomRange(0, static_cast<int>(std::min<std::size_t>(others, std::numeric_limits<int>::max())));
        for (Card* card : _generalDeck) {
            if (card == excluded) continue;
            if (pick-- == 0) {
                chosen = card;
                break;
            }
        }
    } else {
        // r is a position within the joined shares of the remaining cards. Each share that doesn't
        // contain it is subtracted: with sizes 3 and 2, r = 4 fails 4 < 3, becomes 1, and 1 < 2
        // picks the second card. The sums must be built exactly as in the loop above, excluded
        // card included.
        std::int64_t r =
            _services.RandomRange(0, static_cast<int>(std::min<std::int64_t>(mass, std::numeric_limits<int>::max())));
        sum = 0;
        for (std::size_t i = 0; i < count && !chosen; ++i) {
            std::int64_t before = sum;
            sum += Weight(_generalDeck[i]);
            if (_generalDeck[i] == excluded) continue;
            std::int64_t size = share(before, sum, i == 0);
            if (r < size) chosen = _generalDeck[i];
            r -= size;
        }
    }
    return _lastGeneratedCard = chosen;
}

// Replaces the current card and returns it, or null when no card is left. In that case the mission
// is lost here, and the loss is logged without a card name.
Card* MissionRules::TakeNextCard() {
    ChangeScope scope(*this);
    _currentCard = GetCardFromStack();
    if (!_currentCard && !_ended) {
        ContentError("the queue is empty and the general deck has no card to draw; the mission is lost");
        FailMission();
    }
    return _currentCard;
}

void MissionRules::OnLeftChoice() {
    if (_currentCard) OnChoice(_currentCard->leftChoices, true);
}

void MissionRules::OnRightChoice() {
    if (_currentCard) OnChoice(_currentCard->rightChoices, false);
}

// The order matters. Effects run first, because they can queue cards and change the values judged
// afterwards. The advertisement offer comes before the status check, so a save or limit card
// pushed by the check lands in front of the offer.
void MissionRules::OnChoice(const ChoiceMap& choices, bool isLeft) {
    if (!_currentMission || !_currentCard || _ended) return;
    ChangeScope scope(*this);
    // Counters read from a hand-edited progress may already stand at the top.
    _swipesCount = SaturatingAdd(_swipesCount, 1);
    _services.SetAdvertisingRewardSwipesCount(SaturatingAdd(_services.AdvertisingRewardSwipesCount(), 1));
    _services.SetAdvertisingSwipesSinceLastShow(SaturatingAdd(_services.AdvertisingSwipesSinceLastShow(), 1));
    if (auto* analytics = _services.Analytics()) {
        analytics->LogCardSwipe(_currentMission->name, _currentCard->name, isLeft ? "left" : "right", _swipesCount);
    }
    if (_isTutorialActive) {
        _isTutorialActive = false;
        _screen.HideTutorial();
    }
    ActivateChoice(choices);
    OfferRewardAdCard();
    // Skipped while a rescue offer is open, since the parameters are still out of bounds then and
    // the check would judge them again. An effect in this same swipe may already have cleared the
    // flag.
    if (!_skipMissionStatusCheck) CheckMissionStatus();
    ShowNextCardUnlessEnded(choices.contains(Modifiers::remoteRedirect));
}

// Win and failure cards are the last of a mission, so nothing follows them. While a video is on
// screen the next card is held back, and OnAdFailed or OnAdHidden asks for it later.
void MissionRules::ShowNextCardUnlessEnded(bool hasRemoteRedirect) {
    if (_ended || !_currentCard) return;
    if (_currentCard->cardType == CardTypes::win || _currentCard->cardType == CardTypes::failure) return;
    if (_services.IsAdDisplaying()) return;
    _screen.SetNextCard(hasRemoteRedirect);
}

// Reports a value that isn't a whole number and returns nothing; the callers turn that into 0, so
// a bad effect leaves the score or parameter as it was.
std::optional<int> MissionRules::EffectValue(const Choice& choice) const {
    std::optional<int> value = velmora::EffectValue(choice.parameter);
    if (!value) {
        ContentError("the " + ToString(choice.modifier) + " effect's value \"" + choice.parameter +
                     "\" is not a whole number; counted as 0");
    }
    return value;
}

// Applies each effect of the chosen side in the map's order. Parameters may leave their bounds
// here without being clamped, because CheckMissionStatus needs to see by which side they left. A
// modifier without a case throws.
void MissionRules::ActivateChoice(const ChoiceMap& choices) {
    for (const auto& [modifier, choice] : choices) {
        switch (modifier) {
            case Modifiers::mission:
                _currentMissionScore = SaturatingAdd(_currentMissionScore, EffectValue(choice).value_or(0));
                _screen.UpdateMissionProgressBarUI();
                break;
            case Modifiers::money:
            case Modifiers::fear:
            case Modifiers::magic:
            case Modifiers::might: {
                int& value = Parameters[modifier];
                value = SaturatingAdd(value, EffectValue(choice).value_or(0));
                _services.TriggerEvent(Events::OnParameterChanged);
                break;
            }
            case Modifiers::redirect:
                SetNextCard(choice.parameter);
                break;
            case Modifiers::remoteRedirect:
                AddCardToRemotePosition(choice.parameter);
                break;
            case Modifiers::removeSelf:
                if (_currentCard) {
                    // The id is copied first, as the two removals below still need it after the
                    // service has dealt with the card. The queue is cleaned too, since copies
                    // drawn ahead for a remote redirect may be waiting there.
                    std::string id = _currentCard->name;
                    _services.RemoveCardFromGeneralDeck(id);
                    RemoveCardFromDeck(_generalDeck, id);
                    RemoveCardFromDeck(_cardStack, id);
                }
                break;
            case Modifiers::addBooster:
                // With a reward video on the same side the booster is the video's reward.
                if (!choices.contains(Modifiers::showRewardAd)) AddBooster(choice.parameter);
                break;
            case Modifiers::finishLoosing:
                _services.SetAdvertisingResqueMissionFailsCount(0);
                // Ends the hold set by OfferResqueAdCard, so the status check of this very swipe
                // deals with the parameters that are still out of bounds.
                _skipMissionStatusCheck = false;
                break;
            case Modifiers::showLoosingAd:
                // With no booster stored, OnAdViewed resets the parameters, which is the reward of
                // the rescue video.
                _adBooster.reset();
                ShowRewarded();
                break;
            case Modifiers::showRewardAd:
                if (const Choice* booster = choices.TryGet(Modifiers::addBooster)) _adBooster = booster->parameter;
                ShowRewarded();
                break;
            default:
                throw std::out_of_range("Modifier out of range: " + ToString(modifier));
        }
    }
}

void MissionRules::ShowRewarded() {
    _services.ShowRewarded();
    // The advertisement handlers act just while this is true, so videos started elsewhere don't
    // affect the mission.
    _waitingForAd = _services.IsAdDisplaying();
    // A video that did not start will never end: the mission goes on as after
    // a failed one, so a pending rescue is settled by this swipe's status check.
    if (!_waitingForAd) _skipMissionStatusCheck = false;
}

// Queues the named card to come up next, searching the set-aside trigger, win and failure cards
// alone. An unknown name is logged and play goes on with the queue as it is.
void MissionRules::SetNextCard(const std::string& cardName) {
    bool found = false;
    for (Card* card : _triggerDeck) {
        if (card->name == cardName) {
            PopCardToStack(card);
            found = true;
        }
    }
    if (!found) ContentError("redirect to " + cardName + ", which is no trigger, win or failure card of this mission");
}

// Hides the named card behind some random ones. With an empty queue and both range ends at 3,
// three general cards are drawn and the target comes fourth; cards already waiting come before all
// of them. If the general deck is empty the target is queued without the filler.
void MissionRules::AddCardToRemotePosition(const std::string& cardName) {
    bool found = false;
    for (Card* card : _triggerDeck) {
        if (card->name != cardName) continue;
        found = true;
        int draws = 0;
        if (!debugSkipRemoteRedirect && _currentMission) {
            int low = _currentMission->minRangeRedirect;
            int high = _currentMission->maxRangeRedirect;
            draws = low == high ? low : _services.RandomRange(low, high);
        }
        for (int i = 0; i < draws; ++i) {
            Card* drawn = GetCardFromGeneralDeck();
            if (!drawn) {
                ContentError("no general card to draw before the remote redirect to " + cardName);
                break;
            }
            AddCardToStack(drawn);
        }
        AddCardToStack(card);
    }
    if (!found) {
        ContentError("remote redirect to " + cardName + ", which is no trigger, win or failure card of this mission");
    }
    _screen.AnimateFakeCards();
}

// Drops every entry with this name, so duplicates go together.
void MissionRules::RemoveCardFromDeck(std::vector<Card*>& deck, std::string_view cardId) {
    std::erase_if(deck, [&](const Card* card) { return card->name == cardId; });
}

void MissionRules::RemoveCardFromDeck(std::deque<Card*>& deck, std::string_view cardId) {
    std::erase_if(deck, [&](const Card* card) { return card->name == cardId; });
}

// Slips the offer in between two general cards. At least two cards must be waiting with a general
// one in front, so a redirect that has just put a trigger card first isn't interrupted, and a
// queue filled by single draws gets no offer.
void MissionRules::OfferRewardAdCard() {
    if (!_currentMission || !_currentCard) return;
    if (_currentCard->cardType != CardTypes::general || _cardStack.size() < 2 ||
        _cardStack.front()->cardType != CardTypes::general) {
        return;
    }
    if (!_services.IsAdRewardCardAvailable(_currentMission->name)) return;
    bool tutorialShown = _services.IsAdvertisingRewardTutorialShown();
    std::optional<std::string> id = tutorialShown ? _services.AdRewardCardId() : _services.AdRewardTutorialCardId();
    Card* card = id ? _services.GetCard(*id) : nullptr;
    if (!card) {
        ContentError("the reward advertisement card " + id.value_or("(none)") + " is missing");
        return;
    }
    // The counters and the tutorial flag change after the card was found, so a missing card
    // doesn't use up the offer.
    _services.SetAdvertisingRewardSwipesCount(0);
    _services.SetAdvertisingSwipesSinceLastShow(0);
    if (!tutorialShown) _services.SetIsAdvertisingRewardTutorialShown(true);
    PopCardToStack(card);
}

// Returns true when the rescue card was put in front, which tells CheckMissionStatus to leave the
// parameters alone. The caller has already made sure there is a current mission.
bool MissionRules::OfferResqueAdCard() {
    if (!_services.IsAdResqueCardAvailable(_currentMission->name)) return false;
    bool tutorialShown = _services.IsAdvertisingResqueTutorialShown();
    std::optional<std::string> id = tutorialShown ? _services.AdResqueCardId() : _services.AdResqueTutorialCardId();
    Card* card = id ? _services.GetCard(*id) : nullptr;
    if (!card) {
        ContentError("the rescue advertisement card " + id.value_or("(none)") + " is missing");
        return false;
    }
    PopCardToStack(card);
    _services.SetAdvertisingResqueMissionFailsCount(0);
    _services.SetAdvertisingSwipesSinceLastShow(0);
    if (!tutorialShown) _services.SetIsAdvertisingResqueTutorialShown(true);
    // Holds the status check until the rescue is settled: by finishLoosing, by a video that didn't
    // start, or by the end of one that did.
    _skipMissionStatusCheck = true;
    return true;
}

// Swiping a win or failure card ends the mission. Otherwise parameters outside the inclusive
// bounds are settled by the first remedy that applies: their own stones, a rescue video, the
// philosopher's stone, and last the limit card.
void MissionRules::CheckMissionStatus() {
    if (!_currentMission || !_currentCard) return;
    _services.ReduceChange(*_currentCard);
    if (_currentCard->cardType == CardTypes::win) {
        WinMission();
        return;
    }
    if (_currentCard->cardType == CardTypes::failure) {
        FailMission();
        return;
    }

    std::array<Modifiers, 4> outOfBounds{};
    std::array<Modifiers, 4> unprotected{};
    std::size_t outCount = 0, unprotectedCount = 0;
    for (const auto& [parameter, value] : Parameters) {
        if (value >= LowerBound && value <= UpperBound) continue;
        outOfBounds[outCount++] = parameter;
        if (_services.BoosterCount(_paramProperties.at(parameter).RelatedBooster) <= 0) {
            unprotected[unprotectedCount++] = parameter;
        }
    }

    // Stones are spent just when they cover every parameter that is out. If money is out without a
    // stone and fear is out with one, the fear stone is kept, as it couldn't save the mission
    // alone. With nothing out of bounds the loop does nothing and the check ends here.
    if (unprotectedCount == 0) {
        for (std::size_t i = 0; i < outCount; ++i) {
            Modifiers parameter = outOfBounds[i];
            const ParamProperty& property = _paramProperties.at(parameter);
            // Runs before the reset so that analytics records the value that caused the use.
            UseBooster(property.RelatedBooster, parameter);
            Parameters[parameter] = DefaultValue;
            if (property.SaveCard) {
                PopCardToStack(property.SaveCard);
            } else {
                ContentError("the save card of " + ToString(parameter) + " is missing");
            }
        }
        _services.TriggerEvent(Events::OnParameterChanged);
        return;
    }

    if (OfferResqueAdCard()) return;

    // One philosopher's stone resets all four parameters, so a single cause is enough even when
    // several are out.
    Modifiers first = unprotected[0];
    if (_services.BoosterCount(BoosterType::PhilosophicalStone) >= 1) {
        UseBooster(BoosterType::PhilosophicalStone, first);
        ResetParameters();
        if (_philosophicalStoneSave) {
            PopCardToStack(_philosophicalStoneSave);
        } else {
            ContentError("the philosopher's stone card t13 is missing");
        }
        return;
    }
    const ParamProperty& property = _paramProperties.at(first);
    // The value is known to be out of bounds, so not below means above. The limit card is just
    // queued; the mission ends when a card of the failure type is swiped.
    Card* limit = Parameters[first] < LowerBound ? property.LowerLimitCard : property.UpperLimitCard;
    if (limit) {
        PopCardToStack(limit);
    } else {
        ContentError("the limit card of " + ToString(first) + " is missing; the mission is lost");
        FailMission();
    }
}

bool MissionRules::AreParamsOutOfBounds() const {
    return std::any_of(Parameters.begin(), Parameters.end(),
                       [](const auto& entry) { return entry.second < LowerBound || entry.second > UpperBound; });
}

// Takes one booster without looking at the stock, so callers must have checked the count. Call it
// before changing the parameter, whose present value is logged.
void MissionRules::UseBooster(BoosterType type, Modifiers causedBy) {
    _usedBoosters[type] += 1;
    _services.ReduceBooster(type);
    if (auto* analytics = _services.Analytics()) {
        const int* value = Parameters.TryGet(causedBy);
        analytics->LogBoosterUse(_currentMission ? _currentMission->name : std::string(),
                                 _currentCard ? _currentCard->name : std::string(), ToString(causedBy),
                                 value ? *value : 0);
    }
}

void MissionRules::ResetParameters() {
    for (auto& entry : Parameters) entry.second = DefaultValue;
    _services.TriggerEvent(Events::OnParameterChanged);
}

// Accepts a booster's enum name or "RandomBasicStone", which picks an index from 0 to 3 among the
// parameter stones, so the Oracle and the philosopher's stone can't come from it. An unknown name
// grants nothing.
void MissionRules::AddBooster(const std::string& boosterType) {
    std::optional<BoosterType> type;
    if (boosterType == "RandomBasicStone") {
        int index = _services.RandomRange(0, static_cast<int>(_paramProperties.size()));
        type = (_paramProperties.begin() + index)->second.RelatedBooster;
    } else {
        type = ParseEnum<BoosterType>(boosterType);
    }
    if (!type) {
        ContentError("addBooster names \"" + boosterType + "\", which is no booster; nothing granted");
        return;
    }
    _screen.ShowRewardBooster({ToString(*type)}, 1);
    _services.AddBooster(*type, 1);
    _services.PlaySound(SoundType::Purchase);
    // Comes after the stock was raised, so the panel is refreshed with the new count.
    _screen.UpdateBoosterUI();
}

// Rounds the time since BeginMission down: from 10.0 to 75.9 gives 65.
int MissionRules::SessionDuration() const {
    return static_cast<int>(std::floor(_services.Time() - _startTime));
}

void MissionRules::WinMission() {
    if (!_currentMission || _ended) return;
    ChangeScope scope(*this);
    // Set before anything else so that a second call, or a loss reported later, has no effect.
    _ended = true;
    const Mission& mission = *_currentMission;
    if (auto* analytics = _services.Analytics()) {
        analytics->LogMissionWin(mission.name, _currentCard ? _currentCard->name : std::string(),
                                 static_cast<float>(SessionDuration()), _swipesCount,
                                 velmora::UsedBoosters(_usedBoosters));
    }
    _services.PlaySound(SoundType::MissionWin);
    // A replayed mission gives no reward and goes straight to the castle. The question is asked
    // before this win is recorded below.
    if (_services.IsFinishedMission(mission.name)) {
        _services.FadeToScene(SceneType::castle);
        return;
    }
    _services.WinMission(mission);
    std::vector<Card*> bonus = _services.GetCardsByDeckId(mission.bonusDeckId);
    if (auto* analytics = _services.Analytics()) analytics->LogGetMissionReward(mission.name);
    MissionServices* services = &_services;
    // Runs when the reward window closes, long after this method has returned, so it captures the
    // services pointer by value; the services must still exist then.
    auto backToCastle = [services] { services->FadeToScene(SceneType::castle); };
    // Exactly two bonus cards are presented as a pair of characters. Any other number shows a deck
    // with the count of its general cards: five cards with three general ones show 3.
    if (bonus.size() == 2) {
        _screen.ShowRewardTwoCard(bonus.front()->character, bonus.back()->character, backToCastle);
    } else {
        int general = static_cast<int>(std::count_if(
            bonus.begin(), bonus.end(), [](const Card* card) { return card->cardType == CardTypes::general; }));
        _screen.ShowRewardDeck(general, backToCastle);
    }
}

// Records the loss once. The parameters are logged as they stand, with a flag telling whether any
// was out of bounds, which separates such losses from those by a card or an empty deck.
void MissionRules::FailMission() {
    if (!_currentMission || _ended) return;
    ChangeScope scope(*this);
    _ended = true;
    const Mission& mission = *_currentMission;
    _services.FailMission(mission.name);
    if (auto* analytics = _services.Analytics()) {
        analytics->LogMissionFail(
            mission.name, _currentCard ? _currentCard->name : std::string(), static_cast<float>(SessionDuration()),
            _swipesCount, velmora::UsedBoosters(_usedBoosters), RealmParameters(Parameters), AreParamsOutOfBounds());
    }
}

// Gives the reward but leaves _waitingForAd set, because the video is still on screen. OnAdHidden
// clears it and brings the next card, so this has to arrive before the hiding.
void MissionRules::OnAdViewed() {
    if (!_waitingForAd || _ended) return;
    ChangeScope scope(*this);
    if (!_adBooster || _adBooster->empty()) {
        ResetParameters();
    } else {
        AddBooster(*_adBooster);
    }
}

// Clearing the flag first means that a failure followed by a hide asks for one card, not two. The
// status check is also released, so a rescue without its reward is judged at the next swipe.
void MissionRules::OnAdFailed() {
    if (!_waitingForAd) return;
    ChangeScope scope(*this);
    _waitingForAd = false;
    _skipMissionStatusCheck = false;
    if (!_ended) _screen.SetNextCard(false);
}

void MissionRules::OnAdHidden() {
    OnAdFailed();
}

// Bypasses the queue: the next choice applies to this card, and the waiting cards stay as they
// are.
void MissionRules::DebugSetCurrentCard(Card* card) {
    _currentCard = card;
}

// Without a display there is no animation to wait for, so the next card is taken at once and the
// redirect hint is ignored.
void NullMissionScreen::SetNextCard(bool) {
    if (rules) rules->TakeNextCard();
}

}  // namespace velmora
