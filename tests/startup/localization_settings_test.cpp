/*
 * Checks how a preferred language is chosen from fallback pairs, available data sets and a
 * default, how a translation overrides card texts, and how interface terms are read from CSV. The
 * choosing tests set the device language on Application, then ask a component built by Settings().
 * The translation tests start from a small Russian catalog, and WithEnglish() supplies the one set
 * laid over it. The current language and the terms are static state of Localization, so each test
 * that depends on them sets them itself or through its fixture.
 */
#include <gtest/gtest.h>

#include "content/CardModel.h"
#include "content/ContentSource.h"
#include "content/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "startup/InterfaceTerms.h"
#include "startup/LocalizationSettings.h"

namespace velmora {
namespace {

using engine::SystemLanguage;
using L = SystemLanguage;

// Call it while an engine::Engine is alive, since the object is made through the free
// CreateObject. The sets carry a language and no tables, which is enough for choosing a language;
// WithEnglish() passes no sets and adds a filled one. Nothing here checks that defaultLanguage is
// among the sets, and the error test relies on that.
LocalizationSettings& Settings(std::vector<LanguageFallbackPair> pairs, L defaultLanguage, std::vector<L> sets) {
    auto& s = engine::CreateObject("Localization").AddComponent<LocalizationSettings>();
    s.languageFallbackPairs = std::move(pairs);
    s.defaultLanguage = defaultLanguage;
    for (L language : sets) {
        LocalizationSet set;
        set.language = language;
        s.dataSets.items.push_back(std::move(set));
    }
    return s;
}

TEST(LocalizationSettings, PreferredLanguage) {
    engine::Engine engine;
    struct Case {
        const char* what;
        L device;
        std::vector<LanguageFallbackPair> pairs;
        L defaultLanguage;
        L expected;
    };
    // All cases share these two sets, so German, Ukrainian and Belarusian count as unavailable.
    const std::vector<L> shipped{L::Russian, L::English};
    // Each default is picked so that a wrong rule gives another answer. In the last case Ukrainian
    // maps to Belarusian, which has no set, so the default English is expected; following the
    // second pair as well would give Russian.
    const Case cases[] = {
        {"a pair maps the device language", L::Ukrainian, {{L::Ukrainian, L::Russian}}, L::English, L::Russian},
        {"no pair, not available: the default", L::German, {{L::Ukrainian, L::Russian}}, L::English, L::English},
        {"available as it is", L::Russian, {}, L::English, L::Russian},
        {"the first of two pairs decides",
         L::Belarusian,
         {{L::Belarusian, L::English}, {L::Belarusian, L::Russian}},
         L::Russian,
         L::English},
        {"a pair to an unavailable language falls to the default, not the device",
         L::English,
         {{L::English, L::German}},
         L::Russian,
         L::Russian},
        {"a pair's target is not mapped again",
         L::Ukrainian,
         {{L::Ukrainian, L::Belarusian}, {L::Belarusian, L::Russian}},
         L::English,
         L::English},
    };
    for (const Case& c : cases) {
        engine::Application::SetSystemLanguage(c.device);
        EXPECT_EQ(Settings(c.pairs, c.defaultLanguage, shipped).GetPreferredLanguage(), c.expected) << c.what;
    }
}

TEST(LocalizationSettings, NoAvailableLanguageIsAnError) {
    engine::Engine engine;
    engine::Application::SetSystemLanguage(L::German);
    try {
        // Both ways out are closed: German has neither a pair nor a set, and the default French is
        // not in the one set given, Russian.
        Settings({}, L::French, {L::Russian}).GetPreferredLanguage();
        FAIL() << "expected an error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Default language isn't listed in available languages!");
    }
}

class TranslationTest : public ::testing::Test {
protected:
    static std::shared_ptr<engine::TextAsset> Asset(std::string text) {
        return std::make_shared<engine::TextAsset>(engine::TextAsset{"test", std::move(text)});
    }
    // Rows need nine fields in this order. "a,,,,Goblin,,Hello,Yes,No" fills id, characterName,
    // description and the two answers, and leaves the other four blank.
    static std::string Cards(const std::string& rows) {
        return "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,"
               "leftChoicesDescription,rightChoicesDescription\n" +
               rows;
    }

