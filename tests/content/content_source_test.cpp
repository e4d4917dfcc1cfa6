/*
 * Checks how one row of table text becomes a card, mission, kingdom or character, and how whole
 * tables become lists. Small helpers build a line, read it into a row and hand it to the matching
 * generator, and ErrorOf turns a thrown error into text that can be compared. The exact messages
 * matter, since they show the row and so lead an editor of the tables to the bad cell. The last
 * test puts the steps together and follows card tables through to the finished list.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/ContentError.h"
#include "content/ContentSource.h"
#include "engine/Assets.h"

namespace velmora {
namespace {

// CardLine fills these columns by position, so the order here and the order there have to change
// together. There are 9 fixed columns, 18 effect columns in left and right pairs, and 2 parameter
// columns, 29 in all.
const std::string kCardHeader =
    "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,leftChoicesDescription,"
    "rightChoicesDescription,leftMission,rightMission,leftRedirect,rightRedirect,leftRemoteRedirect,"
    "rightRemoteRedirect,leftMoney,rightMoney,leftFear,rightFear,leftMagic,rightMagic,leftMight,rightMight,"
    "leftRemoveSelf,rightRemoveSelf,leftAddBooster,rightAddBooster,leftParameters,rightParameters";

// A card line: the fixed columns, then the 18 effect cells and the two parameter cells.
std::string CardLine(const std::string& id, const std::vector<std::string>& effects, const std::string& leftParameters,
                     const std::string& rightParameters) {
    // The description is quoted because it contains a comma. Without the quotes each later cell
    // would move one column to the right.
    std::string line = id + ",general,goblin,deck1,Goblin,Title,\"Text, with comma\",Yes,No";
    // A shorter list is padded with empty cells, so a test names effects only up to the last one
    // it needs. The parameters are added as given, so a caller has to quote a value that contains
    // a comma.
    for (std::size_t i = 0; i < 18; ++i) line += "," + (i < effects.size() ? effects[i] : "");
    return line + "," + leftParameters + "," + rightParameters;
}

// The call at(0) throws when the line gives no row, as happens when its first cell is empty and
// unquoted.
Card ParseCard(const std::string& header, const std::string& line) {
    return ContentSource::GenerateCardByCSV(CSVReader::Read(header + "\n" + line).at(0));
}

using Effects = std::vector<std::pair<Modifiers, std::string>>;
// Flattens the map in its own order, so that a comparison also checks the order of the effects. On
// the way it checks that the modifier stored in each choice equals the key it is filed under.
Effects EffectsOf(const ChoiceMap& choices) {
    Effects out;
    for (const auto& [modifier, choice] : choices) {
        EXPECT_EQ(choice.modifier, modifier);
        out.emplace_back(modifier, choice.parameter);
    }
    return out;
}

// Gives a fixed text when nothing is thrown, so a missing error shows up as a plain mismatch. An
// exception that isn't a ContentError passes through and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ContentError& error) {
        return error.what();
    }
    return "no error";
}

TEST(CardParsing, FieldsAndTexts) {
    Card card = ParseCard(kCardHeader, CardLine("c1", {}, "", ""));
    EXPECT_EQ(card.name, "c1");
    EXPECT_EQ(card.cardType, CardTypes::general);
    EXPECT_EQ(card.character, Characters::goblin);
    EXPECT_EQ(card.deckId, "deck1");
    EXPECT_EQ(card.description, "Text, with comma");
    EXPECT_EQ(card.leftChoicesDescription, "Yes");
    EXPECT_EQ(card.rightChoicesDescription, "No");
    EXPECT_EQ(card.characterName, "Goblin");
    EXPECT_EQ(card.missionTitle, "Title");
    // No column sets this value, so it is what a card has by default.
    EXPECT_EQ(card.percentAppearing, 100);
    // The effect columns are present but their cells are empty, and an empty cell adds no choice.
    EXPECT_TRUE(card.leftChoices.empty());
    EXPECT_TRUE(card.rightChoices.empty());
}

TEST(CardParsing, EffectsComeInSettingsOrderThenCommands) {
    // Cells in header order: mission, redirect, remoteRedirect, money, fear, magic, might, removeSelf, addBooster
    // (left, right) pairs.
    Card card = ParseCard(
        kCardHeader,
        CardLine("c1", {"10", "", "t2", "", "", "t3", "+1", "-2", "", "", "", "", "", "5", "yes", "", "MagicStone", ""},
                 "\"show_reward_ad, finish_loosing\"", "show_loosing_ad"));
    // The cell +1 comes out as 1 because it is read as a number first and turned back into text.
    // The two commands follow the column effects in the order they were written, and the space
    // after the comma between them is dropped.
    EXPECT_EQ(EffectsOf(card.leftChoices), (Effects{{Modifiers::mission, "10"},
                                                    {Modifiers::redirect, "t2"},
                                                    {Modifiers::money, "1"},
                                                    {Modifiers::removeSelf, "yes"},
                                                    {Modifiers::addBooster, "MagicStone"},
                                                    {Modifiers::showRewardAd, ""},
                                                    {Modifiers::finishLoosing, ""}}));
    // The right side takes the second cell of each pair: t3 from remoteRedirect, -2 from money and
    // 5 from might. Neither side picks up an effect of the other.
    EXPECT_EQ(EffectsOf(card.rightChoices), (Effects{{Modifiers::remoteRedirect, "t3"},
                                                     {Modifiers::money, "-2"},
                                                     {Modifiers::might, "5"},
                                                     {Modifiers::showLoosingAd, ""}}));
}

TEST(CardParsing, RepeatedCommandKeepsItsPlace) {
    ChoiceMap choices;
    // The repeated finish_loosing neither fails nor moves to the end: it stays first, and the map
    // holds two entries. The order is that of insertion, since the test above has the same two
    // commands the other way round.
    ContentSource::CheckParameters(choices, "finish_loosing,show_reward_ad,finish_loosing");
    EXPECT_EQ(EffectsOf(choices), (Effects{{Modifiers::finishLoosing, ""}, {Modifiers::showRewardAd, ""}}));
}

// A table may leave out the effect columns altogether, and the card then has just the effects its
// commands give. The two parameter columns are still needed, as the first error case below shows.
TEST(CardParsing, WithoutEffectColumns) {
    Card card = ParseCard(
        "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,"
        "leftChoicesDescription,rightChoicesDescription,leftParameters,rightParameters",
        "c1,win,ending,d,,,Bye,A,B,,finish_loosing");
    EXPECT_TRUE(card.leftChoices.empty());
    EXPECT_EQ(EffectsOf(card.rightChoices), (Effects{{Modifiers::finishLoosing, ""}}));
}

TEST(CardParsing, Errors) {
    const std::string noParameters =
        "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,"
        "leftChoicesDescription,rightChoicesDescription";
    // The actions run while this array is being built, and the loop after it only compares texts.
    // A trailing comma leaves an empty command, which is refused, although a wholly empty cell is
    // accepted. A number is read as text here and refused like any unknown word.
    const std::pair<std::string, std::string> cases[] = {
        {ErrorOf([&] { ParseCard(noParameters, "c1,general,goblin,d,,,T,A,B"); }),
         "The given key 'leftParameters' was not present in the dictionary."},
        {ErrorOf([&] { ParseCard(kCardHeader, CardLine("c1", {}, "\"finish_loosing,\"", "")); }), "Unknown command: "},
        {ErrorOf([&] { ParseCard(kCardHeader, CardLine("c1", {}, "Finish_loosing", "")); }),
         "Unknown command: Finish_loosing"},
        {ErrorOf([&] { ParseCard(kCardHeader, CardLine("c1", {}, "", "5")); }), "Unknown command: 5"},
        {ErrorOf([&] { ParseCard("cardType,characterPortraitType,pack", "general,goblin,d"); }),
         "The given key 'id' was not present in the dictionary."},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);

    // Enum names are matched with case, so General is not general. The row also lacks pack and
    // description, but the enum is what gets reported.
    std::string enumError = ErrorOf([&] { ParseCard("id,cardType,characterPortraitType", "c1,General,goblin"); });
    EXPECT_EQ(
        enumError,
        R"(Can't parse enum CardTypes value of key cardType in object {"id":"c1","cardType":"General","characterPortraitType":"goblin"})");
    // The columns characterName and missionTitle are absent too. A message names one field, so
    // this also pins which missing field is met first.
    EXPECT_EQ(
        ErrorOf([&] { ParseCard("id,cardType,characterPortraitType,pack", "c1,general,goblin,d"); }),
        R"(Can't find field description in object {"id":"c1","cardType":"general","characterPortraitType":"goblin","pack":"d"})");
}

TEST(MissionParsing, ColumnsAndCharacterKeys) {
    const std::string header =
        "missionName,missionDeckID,BonusDeckID,Access,MinRangeRedirect,MaxRangeRedirect,kingdom,Characters,type,"
        "caption,Description";
    // The character keys share one cell, so the list has to be quoted to survive the split into
    // columns.
    Mission mission = ContentSource::GenerateMissionByCsv(
        CSVReader::Read(header + "\nm1,m1deck,m1bonus,3,1,4,k1,\"goblin,witch\",battle,Caption,\"Long, text\"").at(0));
    EXPECT_EQ(mission.name, "m1");
    EXPECT_EQ(mission.missionDeckId, "m1deck");
    EXPECT_EQ(mission.bonusDeckId, "m1bonus");
    EXPECT_EQ(mission.access, 3);
    EXPECT_EQ(mission.minRangeRedirect, 1);
    EXPECT_EQ(mission.maxRangeRedirect, 4);
    EXPECT_EQ(mission.kingdomId, "k1");
    EXPECT_EQ(mission.characters, (std::vector<std::string>{"goblin", "witch"}));
    EXPECT_EQ(mission.type, "battle");
    // The field missionName is filled from the caption column, while the missionName column gives
    // the key in name.
    EXPECT_EQ(mission.missionName, "Caption");
    EXPECT_EQ(mission.description, "Long, text");

    // The list is cut at each comma and nothing is trimmed or dropped. An empty text gives one
    // empty key, and "a, b," gives three keys, the second with its leading space. The command list
    // of a card differs, as it ignores such spaces.
    EXPECT_EQ(ContentSource::GetCharacters(""), (std::vector<std::string>{""}));
    EXPECT_EQ(ContentSource::GetCharacters("a, b,"), (std::vector<std::string>{"a", " b", ""}));
    EXPECT_THROW(ContentSource::GenerateMissionByCsv(CSVReader::Read(header + "\nm1,d,b,x,1,4,k,c,t,C,D").at(0)),
                 FormatError);
}

TEST(KingdomAndCharacterParsing, ColumnsAndErrors) {
    Kingdom kingdom = ContentSource::GenerateKingdomByCSV(
        CSVReader::Read("kingdomKey,kingdomIcon,Access,kingdomBackground,kingdomName\nk1,nothing_here,4,k1_bg,Vale")
            .at(0));
    EXPECT_EQ(kingdom.id, "k1");
    EXPECT_EQ(kingdom.Access, 4);
    EXPECT_EQ(kingdom.backgroundPath, "k1_bg");
    EXPECT_EQ(kingdom.name, "Vale");
    // The icon name nothing_here finds no picture, and that leaves the emblem null instead of
    // failing the row.
    EXPECT_EQ(kingdom.emblem, nullptr);

    const std::string header = "id,minion,Name,ShortDescription";
    Character character =
        ContentSource::GenerateCharactersByCsv(CSVReader::Read(header + "\ngoblin,TRUE,Grib,Small").at(0));
    EXPECT_EQ(character.id, "goblin");
    EXPECT_TRUE(character.isMinion);
    // The id serves twice, as the key and as the name of the enum value, so a character needs an
    // enum entry before it can be added to the table.
    EXPECT_EQ(character.characterType, Characters::goblin);
    EXPECT_EQ(character.name, "Grib");
    EXPECT_EQ(character.description, "Small");
    EXPECT_EQ(
        ErrorOf([&] { ContentSource::GenerateCharactersByCsv(CSVReader::Read(header + "\nogre,0,O,S").at(0)); }),
        R"(Can't parse enum Characters value of key id in object {"id":"ogre","minion":0,"Name":"O","ShortDescription":"S"})");
    // The word maybe is neither a number nor true or false, so the flag can't be read.
    EXPECT_THROW(ContentSource::GenerateCharactersByCsv(CSVReader::Read(header + "\ncat,maybe,C,S").at(0)),
                 FormatError);
}

TEST(ContentSource, CardsComeInTableOrderAndABadRowFailsTheList) {
    // Builds a card table from ids separated by single spaces. For "a1 a2" the first round takes
    // positions 0 to 2 and continues at 3, the second finds no space and takes the rest up to 5,
    // and start becomes 6, which ends the loop. The closing line break adds no row.
    auto table = [](const std::string& ids) {
        std::string text = kCardHeader;
        std::size_t start = 0;
        while (start < ids.size()) {
            std::size_t end = ids.find(' ', start);
            if (end == std::string::npos) end = ids.size();
            text += "\n" + CardLine(ids.substr(start, end - start), {}, "", "");
            start = end + 1;
        }
        return text + "\n";
    };
    // Both kinds of empty table are used: missions get an empty text and characters get a header
    // without rows. Each must give an empty list and no error.
    ContentSource source = ContentSource::FromTexts(table("a1 a2"), table("p1"), table("ad1 ad2"), "", "",
                                                    "id,minion,Name,ShortDescription");
    std::vector<std::string> names;
    for (const auto& card : source.Cards()) names.push_back(card->name);
    // The order is fixed by the table first and the row second: content, then plot, then
    // advertisement cards.
    EXPECT_EQ(names, (std::vector<std::string>{"a1", "a2", "p1", "ad1", "ad2"}));
    EXPECT_TRUE(source.Missions().empty());
    EXPECT_TRUE(source.Characters().empty());

    // The new plot table has a good row p1 and then a bad row p2. It is built through the first
    // slot of FromTexts and moved over, which leaves the other tables of the source as they were.
    source.cardsPlotCsv =
        ContentSource::FromTexts(table("p1") + CardLine("p2", {}, "oops", ""), "", "", "", "", "").cardsContentCsv;
    // No partial list comes back, even though the rows before p2 are good. The source had already
    // listed its cards once, so this also shows that it reads its tables anew on each call.
    EXPECT_EQ(ErrorOf([&] { source.Cards(); }), "Unknown command: oops");
}

}  // namespace
}  // namespace velmora
