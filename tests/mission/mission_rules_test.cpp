/*
 * Plays missions against the recording services and screen, and checks what each swipe leads to.
 * Most tests lay out a small catalog, begin, swipe, then compare the current card, the queue and
 * the calls in order; tests that loop over cases put a fresh set of services into the same object
 * before each one. Numbers are scripted where a result depends on one roll, and come from a seeded
 * generator where a property must hold for a long run. Across the tests the four parameters start
 * at 5, and reaching 0 or 10 counts as a limit. The last part plays whole seeded games on several
 * threads and compares them with the same games played alone.
 */
#include <limits>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Random.h"
#include "mission/mission_rules_fixture.h"
#include "support/TestNames.h"

namespace velmora::testing {
namespace {

using M = Modifiers;

// Real random numbers, for draws whose properties hold for any sequence.
class SeededServices : public FakeMissionServices {
public:
    // The fixed seed makes a failing run repeat exactly. The override passes the bounds straight
    // on, so the scripted rolls of the base class aren't used.
    engine::RandomGenerator generator{7};
    int RandomRange(int min, int max) override { return generator.Range(min, max); }
};

TEST(MissionRulesDraw, TheRollPicksTheFirstCardWhoseRunningSumReachesIt) {
    FakeMissionServices services;
    Card& a = services.Add("a", CardTypes::general, "d", {}, {}, 10);
    Card& b = services.Add("b", CardTypes::general, "d", {}, {}, 0);
    Card& c = services.Add("c", CardTypes::general, "d", {}, {}, 5);
    std::vector<Card*> deck{&a, &b, &c};
    struct Case {
        std::int64_t roll;
        std::optional<std::size_t> index;
    };
    // The weights 10, 0 and 5 give running sums of 10, 10 and 15. Rolls 0 and 10 are reached by
    // the first card, 11 to 15 by the third. The second adds nothing to the sum, so the first card
    // has taken any roll it could reach. A roll of 16 is above the total and picks no card.
    for (Case test : {Case{0, 0}, Case{10, 0}, Case{11, 2}, Case{12, 2}, Case{14, 2}, Case{15, 2}, Case{16, {}}}) {
        EXPECT_EQ(MissionRules::CardIndexForRoll(deck, test.roll), test.index) << test.roll;
    }
}

TEST(MissionRulesDraw, NeverTheSameCardTwiceInARowWhileTwoOrMoreCanCome) {
    struct Case {
        std::vector<int> weights;
        std::set<std::string> seen;  // every card that must come up in 200 draws
    };
    // The set has to match exactly, so a card that shouldn't come up fails the test as much as one
    // that is missing. With weights 10, 0 and 5 the middle card stays away, since the other two
    // can take turns. With 10 and 0 it has to come, because after c0 nothing else is left.
    const std::vector<Case> cases{
        {{100}, {"c0"}},
        {{100, 100}, {"c0", "c1"}},
        {{10, 0, 5}, {"c0", "c2"}},
        // Weights that only give the card just drawn, or nothing at all: uniform over the others.
        {{10, 0}, {"c0", "c1"}},
        {{0, 0, 0}, {"c0", "c1", "c2"}},
        {{-5, 20, 1}, {"c0", "c1"}},
    };
    for (const Case& test : cases) {
        SeededServices services;
        services.AddSpecialCards();
        for (std::size_t i = 0; i < test.weights.size(); ++i) {
            services.Add("c" + std::to_string(i), CardTypes::general, "m1", {}, {}, test.weights[i]);
        }
        // Nothing about the display is checked here, so the screen records nothing, but it still
        // needs its link to the rules.
        NullMissionScreen screen;
        MissionRules rules(services, screen);
        screen.rules = &rules;
        Mission mission;
        mission.name = "m1";
        rules.BeginMission(mission);
        std::set<std::string> seen;
        Card* previous = nullptr;
        for (int i = 0; i < 200; ++i) {
            Card* card = rules.GetCardFromGeneralDeck();
            ASSERT_NE(card, nullptr);
            // With a single card in the deck a repeat can't be avoided, so the rule is checked
            // from two cards up.
            if (test.weights.size() >= 2) {
                EXPECT_NE(card, previous) << "draw " << i;
            }
            seen.insert(card->name);
            previous = card;
        }
        EXPECT_EQ(seen, test.seen) << test.weights.size() << " cards";
    }
}

TEST_F(MissionRulesTest, NothingToDrawLosesTheMissionWithAContentError) {
    engine::Log::Capture log;
    // The catalog holds just the special cards, and none of them is in a deck the mission draws
    // from. The loss therefore comes while the mission begins, before any swipe.
    Begin();
    EXPECT_EQ(rules->CurrentCard(), nullptr);
    EXPECT_TRUE(rules->IsEnded());
    EXPECT_EQ(services.Calls("FailMission"), std::vector<std::string>{"FailMission m1"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no card to draw"));
}

TEST_F(MissionRulesTest, DecksAreSortedByTypeAndMissionCardsLeadTheQueue) {
    services.Add("m_a", CardTypes::mission, "m1");
    services.Add("m_g", CardTypes::general, "m1");
    services.Add("m_t", CardTypes::trigger, "m1");
    services.Add("m_b", CardTypes::mission, "m1");
    services.Add("lose", CardTypes::general, "advertising_lose");
    services.Add("reward", CardTypes::win, "advertising_reward");
    services.Add("s1", CardTypes::general, "start");
    // The player's stored deck is given by id, so s1 has to be in the catalog as well to come back
    // as a card.
    services.storedDeck = {"s1"};
    Begin();
    EXPECT_EQ(Current(), "m_a");
    // Two mission cards were added. The first is already on screen, which leaves the second in the
    // queue.
    EXPECT_EQ(QueueIds(), std::vector<std::string>{"m_b"});
    std::vector<std::string> general, trigger;
    for (Card* card : rules->GeneralDeckCards()) general.push_back(card->name);
    for (Card* card : rules->TriggerDeck()) trigger.push_back(card->name);
    // The order shows how the decks are joined: the mission's own cards, then the advertisement
    // deck, then the player's. In the trigger deck below, the card of type win is sorted in with
    // the triggers.
    EXPECT_EQ(general, (std::vector<std::string>{"m_g", "lose", "s1"}));
    EXPECT_EQ(trigger, (std::vector<std::string>{"m_t", "reward"}));
}

TEST_F(MissionRulesTest, EffectsApplyInTheSidesOrder) {
    // The parameter change lands before the redirect's card is queued, and
    // both redirect cards of the same id come, the later in deck order first.
    services.Add("start", CardTypes::mission, "m1",
                 Side({{M::mission, "120"}, {M::redirect, "next"}, {M::money, "+2"}, {M::might, "-3"}}));
    services.Add("next", CardTypes::trigger, "m1");
    // Kept by reference because both cards have the same id: a lookup by name would give the
    // first, and only the address tells them apart.
    Card& second = services.Add("next", CardTypes::trigger, "m1");
    services.Add("g", CardTypes::general, "m1");
    Begin();
    rules->OnLeftChoice();
    EXPECT_EQ(rules->CurrentMissionScore(), 120);
    // Starting from 5, +2 gives 7 and -3 gives 2. Both stay between the limits, so the status
    // check adds no card of its own.
    EXPECT_EQ(rules->Parameters.at(M::money), 7);
    EXPECT_EQ(rules->Parameters.at(M::might), 2);
    // The score effect is the first of the side, so its update comes before anything else the
    // screen is asked for.
    EXPECT_EQ(screen.calls.front(), "Score");
    EXPECT_EQ(services.Calls("Event"), std::vector<std::string>(3, "Event OnParameterChanged"))
        << "one per parameter effect and one from the status check";
    // Each redirect card goes to the front of the queue, so the one added last ends up ahead of
    // the one before it.
    EXPECT_EQ(rules->CurrentCard(), &second);
    EXPECT_EQ(QueueIds(), std::vector<std::string>{"next"});
    EXPECT_EQ(rules->SwipesCount(), 1);
    EXPECT_EQ(services.rewardSwipes, 1);
    EXPECT_EQ(services.swipesSinceShow, 1);
    EXPECT_EQ(services.Calls("ReduceChange"), std::vector<std::string>{"ReduceChange start"});
}

TEST_F(MissionRulesTest, RemoteRedirectQueuesGeneralDrawsThenTheTargetAtTheBack) {
    struct Case {
        int min, max;
        bool skip;
        std::deque<int> rolls;
        std::size_t draws;
    };
    for (Case test :
         {Case{2, 4, false, {0}, 2}, Case{2, 4, false, {3}, 3}, Case{3, 3, false, {}, 3}, Case{2, 4, true, {}, 0}}) {
        FakeMissionServices fresh;
        services.catalog.clear();
        // Assigned into the same object rather than replaced, so the address that the fixture's
        // rules refer to stays valid. The cards of the previous case are gone from here on, and
        // the old rules must not be used until Begin builds new ones.
        services = std::move(fresh);
        services.AddSpecialCards();
        screen.calls.clear();
        mission.minRangeRedirect = test.min;
        mission.maxRangeRedirect = test.max;
        services.Add("start", CardTypes::mission, "m1", Side({{M::remoteRedirect, "target"}}));
        services.Add("queued", CardTypes::mission, "m1");
        services.Add("target", CardTypes::trigger, "m1");
        services.Add("g1", CardTypes::general, "m1");
        services.Add("g2", CardTypes::general, "m1");
        Begin();
        rules->debugSkipRemoteRedirect = test.skip;
        // Scripted after Begin, so that draws made while the mission starts can't use up the
        // number meant for the redirect. In the range 2 to 4 a roll of 0 is raised to 2 draws and
        // a roll of 3 stays 3. The range 3 to 3 gives 3 without a roll.
        services.rolls = test.rolls;
        rules->OnLeftChoice();
        // The queue was [queued, draws…, target]; the next card (queued) is now on screen.
        EXPECT_EQ(Current(), "queued");
        std::vector<std::string> queue = QueueIds();
        // The drawn cards plus the target. The size is asserted first because the lines below
        // index into the queue.
        ASSERT_EQ(queue.size(), test.draws + 1) << test.min << ".." << test.max;
        EXPECT_EQ(queue.back(), "target");
        // Which general card comes is left open. The names g1 and g2 are the ones that start with
        // g.
        for (std::size_t i = 0; i < test.draws; ++i) EXPECT_EQ(queue[i].front(), 'g');
        // A remote redirect is shown differently from an ordinary next card: the fake cards are
        // animated first, and the next card is asked for with its delayed form.
        EXPECT_EQ(screen.calls, (std::vector<std::string>{"AnimateFakeCards", "SetNextCard delayed"}));
    }
}

// One row of the table of limits and stones. Parameters that a row doesn't name keep their
// starting value of 5, and after lists just the values worth checking.
struct StoneCase {
    const char* name;
    std::map<Modifiers, int> parameters;  // before the swipe (the side changes nothing)
    std::map<BoosterType, int> stock;
    std::vector<std::string> spent;
    std::string next;                // the card shown after the swipe
    std::vector<std::string> queue;  // what follows it
    std::map<Modifiers, int> after;
};
// GoogleTest finds this overload by its name and prints the case as its short name rather than as
// raw bytes.
void PrintTo(const StoneCase& c, std::ostream* out) {
    *out << c.name;
}

class MissionRulesStones : public MissionRulesTest, public ::testing::WithParamInterface<StoneCase> {};

TEST_P(MissionRulesStones, OutOfBoundsParametersBringTheRightCard) {
    const StoneCase& test = GetParam();
    services.Add("start", CardTypes::mission, "m1");
    services.Add("g", CardTypes::general, "m1");
    // The stock belongs to the services and can be set before the mission begins. The parameters
    // belong to the rules object that Begin creates, so they have to wait until after it.
    for (auto [type, count] : test.stock) services.boosters[type] = count;
    Begin();
    for (auto [parameter, value] : test.parameters) rules->Parameters[parameter] = value;
    // The start card has no effects, so what happens next comes entirely from the status check
    // finding the values set above.
    rules->OnLeftChoice();
    EXPECT_EQ(services.Calls("ReduceBooster"), test.spent);
    EXPECT_EQ(Current(), test.next);
    EXPECT_EQ(QueueIds(), test.queue);
    for (auto [parameter, value] : test.after) EXPECT_EQ(rules->Parameters.at(parameter), value) << ToString(parameter);
    EXPECT_EQ(services.Calls("FailMission"), std::vector<std::string>{}) << "only a swiped limit card loses";
}

// A value of 0 or less, or 10 or more, is out of bounds, while 1 and 9 are still in. Without
// stones the first such parameter decides: money at 0 with fear at 10 brings t1. With one money
// stone the card is t6, for fear, the parameter no stone covers, and the money stone isn't spent
// because it couldn't save the mission alone. With both stones each is spent, the values return to
// 5, and the later card, t11, is shown before t9.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissionRulesStones,
    ::testing::Values(
        StoneCase{"MoneyStoneSaves",
                  {{M::money, -1}},
                  {{BoosterType::MoneyStone, 1}},
                  {"ReduceBooster MoneyStone"},
                  "t9",
                  {},
                  {{M::money, 5}}},
        StoneCase{"NoStonesLowerLimitOfTheFirst",
                  {{M::money, 0}, {M::fear, 10}},
                  {},
                  {},
                  "t1",
                  {},
                  {{M::money, 0}, {M::fear, 10}}},
        StoneCase{"UpperLimit", {{M::magic, 12}}, {}, {}, "t8", {}, {{M::magic, 12}}},
        StoneCase{"PhilosophersStoneResetsAll",
                  {{M::money, 0}, {M::fear, 10}, {M::might, 7}},
                  {{BoosterType::PhilosophicalStone, 1}},
                  {"ReduceBooster PhilosophicalStone"},
                  "t13",
                  {},
                  {{M::money, 5}, {M::fear, 5}, {M::might, 5}}},
        StoneCase{"MixedSpendsNoSingleStone",
                  {{M::money, 0}, {M::fear, 10}},
                  {{BoosterType::MoneyStone, 1}},
                  {},
                  "t6",
                  {},
                  {{M::money, 0}, {M::fear, 10}}},
        StoneCase{"TwoSavedTheLaterShownFirst",
                  {{M::money, 0}, {M::fear, 10}},
                  {{BoosterType::MoneyStone, 1}, {BoosterType::FearStone, 2}},
                  {"ReduceBooster MoneyStone", "ReduceBooster FearStone"},
                  "t11",
                  {"t9"},
                  {{M::money, 5}, {M::fear, 5}}},
        StoneCase{"InBoundsNothing", {{M::money, 1}, {M::might, 9}}, {{BoosterType::MoneyStone, 1}}, {}, "g", {}, {}}),
    testing_support::CaseName{});

TEST_F(MissionRulesTest, UsedStonesAreCountedForTheReports) {
    services.Add("start", CardTypes::mission, "m1", Side({{M::money, "-3"}}));
    services.Add("g", CardTypes::general, "m1");
    services.boosters[BoosterType::MoneyStone] = 2;
    Begin();
    // The side's -3 takes 2 down to -1, below the limit, so this time the swipe itself causes the
    // rescue. The stone then sets money to 5 rather than adding to it.
    rules->Parameters[M::money] = 2;
    rules->OnLeftChoice();
    // Counts the stones used, not those in stock: two were there and one was enough.
    EXPECT_EQ(rules->UsedBoosters().at(BoosterType::MoneyStone), 1);
    EXPECT_EQ(rules->UsedBoosters().size(), 6u) << "every booster but the Oracle";
    EXPECT_FALSE(rules->UsedBoosters().contains(BoosterType::Oracle));
    EXPECT_EQ(rules->Parameters.at(M::money), 5);
    EXPECT_EQ(Current(), "t9");
}

TEST_F(MissionRulesTest, RescueWatchedResetsTheParametersAndTheNextCardFollowsTheVideo) {
    services.Add("start", CardTypes::mission, "m1");
    services.Add("g", CardTypes::general, "m1");
    // The special cards are created without effects, so a test gives a side its effect here,
    // before the mission can show the card.
    services.Find("ad_resque_tutorial")->leftChoices = Side({{M::showLoosingAd, ""}});
    services.resqueAvailable = true;
    // Starts above 0 so that the reset to 0 below can be seen.
    services.resqueFails = 4;
    Begin();
    rules->Parameters[M::fear] = 0;
    rules->OnLeftChoice();
    // Fear is at its limit and no stone is in stock, but an available rescue comes before the
    // limit card. The tutorial version is chosen because it hasn't been shown yet.
    EXPECT_EQ(Current(), "ad_resque_tutorial");
    EXPECT_TRUE(rules->IsSkippingMissionStatusCheck());
    EXPECT_EQ(services.resqueFails, 0);
    EXPECT_EQ(services.swipesSinceShow, 0);
    EXPECT_TRUE(services.resqueTutorialShown);
    EXPECT_EQ(services.Calls("ReduceBooster"), std::vector<std::string>{}) << "no stone spent";

    // The fake doesn't derive this flag from the counter that was just reset, so it is switched
    // off by hand. Otherwise the rescue would still count as available on later swipes.
    services.resqueAvailable = false;
    screen.calls.clear();
    rules->OnLeftChoice();
    EXPECT_EQ(services.Calls("ShowRewarded"), std::vector<std::string>{"ShowRewarded"});
    EXPECT_EQ(screen.calls, std::vector<std::string>{}) << "no card while the video shows";
    // Fear is still 0 during this swipe. Were the check to run, the limit card would come before
    // the video had a chance to reset the parameters.
    EXPECT_EQ(services.Calls("ReduceChange"), std::vector<std::string>{"ReduceChange start"})
        << "the rescue card's swipe skips the status check";

    services.adDisplaying = false;
    // The two reports have separate jobs: viewing the video gives the rescue, and hiding it brings
    // the next card. Until it is hidden the screen hears nothing.
    rules->OnAdViewed();
    EXPECT_EQ(rules->Parameters.at(M::fear), 5);
    EXPECT_EQ(screen.calls, std::vector<std::string>{});
    rules->OnAdHidden();
    EXPECT_EQ(screen.calls, std::vector<std::string>{"SetNextCard"});
    EXPECT_EQ(Current(), "g");
    EXPECT_FALSE(rules->IsSkippingMissionStatusCheck());
    // The first close used up the wait for the video. This one finds nothing to continue, so no
    // card is skipped.
    rules->OnAdHidden();
    EXPECT_EQ(screen.calls.size(), 1u) << "a second close is not this mission's";
}

TEST_F(MissionRulesTest, RescueDeclinedFailedOrNotStartedEndsWithTheLimitCard) {
    enum class Way { Declined, VideoFailed, VideoDidNotStart };
    for (Way way : {Way::Declined, Way::VideoFailed, Way::VideoDidNotStart}) {
        FakeMissionServices fresh;
        services = std::move(fresh);
        services.AddSpecialCards();
        // With the tutorial marked as shown, the ordinary rescue card is offered instead.
        services.resqueTutorialShown = true;
        services.Add("start", CardTypes::mission, "m1");
        services.Add("g", CardTypes::general, "m1");
        services.Find("ad_resque")->leftChoices = Side({{M::showLoosingAd, ""}});
        services.Find("ad_resque")->rightChoices = Side({{M::finishLoosing, ""}});
        services.resqueAvailable = true;
        services.resqueFails = 4;
        services.adStarts = way != Way::VideoDidNotStart;
        Begin();
        // Ten is already the upper limit for might, and its limit card is t4. All three ways have
        // to end there.
        rules->Parameters[M::might] = 10;
        rules->OnLeftChoice();
        ASSERT_EQ(Current(), "ad_resque");
        services.resqueAvailable = false;  // the rescue counter is 0 now
        if (way == Way::Declined) {
            // Declining queues the limit card at once, and the rescue counter stays at the 0 it
            // was set to when the card was offered.
            rules->OnRightChoice();
            EXPECT_EQ(services.resqueFails, 0);
        } else {
            // If the video can't start, this swipe alone leads to t4. If it starts and then fails,
            // the mission first moves on to an ordinary card.
            rules->OnLeftChoice();
            if (way == Way::VideoFailed) {
                services.adDisplaying = false;
                rules->OnAdFailed();
                EXPECT_EQ(Current(), "g");
                EXPECT_EQ(rules->Parameters.at(M::might), 10) << "a failed video rescues nothing";
                // The failed video left might at 10 and one general card in between. This swipe
                // runs the status check again, and with no rescue available it brings the limit
                // card.
                rules->OnLeftChoice();
            }
        }
        EXPECT_EQ(Current(), "t4") << static_cast<int>(way);
        EXPECT_FALSE(rules->IsSkippingMissionStatusCheck());
    }
}

TEST_F(MissionRulesTest, RewardCardIsOfferedBetweenGeneralCardsAndItsBoosterComesWithTheVideo) {
    services.Add("g1", CardTypes::general, "m1");
    services.Add("g2", CardTypes::general, "m1");
    // The booster is listed before the video, yet it has to be held back until the video has been
    // viewed, as the empty AddBooster list below shows.
    services.Find("ad_reward_tutorial")->leftChoices = Side({{M::addBooster, "MagicStone"}, {M::showRewardAd, ""}});
    services.rewardAvailable = true;
    // Like the rescue counter, it starts above 0 to make the reset visible when the card is
    // offered.
    services.rewardSwipes = 7;
    Begin();
    // The queue needs two general cards behind the current one.
    rules->AddCardToStack(services.Find("g2"));
    rules->AddCardToStack(services.Find("g1"));
    rules->OnLeftChoice();
    EXPECT_EQ(Current(), "ad_reward_tutorial");
    EXPECT_EQ(services.rewardSwipes, 0);
    EXPECT_EQ(services.swipesSinceShow, 0);
    EXPECT_TRUE(services.rewardTutorialShown);

    services.rewardAvailable = false;
    screen.calls.clear();
    rules->OnLeftChoice();
    EXPECT_EQ(services.Calls("AddBooster"), std::vector<std::string>{}) << "no booster before the video";
    EXPECT_EQ(services.Calls("ShowRewarded").size(), 1u);
    services.adDisplaying = false;
    rules->OnAdViewed();
    EXPECT_EQ(services.Calls("AddBooster"), std::vector<std::string>{"AddBooster MagicStone 1"});
    EXPECT_EQ(services.Calls("Sound"), std::vector<std::string>{"Sound Purchase"});
    // Viewing the video shows the reward and refreshes the boosters, but doesn't ask for a new
    // card. That waits for OnAdHidden.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"Reward booster MagicStone x1", "UpdateBoosterUI"}));
    rules->OnAdHidden();
    EXPECT_EQ(screen.calls.back(), "SetNextCard");
}

TEST_F(MissionRulesTest, RewardCardNeedsGeneralCardsAroundIt) {
    struct Case {
        CardTypes current;
        std::vector<CardTypes> queue;
        bool offered;
    };
    // The first case meets all the conditions, and each of the others breaks one: too short a
    // queue, a mission card on screen, and a mission card next in the queue.
    for (Case test : {Case{CardTypes::general, {CardTypes::general, CardTypes::general}, true},
                      Case{CardTypes::general, {CardTypes::general}, false},
                      Case{CardTypes::mission, {CardTypes::general, CardTypes::general}, false},
                      Case{CardTypes::general, {CardTypes::mission, CardTypes::general}, false}}) {
        FakeMissionServices fresh;
        services = std::move(fresh);
        services.AddSpecialCards();
        services.rewardAvailable = true;
        services.Add("current", test.current, "x");
        for (std::size_t i = 0; i < test.queue.size(); ++i) services.Add("q" + std::to_string(i), test.queue[i], "x");
        // The only card the mission can draw by itself. Those in deck x are placed by hand below,
        // but without this one the mission would be lost at the start for want of a card.
        services.Add("g", CardTypes::general, "m1");
        Begin();
        // Sets the card on screen directly, because the type of the current card is one of the
        // conditions under test.
        rules->DebugSetCurrentCard(services.Find("current"));
        for (std::size_t i = 0; i < test.queue.size(); ++i)
            rules->AddCardToStack(services.Find("q" + std::to_string(i)));
        rules->OnLeftChoice();
        // Compares two truths, so a case that must not offer the card fails if it does appear,
        // whatever card is expected instead.
        EXPECT_EQ(Current() == "ad_reward_tutorial", test.offered) << Current();
    }
}

TEST_F(MissionRulesTest, BoostersGrantedByAChoice) {
    struct Case {
        std::string booster;
        std::deque<int> rolls;
        std::vector<std::string> granted;
    };
    // RandomBasicStone is turned into a real stone by a roll: 0 gives MightStone and 3 gives
    // FearStone. A name that is no booster grants nothing and plays no sound.
    for (const Case& test :
         {Case{"FearStone", {}, {"AddBooster FearStone 1"}}, Case{"RandomBasicStone", {0}, {"AddBooster MightStone 1"}},
          Case{"RandomBasicStone", {3}, {"AddBooster FearStone 1"}}, Case{"Firestone", {}, {}}}) {
        FakeMissionServices fresh;
        services = std::move(fresh);
        services.AddSpecialCards();
        services.Add("start", CardTypes::mission, "m1", Side({{M::addBooster, test.booster}}));
        services.Add("g", CardTypes::general, "m1");
        Begin();
        services.rolls = test.rolls;
        screen.calls.clear();
        rules->OnLeftChoice();
        EXPECT_EQ(services.Calls("AddBooster"), test.granted) << test.booster;
        // One purchase sound for each booster granted, so the unknown name has to stay silent too.
        EXPECT_EQ(services.Calls("Sound Purchase").size(), test.granted.size());
        EXPECT_EQ(Current(), "g") << "an unknown booster leaves the mission going";
    }
}

TEST_F(MissionRulesTest, WinningTheFirstTimeShowsTheRewardAndReturnsToTheCastleOnClose) {
    struct Case {
        std::vector<CardTypes> bonus;
        std::string reward;
    };
    // A bonus deck of exactly two cards is shown by its two characters. Other sizes are shown as a
    // number: three cards, two of them general, give x2, and an empty deck still opens the window
    // with x0.
    for (const Case& test : {Case{{CardTypes::general, CardTypes::trigger}, "Reward two goblin witch"},
                             Case{{CardTypes::general, CardTypes::general, CardTypes::trigger}, "Reward deck x2"},
                             Case{{}, "Reward deck x0"}}) {
        FakeMissionServices fresh;
        services = std::move(fresh);
        services.AddSpecialCards();
        services.Add("start", CardTypes::mission, "m1", Side({{M::redirect, "win"}}));
        services.Add("win", CardTypes::win, "m1");
        // The last bonus card is a witch and the others are goblins, which makes the order of the
        // two characters visible in the recorded text.
        for (std::size_t i = 0; i < test.bonus.size(); ++i) {
            services.Add("b" + std::to_string(i), test.bonus[i], "bonus", {}, {}, 100,
                         i + 1 == test.bonus.size() ? Characters::witch : Characters::goblin);
        }
        Begin();
        rules->OnLeftChoice();
        ASSERT_EQ(Current(), "win");
        screen.calls.clear();
        // The win card has no effects on either side. Swiping it is what wins the mission.
        rules->OnRightChoice();
        EXPECT_EQ(services.Calls("WinMission"), std::vector<std::string>{"WinMission m1"});
        EXPECT_EQ(services.Calls("Sound"), std::vector<std::string>{"Sound MissionWin"});
        EXPECT_EQ(screen.calls, std::vector<std::string>{test.reward}) << "and no next card";
        EXPECT_EQ(services.Calls("Fade"), std::vector<std::string>{});
        // The window has to hand over its callback before it can be closed. The return to the
        // castle hangs on that call, so no fade may be logged before it.
        ASSERT_TRUE(screen.rewardClose);
        screen.rewardClose();
        EXPECT_EQ(services.Calls("Fade"), std::vector<std::string>{"Fade castle"});
    }
}

TEST_F(MissionRulesTest, EndingCards) {
    struct Case {
        CardTypes type;
        bool finishedBefore;
        std::vector<std::string> calls;  // WinMission, FailMission and Fade calls
    };
    // Winning a mission that was finished before gives no second win or reward and goes straight
    // back to the castle. A failure card reports the loss and starts no fade.
    for (const Case& test :
         {Case{CardTypes::win, true, {"Fade castle"}}, Case{CardTypes::failure, false, {"FailMission m1"}}}) {
        FakeMissionServices fresh;
        services = std::move(fresh);
        services.AddSpecialCards();
        services.finished = test.finishedBefore;
        services.Add("end", test.type, "x");
        services.Add("g", CardTypes::general, "m1");
        Begin();
        rules->DebugSetCurrentCard(services.Find("end"));
        screen.calls.clear();
        rules->OnLeftChoice();
        std::vector<std::string> ends;
        // Keeps the three kinds of calls in their common order. Sounds and events are left out
        // because they aren't the subject here.
        for (const auto& call : services.calls) {
            if (call.starts_with("WinMission") || call.starts_with("FailMission") || call.starts_with("Fade")) {
                ends.push_back(call);
            }
        }
        EXPECT_EQ(ends, test.calls);
        EXPECT_EQ(screen.calls, std::vector<std::string>{}) << "no next card, no reward";
        EXPECT_TRUE(rules->IsEnded());
        // ReduceChange is logged once for a swipe that counts, so a total still at 1 shows that
        // this one was ignored.
        rules->OnLeftChoice();
        EXPECT_EQ(services.Calls("ReduceChange").size(), 1u) << "a stray swipe after the end does nothing";
    }
}

TEST_F(MissionRulesTest, RemoveSelfTakesTheCardOutForGood) {
    services.Add("s1", CardTypes::general, "start", Side({{M::removeSelf, "yes"}}));
    services.Add("s2", CardTypes::general, "start");
    services.storedDeck = {"s1", "s2"};
    Begin();
    ASSERT_EQ(Current(), "s1");
    // Puts a second copy of the current card in the queue. Without it the test couldn't tell
    // whether removal also clears cards that are already waiting.
    rules->AddCardToStack(services.Find("s1"));
    rules->OnLeftChoice();
    EXPECT_EQ(services.Calls("RemoveCard"), std::vector<std::string>{"RemoveCard s1"});
    EXPECT_EQ(services.storedDeck, std::vector<std::string>{"s2"});
    // The card has to leave both the stored deck and the rules' own copy of it, or it could still
    // be drawn in this mission. The size is asserted before the first element is used.
    ASSERT_EQ(rules->GeneralDeckCards().size(), 1u);
    EXPECT_EQ(rules->GeneralDeckCards()[0]->name, "s2");
    EXPECT_EQ(Current(), "s2") << "the queued copy went too";
}

TEST_F(MissionRulesTest, TheFirstSwipeEndsTheTutorial) {
    services.firstMission = true;
    services.Add("g", CardTypes::general, "m1");
    services.Add("h", CardTypes::general, "m1");
    Begin();
    EXPECT_TRUE(rules->IsTutorialActive());
    // Two swipes and one HideTutorial call: the second finds the tutorial already over.
    rules->OnLeftChoice();
    rules->OnLeftChoice();
    EXPECT_FALSE(rules->IsTutorialActive());
    EXPECT_EQ(std::count(screen.calls.begin(), screen.calls.end(), "HideTutorial"), 1);

    // firstMission is still true for this second start, so finished alone makes the difference.
    services.finished = true;
    Begin();
    EXPECT_FALSE(rules->IsTutorialActive()) << "a won first mission has no tutorial";
}

TEST_F(MissionRulesTest, BrokenContentIsLoggedAndTheMissionGoesOn) {
    engine::Log::Capture log;
    // A word, a fraction and a redirect to an id that doesn't exist stand on one side, so a bad
    // effect must not stop those after it from being handled. The parameters stay at 5, and since
    // no redirect card is queued the next card is an ordinary draw.
    services.Add("start", CardTypes::mission, "m1",
                 Side({{M::money, "two"}, {M::fear, "1.5"}, {M::mission, ""}, {M::redirect, "nowhere"}}));
    services.Add("g", CardTypes::general, "m1");
    Begin();
    rules->OnLeftChoice();
    EXPECT_EQ(rules->Parameters.at(M::money), 5);
    EXPECT_EQ(rules->Parameters.at(M::fear), 5);
    EXPECT_EQ(rules->CurrentMissionScore(), 0);
    EXPECT_EQ(Current(), "g");
    for (const char* part : {"\"two\" is not a whole number", "\"1.5\"", "redirect to nowhere"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, part)) << part;
    }
}

TEST_F(MissionRulesTest, SwipeCountersAtTheTopStayThere) {
    // A hand-edited progress may hold any count; the next swipe must not wrap it.
    services.Add("g", CardTypes::general, "m1");
    // Adding one to the largest 32-bit value overflows a signed integer, which C++ leaves
    // undefined, so the rules have to stop at the maximum.
    services.rewardSwipes = std::numeric_limits<std::int32_t>::max();
    services.swipesSinceShow = std::numeric_limits<std::int32_t>::max();
    Begin();
    rules->OnLeftChoice();
    EXPECT_EQ(services.rewardSwipes, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(services.swipesSinceShow, std::numeric_limits<std::int32_t>::max());
}

TEST_F(MissionRulesTest, AMissingLimitCardLosesTheMission) {
    // t2 is the card for money at its upper limit. It is taken out before Begin, so the rules
    // can't have found it earlier.
    std::erase_if(services.catalog, [](const auto& card) { return card->name == "t2"; });
    services.Add("start", CardTypes::mission, "m1");
    services.Add("g", CardTypes::general, "m1");
    Begin();
    // Eleven is past the limit of 10 and no stone or rescue is available, so the rules need t2.
    // The mission is then lost at once instead of going on with a parameter out of bounds.
    rules->Parameters[M::money] = 11;
    screen.calls.clear();
    rules->OnLeftChoice();
    EXPECT_EQ(services.Calls("FailMission"), std::vector<std::string>{"FailMission m1"});
    EXPECT_TRUE(rules->IsEnded());
    EXPECT_EQ(screen.calls, std::vector<std::string>{}) << "no next card after the loss";
}

TEST_F(MissionRulesTest, SessionDurationIsWholeSecondsSinceTheStart) {
    services.Add("g", CardTypes::general, "m1");
    services.now = 10.25;
    Begin();
    // The fraction is cut off, not rounded: 11.2 is 0.95 s after the start and gives 0, and 73.9
    // is 63.65 s after it and gives 63. The start at 10.25 and the moment 11.25 are exact in
    // binary, so the step to a full second is tested without rounding error.
    for (auto [now, seconds] : {std::pair{10.25, 0}, std::pair{11.2, 0}, std::pair{11.25, 1}, std::pair{73.9, 63}}) {
        services.now = now;
        EXPECT_EQ(rules->SessionDuration(), seconds) << now;
    }
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// One long game: alternating answers until the mission ends or 500 swipes pass.
std::vector<std::string> PlaySeededGame(std::uint64_t seed) {
    // Services, screen, rules and generator are all locals of this call, so two games have nothing
    // in common unless the rules themselves share something.
    class Seeded : public FakeMissionServices {
    public:
        engine::RandomGenerator generator;
        int RandomRange(int min, int max) override { return generator.Range(min, max); }
    } services;
    // Seeded before the mission begins, since the first draws may already happen there.
    services.generator.Seed(seed);
    services.AddSpecialCards();
    services.Add("win", CardTypes::win, "m1");
    for (int i = 0; i < 12; ++i) {
        ChoiceMap right = Side({{Modifiers::fear, i % 3 ? "2" : "-2"}});
        // Only the right side of g7 leads to the win card, and through a remote redirect, so a won
        // game also passes through the random number of cards in between.
        if (i == 7) right.Set(Modifiers::remoteRedirect, Choice(Modifiers::remoteRedirect, "win"));
        // The weights rise from 0 for g0 to 110 for g11, so the draws are uneven and depend on the
        // generator.
        services.Add("g" + std::to_string(i), CardTypes::general, "m1", Side({{Modifiers::money, i % 2 ? "1" : "-1"}}),
                     std::move(right), 10 * i);
    }
    NullMissionScreen screen;
    MissionRules rules(services, screen);
    screen.rules = &rules;
    Mission mission;
    mission.name = "m1";
    mission.minRangeRedirect = 1;
    mission.maxRangeRedirect = 5;
    rules.BeginMission(mission);
    std::vector<std::string> shown;
    // A game can end by a win, by a loss or for want of a card. The cap of 500 keeps one that does
    // none of these from running on.
    for (int i = 0; i < 500 && rules.CurrentCard() && !rules.IsEnded(); ++i) {
        shown.push_back(rules.CurrentCard()->name);
        // Starts with the right side and then alternates, so the answers are fixed and the seed
        // alone decides how the game goes.
        if (i % 2) {
            rules.OnLeftChoice();
        } else {
            rules.OnRightChoice();
        }
    }
    return shown;
}

TEST(MissionRulesThreads, MissionsOnSeveralThreadsShareNothing) {
    std::vector<std::vector<std::string>> alone;
    // Played one after another first, as the reference for the same seeds below.
    for (std::uint64_t seed = 1; seed <= 4; ++seed) alone.push_back(PlaySeededGame(seed));
    // Given its full size before the threads start, so each writes to its own element and the
    // vector doesn't move while they run.
    std::vector<std::vector<std::string>> together(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while threads run. Element i
    // plays seed i + 1, in line with the order of the games played alone.
    for (std::size_t i = 0; i < 4; ++i) threads.emplace_back([&, i] { together[i] = PlaySeededGame(i + 1); });
    // All threads have to finish before the results are read, and a std::thread that is destroyed
    // while still joinable ends the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(together, alone) << "the same seed replays the same mission, whatever runs beside it";
    // Two empty games would also be equal, so this makes sure that a real one was compared.
    EXPECT_GT(alone[0].size(), 10u);
}

}  // namespace
}  // namespace velmora::testing
