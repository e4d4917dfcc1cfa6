/*
 * Checks what GameManager changes when a mission is started, won or lost, when boosters and
 * rewards are handed out, and when an ad card may be offered. A test calls GameManager, then reads
 * the outcome from the static DataState store, the saved text, SceneChanger or the fixture's
 * booster listener. DataState and the GameManager instance keep what one call leaves for the next,
 * so the tests that loop over cases set their inputs again in each round.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "rules/rules_fixture.h"

namespace velmora::testing {
namespace {

// Keeps the order of the deck, so a comparison with this list fails on a wrong order as well as on
// a missing, extra or repeated card.
std::vector<std::string> DeckIds() {
    std::vector<std::string> ids;
    for (Card* card : DataState::Cards()) ids.push_back(card->name);
    return ids;
}

TEST_F(RulesTest, WinningCountsGeneralCardsOfTheBonusDeckPerCharacter) {
    GameManager::WinMission(MissionById("m1"));
    // An ASSERT, because the next line dereferences the pointer and a missing entry would crash
    // the test program.
    ASSERT_NE(DataState::characters().TryGet(Characters::goblin), nullptr);
    EXPECT_EQ(DataState::characters().TryGet(Characters::goblin)->nextBonusCount, 3);
    EXPECT_EQ(DataState::characters().TryGet(Characters::witch), nullptr) << "a trigger card counts for nobody";
    // All four bonus cards join behind s1 and s2, though only three of them are counted, for the
    // goblin.
    EXPECT_EQ(DeckIds(), (std::vector<std::string>{"s1", "s2", "g1", "g2", "g3", "w1"}));
    for (Card* card : DataState::Cards()) EXPECT_EQ(card->percentAppearing, 100) << card->name;
    EXPECT_TRUE(DataState::IsFinishedMission("m1"));
    EXPECT_EQ(GameManager::WinMissionCount(), 1);
    // The same win counts under k1 and leaves k2 at 0.
    EXPECT_EQ(GameManager::PassedMissionCount("k1"), 1);
    EXPECT_EQ(GameManager::PassedMissionCount("k2"), 0);
}

// Winning k1m0p puts f1 and f2 into the deck as a bonus deck would, yet the goblin gets no entry
// at all, not even one with a count of 0.
TEST_F(RulesTest, TheFirstCardPackJoinsTheDeckButCountsForNobody) {
    GameManager::WinMission(MissionById("k1m0p"));
    EXPECT_EQ(DataState::characters().TryGet(Characters::goblin), nullptr);
    EXPECT_EQ(DeckIds(), (std::vector<std::string>{"s1", "s2", "f1", "f2"}));
}

TEST_F(RulesTest, WinningTwiceChangesNothingTheSecondTime) {
    GameManager::WinMission(MissionById("m1"));
    // Comparing the whole saved text catches a change in any saved field, not just in the two
    // counts read below. A second count of the bonus deck would make the goblin's 3 a 6.
    std::string once = FileText();
    GameManager::WinMission(MissionById("m1"));
    EXPECT_EQ(FileText(), once);
    EXPECT_EQ(DataState::MissionWinCount("m1"), 1);
    EXPECT_EQ(DataState::characters().TryGet(Characters::goblin)->nextBonusCount, 3);
}

TEST_F(RulesTest, FailingTakesOneOracleAndCountsTheFailure) {
    struct Case {
        int oracles;
        int left;
    };
    // Two Oracles become one, one becomes none, and none stays at 0 instead of going to -1.
    for (Case c : {Case{2, 1}, Case{1, 0}, Case{0, 0}}) {
        // Starts the store over for each case. The failure counts are expected to be 1 every time,
        // which would not hold if they added up over the rounds.
        DataState::Init();
        if (c.oracles) DataState::AddBooster(BoosterType::Oracle, c.oracles);
        GameManager::FailMission("m1");
        EXPECT_EQ(DataState::BoosterCount(BoosterType::Oracle), c.left) << c.oracles;
        EXPECT_EQ(DataState::MissionFailCount("m1"), 1);
        EXPECT_EQ(DataState::AdvertisingResqueMissionFailsCount(), 1);
        EXPECT_FALSE(DataState::IsFinishedMission("m1"));
        // No frame runs here, so the scene is still pending while currentScene already names the
        // castle.
        EXPECT_EQ(SceneChanger::PendingSceneName(), "CastleScene");
        EXPECT_EQ(SceneChanger::currentScene, SceneType::castle);
        // Saved at once: a kill right after the loss keeps it and the Oracle it took.
        auto saved = nlohmann::json::parse(FileText());
        EXPECT_EQ(saved["advertisingResqueMissionFailsCount"], 1) << c.oracles;
        // A missing Oracle key reads as 0, so the check holds whether a used-up booster is saved
        // as 0 or left out.
        EXPECT_EQ(saved["boosters"].value("Oracle", 0), c.left) << c.oracles;
    }
}

// The count goes 1, 0, 0: reducing a booster that is already at 0 keeps it there but still raises
// an event, so listeners hear three.
TEST_F(RulesTest, BoosterChangesAreAnnouncedWithTheNewCount) {
    GameManager::AddBooster(BoosterType::MightStone, 1);
    GameManager::ReduceBooster(BoosterType::MightStone);
    GameManager::ReduceBooster(BoosterType::MightStone);
    ASSERT_EQ(boosters->heard.size(), 3u);
    EXPECT_EQ(boosters->heard[0], (EventPayload{{"MightStone", "1"}}));
    EXPECT_EQ(boosters->heard[1], (EventPayload{{"MightStone", "0"}}));
    EXPECT_EQ(boosters->heard[2], (EventPayload{{"MightStone", "0"}}));
}

TEST_F(RulesTest, RewardsTakeTenCountedCardsForOneRandomStone) {
    EXPECT_EQ(GameManager::GetReward(Characters::goblin), std::nullopt) << "never met";
    // One short of the ten cards a reward costs.
    DataState::characters().Set(Characters::goblin, DataCharacter(9));
    EXPECT_EQ(GameManager::GetReward(Characters::goblin), std::nullopt);
    // 25 would pay for two rewards, but one call takes ten cards and gives one stone, which leaves
    // 15.
    DataState::characters().Set(Characters::goblin, DataCharacter(25));
    auto stone = GameManager::GetReward(Characters::goblin);
    ASSERT_TRUE(stone.has_value());
    EXPECT_TRUE(*stone == BoosterType::FearStone || *stone == BoosterType::MagicStone ||
                *stone == BoosterType::MightStone || *stone == BoosterType::MoneyStone);
    EXPECT_EQ(DataState::BoosterCount(*stone), 1);
    EXPECT_EQ(DataState::characters().TryGet(Characters::goblin)->nextBonusCount, 15);
    EXPECT_TRUE(boosters->heard.empty()) << "rewards raise no booster event";
    EXPECT_NE(FileText().find("\"goblin\":{\"nextBonusCount\":15}"), std::string::npos) << "saved together";
}

TEST_F(RulesTest, StartingAMissionAnnouncesItAndFadesToTheMission) {
    Mission& m1 = MissionById("m1");
    GameManager::StartMission(m1);
    // Compares addresses: the current mission is the very object passed in, not a copy of it.
    EXPECT_EQ(GameManager::CurrentMission(), &m1);
    EXPECT_EQ(SceneChanger::PendingSceneName(), "MissionScene");
    EXPECT_EQ(SceneChanger::currentScene, SceneType::mission);
}

// Meeting a character creates its entry with a count of 0, while one outside the collection gets
// no entry.
TEST_F(RulesTest, ShowCharacterMeetsOnlyCharactersOfTheCollection) {
    GameManager::ShowCharacter(Characters::ending);
    GameManager::ShowCharacter(Characters::witch);
    EXPECT_EQ(DataState::characters().TryGet(Characters::ending), nullptr);
    ASSERT_NE(DataState::characters().TryGet(Characters::witch), nullptr);
    EXPECT_EQ(DataState::characters().TryGet(Characters::witch)->nextBonusCount, 0);
}

TEST_F(RulesTest, RewardCardGateTestsItsConditionsInOrder) {
    struct Case {
        const char* mission;
        bool ready;
        int rewardSwipes;
        int sinceLastShow;
        bool expected;
    };
    // The first row meets every condition with both counts at 5, so 5 is enough. Each other row
    // breaks just one: the mission, the ready ad, or one of the counts at 4.
    const Case cases[] = {
        {"m1", true, 5, 5, true},  {"k1m0p", true, 99, 99, false}, {"m1", false, 5, 5, false},
        {"m1", true, 4, 5, false}, {"m1", true, 5, 4, false},
    };
    for (const Case& c : cases) {
        ads->ready = c.ready;
        DataState::SetAdvertisingRewardSwipesCount(c.rewardSwipes);
        DataState::SetAdvertisingSwipesSinceLastShow(c.sinceLastShow);
        EXPECT_EQ(GameManager::IsAdRewardCardAvailable(c.mission), c.expected)
            << c.mission << " ready " << c.ready << " " << c.rewardSwipes << "/" << c.sinceLastShow;
    }
}

TEST_F(RulesTest, RescueCardGateTestsItsConditionsInOrder) {
    struct Case {
        const char* mission;
        bool ready;
        int fails;
        int between;  // missionFailsBetweenResqueAds
        int sinceLastShow;
        bool expected;
    };
    // With a setting of 5, four failures open the gate and three don't. With a setting of 1, a
    // count of 0 still keeps it shut. The last three rows break the mission, the ready ad and the
    // swipes since the last show, one at a time.
    const Case cases[] = {
        {"m1", true, 4, 5, 5, true},     {"m1", true, 3, 5, 5, false},  {"m1", true, 0, 1, 5, false},
        {"k1m0p", true, 4, 5, 5, false}, {"m1", false, 4, 5, 5, false}, {"m1", true, 4, 5, 4, false},
    };
    for (const Case& c : cases) {
        ads->ready = c.ready;
        // Set in every round because the instance is shared, and the third case would otherwise
        // leave its 1 to the ones after it.
        GameManager::Instance()->missionFailsBetweenResqueAds = c.between;
        DataState::SetAdvertisingResqueMissionFailsCount(c.fails);
        DataState::SetAdvertisingSwipesSinceLastShow(c.sinceLastShow);
        EXPECT_EQ(GameManager::IsAdResqueCardAvailable(c.mission), c.expected)
            << c.mission << " ready " << c.ready << " fails " << c.fails << "/" << c.between;
    }
}

TEST_F(RulesTest, SettingsOverrideOnlyTheKeysTheyHave) {
    GameManager& rules = *GameManager::Instance();
    rules.ApplySettings(nlohmann::ordered_json::parse(R"({"swipesBetweenRewardedAds": 9, "firstMissionId": "m2"})"));
    EXPECT_EQ(GameManager::SwipesCountBetweenRewardedAds(), 9);
    EXPECT_TRUE(GameManager::IsFirstMission("m2"));
    // This key is not in the JSON above, so its value stays at 5.
    EXPECT_EQ(GameManager::MissionFailsBetweenResqueAds(), 5);
}

}  // namespace
}  // namespace velmora::testing
