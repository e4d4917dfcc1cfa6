/*
 * Exercises the card catalog and the settings reader, from first load through lookup, translation
 * and reload. The fixture points the asset root at small tables, clears the settings and adds a
 * catalog component. The tests then read through that component or through the static calls, which
 * answer from the same lists. Lists are filled on first use and then kept, so a test that changes
 * the source or the root must do so before the list in question is read. The settings are shared
 * by the whole process, so the tests that load their own text reset them at the end.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/CardModel.h"
#include "content/ContentError.h"
#include "content/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace velmora {
namespace {

// The macro has to expand to a string literal, because it is joined to the path by literal
// concatenation.
const char* const kFixtures = VELMORA_SOURCE_DIR "/tests/content/fixtures/assets";

// A catalog over the fixture tables, created the way the preloader scene does.
class CardModelTest : public ::testing::Test {
protected:
    // The root and the settings are put in place before the component exists, so whatever it reads
    // from them, at creation or later, comes from the fixtures and not from an earlier test.
    void SetUp() override {
        engine::Assets::SetRoot(kFixtures);
        GameConfig::Reset();
        model = &engine::CreateObject("CardModel").AddComponent<CardModel>();
    }
    // The settings outlive the fixture object, so they are cleared here as well for tests that
    // don't use this fixture.
    void TearDown() override { GameConfig::Reset(); }

    // Keeps order and duplicates, so comparing the result with a list checks the sequence as well
    // as the contents.
    std::vector<std::string> Names(const std::vector<Card*>& cards) {
        std::vector<std::string> names;
        for (const Card* card : cards) names.push_back(card->name);
        return names;
    }

    // As a member, the engine is built before SetUp creates an object and is destroyed after
    // TearDown.
    engine::Engine engine;
    // Not owned here: it is the address of the component that AddComponent returned by reference.
    CardModel* model = nullptr;
};

TEST_F(CardModelTest, ListsAreLoadedOnceFromTheShippedTables) {
    const auto& cards = model->Cards();
    // The id dup is listed twice: the list keeps a row whose id is already taken.
    EXPECT_EQ(Names(cards), (std::vector<std::string>{"g1", "g2", "dup", "m1_01", "m1_t1", "dup", "m1_win",
                                                      "ad_lose_tutorial", "ad_reward_tutorial"}));
    // Characters are read before the source is swapped, so the same count of 2 afterwards comes
    // from the cache. Kingdoms are left unread on purpose and show the opposite case.
    EXPECT_EQ(CardModel::GetCharacters().size(), 2u);
    // Later reads answer from the cache, even if the tables change.
    model->contentSource = ContentSource::FromTexts("", "", "", "", "", "");
    // Comparing addresses shows that the same vector is returned, not an equal copy.
    EXPECT_EQ(&model->Cards(), &cards);
    EXPECT_EQ(model->Cards().size(), 9u);
    EXPECT_EQ(CardModel::GetCharacters().size(), 2u);
    EXPECT_TRUE(CardModel::GetKingdoms().empty());  // first read: from the new tables
}

TEST_F(CardModelTest, Lookups) {
    EXPECT_EQ(CardModel::GetCard("nope"), nullptr);
    // Ids are matched with case, and a miss gives null, not an exception.
    EXPECT_EQ(CardModel::GetCard("G1"), nullptr);
    ASSERT_NE(CardModel::GetCard("dup"), nullptr);
    // With two equal ids the lookup answers with the earlier record, the one at index 2 of the
    // list and not the one at index 5.
    EXPECT_EQ(CardModel::GetCard("dup")->description, "First dup.");
    EXPECT_EQ(CardModel::GetCard("g1")->leftChoices.at(Modifiers::money).parameter, "1");

    EXPECT_EQ(Names(CardModel::GetCardsByDeckId("start")), (std::vector<std::string>{"g1", "g2"}));
    // The place of dup, between m1_t1 and m1_win, is that of the second dup in the full list. A
    // record hidden from the lookup by id can thus still be reached through its deck.
    EXPECT_EQ(Names(CardModel::GetCardsByDeckId("m1")), (std::vector<std::string>{"m1_01", "m1_t1", "dup", "m1_win"}));
    EXPECT_TRUE(CardModel::GetCardsByDeckId("no_deck").empty());

    // The counts add up: 2 missions for k1 and 1 for k2 make the 3 that the call without an
    // argument returns. An unknown kingdom counts 0 and is no error.
    EXPECT_EQ(CardModel::GetCountMissionByKingdomId("k1"), 2);
    EXPECT_EQ(CardModel::GetCountMissionByKingdomId("k9"), 0);
    ASSERT_EQ(CardModel::GetMissions("k2").size(), 1u);
    EXPECT_EQ(CardModel::GetMissions("k2")[0]->name, "m3");
    EXPECT_EQ(CardModel::GetMissions().size(), 3u);

    EXPECT_EQ(CardModel::GetKingdomById("k2").Access, 4);
    // A null emblem is an accepted state, so code that draws a kingdom has to check for it.
    EXPECT_NE(CardModel::GetKingdomById("k1").emblem, nullptr);
    EXPECT_EQ(CardModel::GetKingdomById("k2").emblem, nullptr);
    // This lookup returns a reference and has no null to give, so a miss throws, unlike GetCard.
    EXPECT_THROW(CardModel::GetKingdomById("K1"), ContentError);
}

TEST_F(CardModelTest, CardTranslationKeepsRecordsAndLogsUnknownIds) {
    // Taken before the translation, so the checks below show that the record is edited in place
    // and that pointers held elsewhere see the new texts.
    Card* g1 = CardModel::GetCard("g1");
    engine::Log::Capture log;
    // The rows also say win in cardType, which differs from the type of g1. A translation that
    // copied more than the texts would be caught by that.
    const std::string translation =
        "id,description,leftChoicesDescription,rightChoicesDescription,characterName,missionTitle,cardType\n"
        "ghost,Boo,A,B,C,D,win\n"
        "g1,\"Gold, lord?\",Grab,Go,Goblin EN,,win\n"
        "dup,Dup EN,A,B,C,,win\n";
    CardModel::SetCardsTranslation(translation);
    // Applying the same table again must give the same texts. It also doubles the log: ghost is
    // reported once for each call, which makes the 2 entries counted below.
    CardModel::SetCardsTranslation(translation);

    EXPECT_EQ(CardModel::GetCard("g1"), g1);
    EXPECT_EQ(g1->description, "Gold, lord?");
    EXPECT_EQ(g1->leftChoicesDescription, "Grab");
    EXPECT_EQ(g1->characterName, "Goblin EN");
    EXPECT_EQ(g1->cardType, CardTypes::general);  // structure untouched
    EXPECT_EQ(g1->leftChoices.size(), 1u);
    EXPECT_EQ(model->Cards()[2]->description, "Dup EN");  // the first of two equal ids
    EXPECT_EQ(model->Cards()[5]->description, "Second dup.");
    // A card with no row in the translation keeps its base text.
    EXPECT_EQ(CardModel::GetCard("g2")->description, "A potion.");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Can't find translation for id ghost"));
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 2u);
}

TEST_F(CardModelTest, TranslationRowWithoutATextColumnStopsThere) {
    // The k2 line ends before its second cell, so that row has no kingdomName at all, which
    // differs from having an empty one.
    const std::string translation = "kingdomKey,kingdomName\nk1,Vale EN\nk2\nk3,Nowhere\n";
    try {
        CardModel::SetKingdomsTranslation(translation);
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(), R"(Can't find field kingdomName in object {"kingdomKey":"k2"})");
    }
    // Rows are applied one by one with no rollback: k1 keeps its new name although the call threw
    // at k2.
    EXPECT_EQ(CardModel::GetKingdomById("k1").name, "Vale EN");
    EXPECT_EQ(CardModel::GetKingdomById("k2").name, "Gold Spur");
}

TEST_F(CardModelTest, OtherTranslations) {
    Kingdom& k2 = CardModel::GetKingdomById("k2");
    // The table carries an Access of 99, but the kingdom must stay at 4, since a translation may
    // change texts and not rules.
    CardModel::SetKingdomsTranslation("kingdomKey,kingdomName,Access\nk2,Gold Spur EN,99\n");
    EXPECT_EQ(&CardModel::GetKingdomById("k2"), &k2);
    EXPECT_EQ(k2.name, "Gold Spur EN");
    EXPECT_EQ(k2.Access, 4);

    // The names cross over here: the missionName column holds the key that finds the mission,
    // while the caption column fills the field missionName.
    CardModel::SetMissionsTranslation("missionName,caption,Description\nm2,Army EN,\"Build it, EN.\"\n");
    EXPECT_EQ(CardModel::GetMissions()[1]->missionName, "Army EN");
    EXPECT_EQ(CardModel::GetMissions()[1]->description, "Build it, EN.");
    EXPECT_EQ(CardModel::GetMissions()[0]->missionName, "First day");

    CardModel::SetCharactersTranslation("id,Name,ShortDescription,minion\nwitch,Hexe,Braut.,true\n");
    EXPECT_EQ(CardModel::GetCharacters()[1]->name, "Hexe");
    EXPECT_FALSE(CardModel::GetCharacters()[1]->isMinion);
}

TEST_F(CardModelTest, AContentErrorLeavesTheCacheEmpty) {
    // The row has a key but none of the other kingdom columns, so parsing it throws.
    model->contentSource = ContentSource::FromTexts("", "", "", "", "kingdomKey\nk1", "");
    EXPECT_THROW(model->Kingdoms(), ContentError);
    // The second throw shows that the failed read was not remembered as an empty list. The table
    // is parsed again, and with a good source the same call succeeds.
    EXPECT_THROW(model->Kingdoms(), ContentError);
    model->contentSource = ContentSource::FromAssets();
    EXPECT_EQ(model->Kingdoms().size(), 2u);
}

TEST_F(CardModelTest, MissingShippedTableIsAnError) {
    // Moving the root after SetUp works because the tables are opened on the first read, not when
    // the component is added.
    engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/tests/content/fixtures");
    try {
        model->Cards();
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(), "Can't find content table Content/Tables/cards_content");
    }
}

TEST_F(CardModelTest, ASecondCatalogRemovesItself) {
    EXPECT_EQ(CardModel::Instance(), model);
    // Fetched before the copy is made, so the last check shows that the first catalog kept its
    // loaded records.
    Card* g1 = CardModel::GetCard("g1");
    auto& copyObject = engine::CreateObject("CardModel");
    copyObject.AddComponent<CardModel>();
    // The checks come after one frame, so the removal need only be done by then.
    engine.Frame();
    EXPECT_EQ(engine.FindObjectsOfType<CardModel>().size(), 1u);
    EXPECT_EQ(CardModel::Instance(), model);
    EXPECT_EQ(CardModel::GetCard("g1"), g1);
}

TEST_F(CardModelTest, AdvertisementCardIdsComeFromTheSettings) {
    EXPECT_EQ(CardModel::AdResqueTutorialCardId(), "ad_lose_tutorial");
    EXPECT_EQ(CardModel::AdRewardTutorialCardId(), "ad_reward_tutorial");
    std::set<std::string> seen;
    // If the picks are equally likely, 200 draws miss one of three ids with a chance of about 3 *
    // (2/3)^200, below 1e-34, so the set can be compared exactly.
    for (int i = 0; i < 200; ++i) seen.insert(CardModel::AdRewardCardId());
    EXPECT_EQ(seen, (std::set<std::string>{"ad_reward_1", "ad_reward_2", "ad_reward_3"}));
    seen.clear();
    for (int i = 0; i < 200; ++i) seen.insert(CardModel::AdResqueCardId());
    EXPECT_EQ(seen, (std::set<std::string>{"ad_lose_1", "ad_lose_2"}));

    model->adRewardCardIds.clear();
    // With no ids to pick from the call reports an error instead of returning an empty id.
    EXPECT_THROW(CardModel::AdRewardCardId(), ContentError);
}

TEST(GameConfig, SectionsAndErrors) {
    GameConfig::LoadText(R"({"A": {"n": 3, "s": "x"}, "B": [1, 2]})", "test.json");
    EXPECT_EQ(GameConfig::Section("A")["n"], 3);
    EXPECT_TRUE(GameConfig::Section("B").is_array());
    // A missing section reads as an empty object, which is why asking for a missing setting can
    // fall back to its default.
    EXPECT_TRUE(GameConfig::Section("C").is_object());
    EXPECT_TRUE(GameConfig::Section("C").empty());
    EXPECT_EQ(GameConfig::Value<int>("A", "missing", 7), 7);
    try {
        // The default stands in for a missing key only. A value of the wrong type is an error, not
        // a silent 0.
        GameConfig::Value<int>("A", "s", 0);
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("Invalid setting A.s in test.json"), std::string::npos)
            << error.what();
    }
    try {
        GameConfig::LoadText("{\"A\": ", "broken.json");
        FAIL() << "no error";
    } catch (const ContentError& error) {
        // A search that must match at position 0 is a test for a prefix. The rest of the message
        // comes after it and is not pinned.
        EXPECT_EQ(std::string(error.what()).rfind("Invalid JSON in broken.json: ", 0), 0u) << error.what();
    }
    try {
        // The brackets are balanced, so it is the depth of 100000 that has to be refused. A parser
        // that recursed once per level could exhaust the stack here.
        GameConfig::LoadText(R"({"A":)" + std::string(100000, '[') + std::string(100000, ']') + "}", "deep.json");
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Invalid JSON in deep.json: ", 0), 0u) << error.what();
    }
    GameConfig::Reset();
}

// A number the setting's type can't hold is reported, never wrapped or left undefined.
TEST(GameConfig, NumbersOutOfTheTypesRangeAreErrors) {
    // The value of neg is below the int minimum but fits 64 bits. The value of huge is 2^64 - 1,
    // which a plain cast to a signed type would turn into -1, a believable int. The value of big
    // fits neither type.
    GameConfig::LoadText(R"({"A": {"big": 1.7e40, "neg": -3000000000, "huge": 18446744073709551615,
                               "edge": 2147483647, "whole": 12.0, "low": -2147483648.5}})",
                         "test.json");
    EXPECT_EQ(GameConfig::Value<int>("A", "edge", 0), 2147483647);
    EXPECT_EQ(GameConfig::Value<int>("A", "whole", 0), 12);
    EXPECT_EQ(GameConfig::Value<int>("A", "low", 0), -2147483648);  // truncated toward zero, as before
    // The same setting that fails as an int is fine here, because the limit is that of the type
    // asked for.
    EXPECT_EQ(GameConfig::Value<std::int64_t>("A", "neg", 0), -3000000000);
    for (const char* key : {"big", "neg", "huge"}) {
        SCOPED_TRACE(key);
        try {
            GameConfig::Value<int>("A", key, 0);
            FAIL() << "no error";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what())
                          .find(std::string("Invalid setting A.") + key + " in test.json: the number is out of range"),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_THROW(GameConfig::Value<std::int64_t>("A", "big", 0), ContentError);
    GameConfig::Reset();
}

// A development reload: new records for every list, the old ones kept unchanged
// until released; a broken table changes nothing.
TEST_F(CardModelTest, ReloadReplacesTheListsAndKeepsTheOldRecordsUntilReleased) {
    Card* old = CardModel::GetCard("g1");
    Mission* oldMission = CardModel::GetMissions().front();
    ASSERT_NE(old, nullptr);
    // Marks the loaded record by hand, so that old and newly read texts can be told apart below.
    old->description = "Translated";

    ContentSource broken = ContentSource::FromAssets();
    // Only the missions table is bad, yet the check that follows is on a card: one bad table must
    // hold back the good ones too.
    broken.missionsCsv = std::make_shared<engine::TextAsset>(engine::TextAsset{"missions", "missionName\nm9\n"});
    EXPECT_THROW(model->ReloadContent(broken), std::exception);
    EXPECT_EQ(CardModel::GetCard("g1"), old) << "a failed reload keeps the catalog";
    EXPECT_EQ(model->RetiredCount(), 0u);

    model->ReloadContent(ContentSource::FromAssets());
    Card* fresh = CardModel::GetCard("g1");
    ASSERT_NE(fresh, nullptr);
    // The old record is still alive, so its address can't have been reused and the comparison is
    // meaningful.
    EXPECT_NE(fresh, old);
    EXPECT_NE(fresh->description, "Translated") << "the base texts again";
    EXPECT_EQ(old->description, "Translated") << "the old record is still alive";
    EXPECT_EQ(oldMission->name, "m1");
    EXPECT_NE(CardModel::GetMissions().front(), oldMission);
    EXPECT_EQ(Names(CardModel::GetCardsByDeckId("start")), (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(CardModel::GetCardsByDeckId("start").front(), fresh) << "the index follows the new cards";
    EXPECT_EQ(model->RetiredCount(), 1u);
    // After this call the pointers old and oldMission must no longer be read.
    model->ReleaseRetired();
    EXPECT_EQ(model->RetiredCount(), 0u);
}

}  // namespace
}  // namespace velmora
