/*
 * Runs MissionRules without a game around it: the rules ask FakeMissionServices for cards, stock
 * and random numbers, and tell RecordingScreen what to show, while both write down the calls they
 * get as plain strings. A test fills the services first, then calls Begin, which builds new rules,
 * links the screen back to them and starts the mission. From there the test swipes through the
 * rules and compares the recorded calls, the current card and the queue. Services and screen
 * outlive a Begin, so their records and stock carry over until a test clears or replaces them.
 * Advertisement videos and reward windows don't finish by themselves: the test reports how they
 * end.
 */
#pragma once
// The mission rules over services and a screen that only record: a small
// catalog built in code, booster stock, advertisement switches, progress
// counters, and drawn numbers the test can script.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mission/MissionRules.h"
#include "mission/MissionScreen.h"
#include "mission/MissionServices.h"

namespace velmora::testing {

// One side of a card, written as effects in their order.
inline ChoiceMap Side(std::initializer_list<std::pair<Modifiers, std::string>> effects) {
    // The modifier goes in twice, as the key of the map and inside the Choice. The order of the
    // list is kept, because the rules apply a side's effects in that order.
    ChoiceMap map;
    for (const auto& [modifier, parameter] : effects) map.Set(modifier, Choice(modifier, parameter));
    return map;
}

// Answers come from public fields that a test sets directly, and nothing is derived: using up a
// counter, for instance, doesn't change rewardAvailable or resqueAvailable. Requests with an
// effect are mostly logged in calls, but the setters of counters and flags are not, so tests read
// those fields instead.
class FakeMissionServices : public MissionServices {
public:
    // Held by pointer so that a Card stays at its address when the vector grows. Tests and rules
    // keep plain references and pointers to cards, and those stay valid until the catalog is
    // cleared or replaced.
    std::vector<std::unique_ptr<Card>> catalog;
    std::vector<std::string> storedDeck;  // the player's general deck, by id
    std::map<BoosterType, int> boosters;
    bool rewardAvailable = false;
    bool resqueAvailable = false;
    bool firstMission = false;
    bool finished = false;
    bool adStarts = true;  // ShowRewarded puts a video on screen
    // ShowRewarded sets this and nothing here clears it. A test sets it to false itself before it
    // reports that the video was viewed or failed.
    bool adDisplaying = false;
    std::optional<std::string> rewardTutorialId = "ad_reward_tutorial";
    std::optional<std::string> rewardId = "ad_reward";
    std::optional<std::string> resqueTutorialId = "ad_resque_tutorial";
    std::optional<std::string> resqueId = "ad_resque";
    int rewardSwipes = 0, swipesSinceShow = 0, resqueFails = 0;
    bool rewardTutorialShown = false, resqueTutorialShown = false;
    std::deque<int> rolls;  // answers of RandomRange, clamped into the range; empty: the range's low end
    // A clock that stands still until a test moves it.
    double now = 0;
    std::vector<std::string> calls;  // what the rules asked for, in order

    // Adds to the end of the catalog, which is also the deck order the rules see. Ids aren't
    // checked for duplicates: two cards may share one, and Find then gives the first.
    Card& Add(const std::string& id, CardTypes type, const std::string& deck, ChoiceMap left = {}, ChoiceMap right = {},
              int weight = 100, Characters character = Characters::goblin) {
        auto card = std::make_unique<Card>();
        card->name = id;
        card->cardType = type;
        card->deckId = deck;
        card->leftChoices = std::move(left);
        card->rightChoices = std::move(right);
        card->percentAppearing = weight;
        card->character = character;
        catalog.push_back(std::move(card));
        return *catalog.back();
    }
    // t1 … t13 and the four advertisement cards.
    void AddSpecialCards() {
        // The eight failure cards are the ones a parameter at its limit brings, and swiping one
        // loses the mission. Those from t9 up to t13 are triggers, so play goes on after them. All
        // sit in a deck of their own that a mission doesn't draw from, which is why a catalog
        // holding just these has no card to draw.
        for (int i = 1; i <= 8; ++i) Add("t" + std::to_string(i), CardTypes::failure, "special");
        for (int i = 9; i <= 13; ++i) Add("t" + std::to_string(i), CardTypes::trigger, "special");
        for (const char* id : {"ad_reward_tutorial", "ad_reward", "ad_resque_tutorial", "ad_resque"}) {
            Add(id, CardTypes::trigger, "special");
        }
    }
    // Gives the first card with the id in catalog order, or null when there is none. The catalog
    // keeps ownership.
    Card* Find(const std::string& id) const {
        for (const auto& card : catalog) {
            if (card->name == id) return card.get();
        }
        return nullptr;
    }