    void SetUp() override {
        GameConfig::LoadText("{}");
        auto& model = engine.CreateObject("Catalog").AddComponent<CardModel>();
        const std::string base =
            "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,"
            "leftChoicesDescription,rightChoicesDescription,leftParameters,rightParameters\n"
            "a,general,goblin,start,Гоблин,,Привет,Да,Нет,,\n"
            "b,general,goblin,start,Гоблин,,Пока,Да,Нет,,\n";
        model.contentSource = ContentSource::FromTexts(base, "", "", "", "", "");
        // A known starting language lets the tests tell a switch to English from no switch at all.
        engine::Localization::SetCurrentLanguage("Russian");
    }
    void TearDown() override { GameConfig::Reset(); }

    LocalizationSettings& WithEnglish(std::string cards) {
        LocalizationSettings& s = Settings({}, L::English, {});
        LocalizationSet set;
        set.language = L::English;
        set.contentCards = Asset(std::move(cards));
        set.plotCards = Asset("");
        set.advertisingCards = Asset("");
        set.kingdoms = Asset("");
        set.missions = Asset("");
        set.characters = Asset("");
        set.missionsNotifications = Asset("");
        set.generalNotifications = Asset("");
        s.dataSets.items.push_back(std::move(set));
        return s;
    }

    // As a member it exists before SetUp() runs and until after TearDown(), so Settings() finds a
    // live engine in each test body.
    engine::Engine engine;
};

TEST_F(TranslationTest, OnlyTheTranslatedCardsChange) {
    // The table has a row for "a" and none for "b", so "b" must keep its Russian base text while
    // the language still becomes English.
    WithEnglish(Cards("a,,,,Goblin,,Hello,Yes,No\n")).SetTranslation(L::English);
    EXPECT_EQ(CardModel::GetCard("a")->description, "Hello");
    EXPECT_EQ(CardModel::GetCard("b")->description, "Пока");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "English");
}

TEST_F(TranslationTest, AMissingDataSetIsLoggedAndChangesNothing) {
    // The capture has to exist before the call whose message it checks. A missing set is reported
    // through the log and not thrown.
    engine::Log::Capture log;
    WithEnglish(Cards("a,,,,Goblin,,Hello,Yes,No\n")).SetTranslation(L::German);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "dataSet for language German isn't found"));
    EXPECT_EQ(CardModel::GetCard("a")->description, "Привет");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Russian");
}

TEST_F(TranslationTest, AFailingStepStopsBeforeTheInterfaceLanguage) {
    auto& broken = WithEnglish("id,description\na,Hello\n");  // no answer columns
    EXPECT_THROW(broken.SetTranslation(L::English), std::exception);
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Russian");
}

// The terms are the program's own; a start-up later in this test program loads the shipped ones.
class InterfaceTerms : public ::testing::Test {
protected:
    ~InterfaceTerms() override { engine::Localization::SetTerms({}); }
};

TEST_F(InterfaceTerms, TermsAreReadPerLanguageColumn) {
    // The result counts terms, not lines: three lines with the header make 2. The quoted cell
    // keeps its comma, and the last row leaves its Russian cell blank for the fallback checked
    // below.
    EXPECT_EQ(LoadInterfaceTerms("Term,English,Russian\nbutton_start,Start,Начать\ncommon_mission,\"Mission, one\",\n"),
              2u);
    engine::Localization::SetCurrentLanguage("Russian");
    EXPECT_EQ(engine::Localization::Translate("button_start"), "Начать");
    EXPECT_EQ(engine::Localization::Translate("common_mission"), "common_mission") << "empty text: the term";
    engine::Localization::SetCurrentLanguage("English");
    EXPECT_EQ(engine::Localization::Translate("common_mission"), "Mission, one");
    EXPECT_EQ(engine::Localization::Translate("missing_term"), "missing_term");
}

// Spreadsheet programs save CSV with a byte-order mark; it is no part of the
// first column's name.
TEST_F(InterfaceTerms, AByteOrderMarkIsSkipped) {
    // The hex escape ends at "T" because that is no hex digit; a column name starting with A to F
    // would be swallowed into the escape.
    EXPECT_EQ(LoadInterfaceTerms("\xEF\xBB\xBFTerm,English\nbutton_start,Start\n"), 1u);
    engine::Localization::SetCurrentLanguage("English");
    EXPECT_EQ(engine::Localization::Translate("button_start"), "Start");
}

}  // namespace
}  // namespace velmora
