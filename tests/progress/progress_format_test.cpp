#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "progress/DataProgress.h"

namespace velmora {
namespace {

DataProgress Fresh() {
    DataProgress p;
    p.timeZone = 3;
    return p;
}

TEST(ProgressFormat, FreshRecordIsCompactInFieldOrder) {
    EXPECT_EQ(ToProgressJson(Fresh()),
              R"({"sound":true,"timeZone":3,"language":null,"advertisingRewardSwipesCount":0,)"
              R"("advertisingSwipesSinceLastShow":0,"advertisingResqueMissionFailsCount":0,)"
              R"("isAdvertisingRewardTutorialShown":false,"isAdvertisingResqueTutorialShown":false,)"
              R"("boosters":{},"missions":{},"cards":{},"characters":{}})");
}

TEST(ProgressFormat, FullRecordIsWrittenWithValueNamesAndReadsBack) {
    DataProgress p = Fresh();
    p.sound = false;
    p.timeZone = -11;
    p.language = "Russian";
    p.advertisingRewardSwipesCount = 12;
    p.advertisingSwipesSinceLastShow = -1;
    p.advertisingResqueMissionFailsCount = 2147483647;
    p.isAdvertisingRewardTutorialShown = true;
    p.boosters.Set(BoosterType::Oracle, 2);
    p.boosters.Set(BoosterType::MagicStone, 1);
    p.missions.Set("barracks", DataMission{true, 1, 4});
    p.cards.Set("s2", DataCard(35));
    p.cards.Set("s1", DataCard(100));
    p.characters.Set(Characters::dark_magician, DataCharacter(7));

    const std::string text = ToProgressJson(p);
    EXPECT_EQ(text, R"({"sound":false,"timeZone":-11,"language":"Russian","advertisingRewardSwipesCount":12,)"
                    R"("advertisingSwipesSinceLastShow":-1,"advertisingResqueMissionFailsCount":2147483647,)"
                    R"("isAdvertisingRewardTutorialShown":true,"isAdvertisingResqueTutorialShown":false,)"
                    R"("boosters":{"Oracle":2,"MagicStone":1},)"
                    R"("missions":{"barracks":{"isCompleted":true,"winCount":1,"failCount":4}},)"
                    R"("cards":{"s2":{"percentAppearing":35},"s1":{"percentAppearing":100}},)"
                    R"("characters":{"dark_magician":{"nextBonusCount":7}}})");
    // Map entries keep the file's order.
    EXPECT_EQ(ParseProgressJson(text), p);
}

TEST(ProgressFormat, ReadingTakesAnyOrderIgnoresUnknownAndKeepsMissingFresh) {
    const std::string text =
        "\xEF\xBB\xBF"  // a byte-order mark from a hand edit is tolerated
        R"({ "characters": {"goblin": {"future": [1, {"x": null}]}},
             "cards": {"b": {}, "a": {"percentAppearing": 40, "note": "x"}},
             "skin": {"colour": [1, 2, [3]]},
             "missions": {"m1": {"failCount": 2, "extra": {"deep": {}}}},
             "boosters": {"FearStone": 5.0},
             "language": "English",
             "version": 3 })";
    DataProgress p = ParseProgressJson(text);
    DataProgress expected = Fresh();
    expected.timeZone = p.timeZone;  // missing: the fresh value
    expected.language = "English";
    expected.boosters.Set(BoosterType::FearStone, 5);
    expected.missions.Set("m1", DataMission{false, 0, 2});
    expected.cards.Set("b", DataCard(0));  // no weight reads as 0
    expected.cards.Set("a", DataCard(40));
    expected.characters.Set(Characters::goblin, DataCharacter(0));
    EXPECT_EQ(p, expected);
    EXPECT_EQ(p.timeZone, DataProgress::LocalHourOffset());
}

TEST(ProgressFormat, EntriesNamingNoValueAreSkippedWithAWarning) {
    engine::Log::Capture log;
    DataProgress p = ParseProgressJson(
        R"({"boosters":{"oracle":1,"Oracle":2,"Shield":3},"characters":{"ogre":{"nextBonusCount":1},"cat":{}}})");
    ASSERT_EQ(p.boosters.size(), 1u);
    EXPECT_EQ(p.boosters.at(BoosterType::Oracle), 2);
    ASSERT_EQ(p.characters.size(), 1u);
    EXPECT_TRUE(p.characters.contains(Characters::cat));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "characters.ogre"));
}

TEST(ProgressFormat, WhatIsNotARecordIsRefused) {
    const std::vector<std::string> texts = {
        "",
        "garbage",
        "\x01\xff\xfe",
        R"({"sound":true,"timeZone":)",
        "null",
        "[]",
        "42",
        R"({"sound":"yes"})",
        R"({"sound":1})",
        R"({"timeZone":1.5})",
        R"({"timeZone":2147483648})",
        R"({"timeZone":-2147483649})",
        R"({"language":5})",
        R"({"language":["English"]})",
        R"({"boosters":[]})",
        R"({"boosters":{"Oracle":"2"}})",
        R"({"boosters":{"Oracle":{}}})",
        R"({"missions":{"m1":{"winCount":"3"}}})",
        R"({"missions":{"m1":[]}})",
        R"({"missions":{"m1":{"isCompleted":null}}})",
        R"({"cards":{"c1":{"percentAppearing":true}}})",
        R"({"cards":{"c1":100}})",
        R"({"cards":null})",
        R"({"characters":{"cat":{"nextBonusCount":{}}}})",
        R"({"sound":true} {"sound":false})",
    };
    for (const auto& text : texts) {
        EXPECT_THROW(ParseProgressJson(text), ProgressFormatError) << text;
    }
}

TEST(ProgressFormat, ErrorsSayWhere) {
    try {
        ParseProgressJson(R"({"missions":{"barracks":{"winCount":"3"}}})");
        FAIL();
    } catch (const ProgressFormatError& error) {
        EXPECT_STREQ(error.what(), "Progress member missions.barracks.winCount should be a 32-bit integer");
    }
    try {
        ParseProgressJson("null");
        FAIL();
    } catch (const ProgressFormatError& error) {
        EXPECT_STREQ(error.what(), "The progress file holds null");
    }
}

TEST(ProgressFormat, IdsAreEscapedAndAlwaysReadBack) {
    DataProgress p = Fresh();
    const std::vector<std::string> ids = {"quote\"back\\slash", "line\nbreak\ttab\x01", "Кощей",
                                          "emoji \xF0\x9F\x90\x89"};
    for (const auto& id : ids) p.cards.Set(id, DataCard(5));
    p.cards.Set("bad \xC3 byte", DataCard(6));  // not UTF-8
    p.missions.Set("\xED\xA0\x80surrogate", DataMission{});

    const std::string text = ToProgressJson(p);
    EXPECT_NE(text.find(R"("quote\"back\\slash")"), std::string::npos);
    EXPECT_NE(text.find(R"("line\nbreak\ttab\u0001")"), std::string::npos);
    DataProgress back = ParseProgressJson(text);
    for (const auto& id : ids) EXPECT_TRUE(back.cards.contains(id)) << id;
    EXPECT_TRUE(back.cards.contains("bad \xEF\xBF\xBD byte"));
    EXPECT_EQ(back.missions.size(), 1u);
}

}  // namespace
}  // namespace velmora