    Card* GetCard(std::string_view cardId) override { return Find(std::string(cardId)); }
    // Matches in catalog order, including cards that share an id. An unknown deck gives an empty
    // list.
    std::vector<Card*> GetCardsByDeckId(std::string_view deckId) override {
        std::vector<Card*> deck;
        for (const auto& card : catalog) {
            if (card->deckId == deckId) deck.push_back(card.get());
        }
        return deck;
    }
    std::optional<std::string> AdRewardTutorialCardId() override { return rewardTutorialId; }
    std::optional<std::string> AdRewardCardId() override { return rewardId; }
    std::optional<std::string> AdResqueTutorialCardId() override { return resqueTutorialId; }
    std::optional<std::string> AdResqueCardId() override { return resqueId; }

    // Turns the stored ids into cards in stored order. An id that is not in the catalog is left
    // out, so the result can be shorter than storedDeck.
    std::vector<Card*> GeneralDeck() override {
        std::vector<Card*> deck;
        for (const auto& id : storedDeck) {
            if (Card* card = Find(id)) deck.push_back(card);
        }
        return deck;
    }
    // Indexing the map adds a missing type with a count of 0, so a booster that a test didn't
    // mention is simply out of stock.
    std::int32_t BoosterCount(BoosterType type) override { return boosters[type]; }
    void ReduceBooster(BoosterType type) override {
        // The stock isn't checked here, so it is up to the rules to ask BoosterCount before
        // spending.
        boosters[type] -= 1;
        calls.push_back("ReduceBooster " + ToString(type));
    }
    void AddBooster(BoosterType type, std::int32_t count) override {
        boosters[type] += count;
        calls.push_back("AddBooster " + ToString(type) + " " + std::to_string(count));
    }
    void ReduceChange(const Card& card) override { calls.push_back("ReduceChange " + card.name); }
    void RemoveCardFromGeneralDeck(std::string_view cardId) override {
        // Removes the id from the stored deck, not the card from the catalog, so pointers the
        // rules still hold stay valid. The call is logged even if the id wasn't stored.
        std::erase(storedDeck, std::string(cardId));
        calls.push_back("RemoveCard " + std::string(cardId));
    }
    // Winning and failing are only noted. The finished flag stays as the test set it, even after a
    // win.
    void WinMission(const Mission& mission) override { calls.push_back("WinMission " + mission.name); }
    void FailMission(std::string_view missionId) override { calls.push_back("FailMission " + std::string(missionId)); }
    bool IsAdRewardCardAvailable(std::string_view) override { return rewardAvailable; }
    bool IsAdResqueCardAvailable(std::string_view) override { return resqueAvailable; }
    bool IsFirstMission(std::string_view) override { return firstMission; }

    bool IsFinishedMission(std::string_view) override { return finished; }
    std::int32_t MissionWinCount(std::string_view) override { return 0; }
    std::int32_t MissionFailCount(std::string_view) override { return 0; }
    std::int32_t AdvertisingRewardSwipesCount() override { return rewardSwipes; }
    void SetAdvertisingRewardSwipesCount(std::int32_t value) override { rewardSwipes = value; }
    std::int32_t AdvertisingSwipesSinceLastShow() override { return swipesSinceShow; }
    void SetAdvertisingSwipesSinceLastShow(std::int32_t value) override { swipesSinceShow = value; }
    std::int32_t AdvertisingResqueMissionFailsCount() override { return resqueFails; }
    void SetAdvertisingResqueMissionFailsCount(std::int32_t value) override { resqueFails = value; }
    bool IsAdvertisingRewardTutorialShown() override { return rewardTutorialShown; }
    void SetIsAdvertisingRewardTutorialShown(bool value) override { rewardTutorialShown = value; }
    bool IsAdvertisingResqueTutorialShown() override { return resqueTutorialShown; }
    void SetIsAdvertisingResqueTutorialShown(bool value) override { resqueTutorialShown = value; }

