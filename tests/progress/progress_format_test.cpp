/*
 * Tests the text form of a progress record: ToProgressJson() writes a DataProgress as compact JSON
 * and ParseProgressJson() reads it back. The first cases fix the exact bytes, the member order and
 * the round trip. The others feed the parser incomplete, unknown or damaged input and check how
 * much survives. Text that is not one JSON object throws ProgressFormatError, while a bad member
 * or entry costs only itself and is reported, through the log for unknown names and through an
 * optional list of problems for wrong types.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "progress/DataProgress.h"

namespace velmora {
namespace {

// A new record takes its time zone from the machine. The fixed 3 makes the expected texts the same
// everywhere.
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
    // The numbers cover a plain value, a negative one and the largest 32-bit integer, which must
    // come back unchanged.
    p.advertisingRewardSwipesCount = 12;
    p.advertisingSwipesSinceLastShow = -1;
    p.advertisingResqueMissionFailsCount = 2147483647;
    p.isAdvertisingRewardTutorialShown = true;
    p.boosters.Set(BoosterType::Oracle, 2);
    p.boosters.Set(BoosterType::MagicStone, 1);
    p.missions.Set("barracks", DataMission{true, 1, 4});
    // s2 is set before s1 and must stay first in the text: entries are written in the order they
    // were added, not sorted.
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
    // The parser starts from a new record, so the time zone is the machine's and not the 3 from
    // Fresh(). It is copied here to let the whole records be compared, and checked on its own at
    // the end.
    expected.timeZone = p.timeZone;  // missing: the fresh value
    expected.language = "English";
    // The file says 5.0. A number without a fraction is accepted as an integer, whereas 5.5 is
    // refused in a later test.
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
    // Names must match in case, so oracle is skipped and does not add to or replace the 2 of
    // Oracle.
    ASSERT_EQ(p.boosters.size(), 1u);
    EXPECT_EQ(p.boosters.at(BoosterType::Oracle), 2);
    ASSERT_EQ(p.characters.size(), 1u);
    EXPECT_TRUE(p.characters.contains(Characters::cat));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << "one line a member";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Progress member boosters names 2 entries that are no BoosterType (oracle, Shield)"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "characters names 1 entry that is no Characters (ogre)"));

    std::string many = R"({"boosters":{)";
    // The valid Oracle follows 100000 unknown names and must still be read. The warning names the
    // first five and counts the others, 100000 - 5 = 99995, so the log gets one short line.
    for (int i = 0; i < 100000; ++i) many += "\"stone" + std::to_string(i) + "\":1,";
    many += R"("Oracle":4}})";
    engine::Log::Capture manyLog;
    EXPECT_EQ(ParseProgressJson(many).boosters.at(BoosterType::Oracle), 4);
    EXPECT_EQ(manyLog.Lines().size(), 1u);
    EXPECT_TRUE(manyLog.Contains(engine::LogLevel::Warning,
                                 "names 100000 entries that are no BoosterType (stone0, "
                                 "stone1, stone2, stone3, stone4 and 99995 more)"));
}

TEST(ProgressFormat, WhatIsNotARecordIsRefused) {
    // Besides text that is no JSON, this holds JSON cut off midway, valid JSON that is no object,
    // and two objects in a row. No part of such a text is used, not even the first of the two
    // objects.
    const std::vector<std::string> texts = {
        "",     "garbage", "\x01\xff\xfe", R"({"sound":true,"timeZone":)",
        "null", "[]",      "42",           R"({"sound":true} {"sound":false})",
    };
    for (const auto& text : texts) {
        EXPECT_THROW(ParseProgressJson(text), ProgressFormatError) << text;
    }
    try {
        ParseProgressJson("null");
        FAIL();
    } catch (const ProgressFormatError& error) {
        // The message names what the file holds, so null can be told apart from broken text.
        EXPECT_STREQ(error.what(), "The progress file holds null");
    }
}

// A member of the wrong type takes its fresh value; every other member is read.
TEST(ProgressFormat, AMemberOfTheWrongTypeIsLeftFreshAndNamed) {
    // Around each bad member: a won mission and a booster that must survive.
    const std::string before = R"({"missions":{"k1":{"isCompleted":true,"winCount":2}},)";
    // The bad member stands between these two, so the checks cover what was read before it and
    // what comes after it.
    const std::string after = R"(,"boosters":{"Oracle":3}})";
    struct Case {
        std::string member;  // the bad member, as in the file
        std::string where;   // as the problem names it
        const char* expected;
    };
    // The integer cases sit just outside the 32-bit range, 2147483648 and -2147483649, or have a
    // fraction. The number 1 does not pass as a flag, and null is valid for language but not for
    // cards or a flag.
    const std::vector<Case> cases = {
        {R"("sound":"yes")", "sound", "a flag"},
        {R"("sound":1)", "sound", "a flag"},
        {R"("timeZone":5.5)", "timeZone", "a 32-bit integer"},
        {R"("timeZone":2147483648)", "timeZone", "a 32-bit integer"},
        {R"("timeZone":-2147483649)", "timeZone", "a 32-bit integer"},
        {R"("language":5)", "language", "a text or null"},
        {R"("language":["English"])", "language", "a text or null"},
        {R"("cards":null)", "cards", "an object"},
        {R"("cards":{"c1":100})", "cards.c1", "an object"},
        {R"("cards":{"c1":{"percentAppearing":true}})", "cards.c1.percentAppearing", "a 32-bit integer"},
        {R"("missions":{"m1":[]})", "missions.m1", "an object"},
        {R"("missions":{"m1":{"isCompleted":null}})", "missions.m1.isCompleted", "a flag"},
        {R"("characters":{"cat":{"nextBonusCount":{"a":[1]}}})", "characters.cat.nextBonusCount", "a 32-bit integer"},
        {R"("isAdvertisingRewardTutorialShown":[true,{"x":1}])", "isAdvertisingRewardTutorialShown", "a flag"},
    };
    for (const auto& [member, where, expected] : cases) {
        const std::string text = before + member + after;
        SCOPED_TRACE(text);
        std::vector<std::string> problems;
        DataProgress p = ParseProgressJson(text, &problems);
        // Exactly one problem is expected, with the path to the bad value: a wrong cards.c1 is
        // reported as the entry, a wrong weight inside it as cards.c1.percentAppearing.
        EXPECT_EQ(problems, std::vector<std::string>{"Progress member " + where + " should be " + expected});
        // In the missions cases the text holds the member missions twice, first with k1 and then
        // with m1. k1 must still be there, so a repeated map member adds to the first and does not
        // replace it.
        EXPECT_EQ(p.missions.at("k1"), (DataMission{true, 2, 0}));
        EXPECT_EQ(p.boosters.at(BoosterType::Oracle), 3);
        EXPECT_TRUE(p.sound);
        EXPECT_EQ(p.timeZone, DataProgress::LocalHourOffset());
        EXPECT_FALSE(p.language);
        EXPECT_FALSE(p.isAdvertisingRewardTutorialShown);
        // The repaired record must also survive being written and read again.
        EXPECT_EQ(ParseProgressJson(ToProgressJson(p)), p);
    }

    // A bad entry of a map leaves the other entries, and a bad member of an entry the other members.
    std::vector<std::string> problems;
    // Oracle, m2 and c2 have a value of the wrong type as a whole and are dropped. m1 is an object
    // with one bad member, so it stays: winCount falls back to 0 while isCompleted before it and
    // failCount after it are kept.
    DataProgress p = ParseProgressJson(
        R"({"boosters":{"Oracle":"2","MagicStone":4},"missions":{"m1":{"isCompleted":true,"winCount":"3",)"
        R"("failCount":1},"m2":5,"m3":{"winCount":1}},"cards":{"c1":{"percentAppearing":40},"c2":[]}})",
        &problems);
    // The problems come in the order of the file, across all the maps.
    EXPECT_EQ(problems, (std::vector<std::string>{"Progress member boosters.Oracle should be a 32-bit integer",
                                                  "Progress member missions.m1.winCount should be a 32-bit integer",
                                                  "Progress member missions.m2 should be an object",
                                                  "Progress member cards.c2 should be an object"}));
    EXPECT_EQ(p.boosters.size(), 1u);
    EXPECT_EQ(p.boosters.at(BoosterType::MagicStone), 4);
    EXPECT_EQ(p.missions.size(), 2u);
    EXPECT_EQ(p.missions.at("m1"), (DataMission{true, 0, 1}));
    EXPECT_EQ(p.missions.at("m3"), (DataMission{false, 1, 0}));
    EXPECT_EQ(p.cards.size(), 1u);
    EXPECT_EQ(p.cards.at("c1"), DataCard(40));
}

TEST(ProgressFormat, IdsAreEscapedAndAlwaysReadBack) {
    DataProgress p = Fresh();
    const std::vector<std::string> ids = {"quote\"back\\slash", "line\nbreak\ttab\x01", "Кощей",
                                          "emoji \xF0\x9F\x90\x89"};
    for (const auto& id : ids) p.cards.Set(id, DataCard(5));
    // The byte C3 must be followed by a continuation byte, but a space comes next. The writer puts
    // the replacement character U+FFFD in its place, so the file stays readable although the id
    // reads back changed.
    p.cards.Set("bad \xC3 byte", DataCard(6));  // not UTF-8
    // These three bytes encode a surrogate, which UTF-8 does not allow. Only the number of
    // missions is checked afterwards: the entry must survive, whatever its id becomes.
    p.missions.Set("\xED\xA0\x80surrogate", DataMission{});

    const std::string text = ToProgressJson(p);
    EXPECT_NE(text.find(R"("quote\"back\\slash")"), std::string::npos);
    EXPECT_NE(text.find(R"("line\nbreak\ttab\u0001")"), std::string::npos);
    DataProgress back = ParseProgressJson(text);
    for (const auto& id : ids) EXPECT_TRUE(back.cards.contains(id)) << id;
    // EF BF BD is U+FFFD in UTF-8, standing where the single bad byte was; the text around it is
    // unchanged.
    EXPECT_TRUE(back.cards.contains("bad \xEF\xBF\xBD byte"));
    EXPECT_EQ(back.missions.size(), 1u);
}

}  // namespace
}  // namespace velmora