    void TriggerEvent(Events event) override { calls.push_back("Event " + ToString(event)); }
    void FadeToScene(SceneType scene) override { calls.push_back("Fade " + ToString(scene)); }
    void PlaySound(SoundType sound) override { calls.push_back("Sound " + ToString(sound)); }
    double Time() override { return now; }
    // The upper bound is exclusive. For the range 2 to 4 a scripted 0 becomes 2 and a scripted 7
    // becomes 3. An empty range such as 3 to 3 returns its low end without using up a scripted
    // number, so the next roll still gets it.
    int RandomRange(int min, int max) override {
        if (max <= min) return min;
        if (rolls.empty()) return min;
        int r = rolls.front();
        rolls.pop_front();
        return std::clamp(r, min, max - 1);
    }
    // Null stands for no analytics: the rules have to run without it.
    AnalyticsState* Analytics() override { return nullptr; }
    void ShowRewarded() override {
        calls.push_back("ShowRewarded");
        // With adStarts false the request is still logged but no video shows. That is how a test
        // plays an advertisement that can't start.
        adDisplaying = adStarts;
    }
    bool IsAdDisplaying() override { return adDisplaying; }

    // Just the calls that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& call : calls) {
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        }
        return out;
    }
};

// Logs what the rules want shown and, for a new card, answers them at once. The rules pointer has
// to be set before a mission needs its next card.
class RecordingScreen : public MissionScreen {
public:
    MissionRules* rules = nullptr;
    std::vector<std::string> calls;
    // Kept from the last reward window that has a close callback. It isn't run until the test
    // calls it, so a test can check what holds before the window closes and what happens after.
    std::function<void()> rewardClose;

    void SetNextCard(bool hasRemoteRedirect) override {
        calls.push_back(hasRemoteRedirect ? "SetNextCard delayed" : "SetNextCard");
        // Calls back into the rules within the same call, so by the time a swipe returns
        // CurrentCard is already the new card, even for the delayed kind.
        if (rules) rules->TakeNextCard();
    }
    void UpdateMissionProgressBarUI() override { calls.push_back("Score"); }
    void AnimateFakeCards() override { calls.push_back("AnimateFakeCards"); }
    void UpdateBoosterUI() override { calls.push_back("UpdateBoosterUI"); }
    void HideTutorial() override { calls.push_back("HideTutorial"); }
    void ShowRewardBooster(const std::vector<std::string>& items, int count) override {
        std::string text = "Reward booster";
        for (const auto& item : items) text += " " + item;
        // Builds texts such as "Reward booster MagicStone x1", so that one string comparison
        // covers the items, their order and the count.
        calls.push_back(text + " x" + std::to_string(count));
    }
    void ShowRewardTwoCard(Characters first, Characters second, std::function<void()> onClose) override {
        calls.push_back("Reward two " + ToString(first) + " " + ToString(second));
        rewardClose = std::move(onClose);
    }
    void ShowRewardDeck(int count, std::function<void()> onClose) override {
        calls.push_back("Reward deck x" + std::to_string(count));
        rewardClose = std::move(onClose);
    }
};

// Gives each test a mission named m1 with the special cards in place. The test adds its own cards
// before Begin, since the decks are read when the mission starts.
class MissionRulesTest : public ::testing::Test {
protected:
    MissionRulesTest() {
        services.AddSpecialCards();
        mission.name = "m1";
        mission.bonusDeckId = "bonus";
        // How many cards a remote redirect puts before its target is drawn from this range, with 4
        // excluded by the fake's RandomRange.
        mission.minRangeRedirect = 2;
        mission.maxRangeRedirect = 4;
    }

    // Builds the rules (after the test has laid out its catalog) and begins the mission.
    MissionRules& Begin() {
        // May be called more than once in a test: the new rules replace the old ones, and the
        // screen's pointer is moved to them before the mission begins.
        rules = std::make_unique<MissionRules>(services, screen);
        screen.rules = rules.get();
        rules->BeginMission(mission);
        return *rules;
    }
    std::vector<std::string> QueueIds() const {
        std::vector<std::string> ids;
        // The queue is what comes after the current card. The card on screen is not part of it.
        for (Card* card : rules->CardStack()) ids.push_back(card->name);
        return ids;
    }
    // Gives a readable text instead of following a null pointer when the mission has no card.
    std::string Current() const { return rules->CurrentCard() ? rules->CurrentCard()->name : std::string("(none)"); }

    FakeMissionServices services;
    RecordingScreen screen;
    Mission mission;
    // Holds references to services and screen, and as the last member it is destroyed before them.
    std::unique_ptr<MissionRules> rules;
};

}  // namespace velmora::testing
