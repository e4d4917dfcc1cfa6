// The content check's warnings about how the content plays: the good check
// fixture (one mission, k1m0p) with a few of its rows rewritten, against the
// problems the base tables then have. Cards and missions a case adds have no
// translations; those problems belong to the translation check and are left out.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/check/Check.h"
#include "support/CardTableText.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Copied afresh for each case; the rows are put into the copy, so the fixture itself stays
// unchanged.
const fs::path Good = fs::path(VELMORA_SOURCE_DIR) / "tests/tools/fixtures/check/good";

constexpr const char* Plot = "Content/Tables/cards_plot.csv";
constexpr const char* General = "Content/Tables/cards_content.csv";
constexpr const char* Missions = "Content/Tables/missions.csv";
constexpr const char* Characters = "Content/Tables/characters.csv";

// A card table line: the effects given, a short text for the rest.
std::string Card(const std::string& id, const std::string& type, const std::string& character, const std::string& deck,
                 velmora::testing::CardCells cells) {
    // insert leaves keys that are already there, so a cell passed by the caller wins over the text
    // given here.
    cells.insert({{"id", id},
                  {"cardType", type},
                  {"characterPortraitType", character},
                  {"pack", deck},
                  {"characterName", "Кто-то"},
                  {"description", "Текст."},
                  {"leftChoicesDescription", "Да"},
                  {"rightChoicesDescription", "Нет"}});
    std::string line = velmora::testing::CardTableLine(cells);
    line.pop_back();  // PutRow ends the line
    return line;
}

// The row built here replaces the whole fixture row, so a redirect the fixture had is gone unless
// effects names it again. emplace keeps a value already in effects, which lets a case override the
// default score of 100.
std::string Plot01(const std::map<std::string, std::string>& effects) {
    auto all = effects;
    all.emplace("leftMission", "100");
    all.emplace("rightMission", "100");
    return Card("k1m0p_01", "mission", "castle", "k1m0p", all);
}

// The left answer leads to the trigger card k1m0p_t01 unless the case gives its own leftRedirect;
// the right answer has no default effect.
std::string Plot02(const std::map<std::string, std::string>& effects) {
    auto all = effects;
    all.emplace("leftMission", "100");
    all.emplace("leftRedirect", "k1m0p_t01");
    return Card("k1m0p_02", "mission", "castle", "k1m0p", all);
}

// The left defaults of the three plot cards add up to 100 + 100 + 800 = 1000, the amount k1m1p_01
// below gives in one answer.
std::string PlotT01(const std::map<std::string, std::string>& effects) {
    auto all = effects;
    all.emplace("leftMission", "800");
    return Card("k1m0p_t01", "trigger", "castle", "k1m0p", all);
}

// A second mission, fair on every count, whose bonus deck holds this many
// general cards of the goblin.
std::vector<std::pair<std::string, std::string>> SecondMission(int goblinCards) {
    // The left answer wins and pays 1 money, so it is not a free win; the right one leads to the
    // failure card. This adds one left win and one right failure to the counts over both missions.
    std::vector<std::pair<std::string, std::string>> rows{
        {Missions, "k1m1p,k1m1p,k1m1b,1,1,2,k1,goblin,battle,Второй день,Гоблин считает."},
        {Plot, Card("k1m1p_01", "mission", "goblin", "k1m1p",
                    {{"leftMission", "1000"},
                     {"leftMoney", "-1"},
                     {"leftRedirect", "k1m1p_win"},
                     {"rightRemoteRedirect", "k1m1p_fail"}})},
        {Plot, Card("k1m1p_win", "win", "goblin", "k1m1p", {})},
        {Plot, Card("k1m1p_fail", "failure", "goblin", "k1m1p", {})},
    };
    // Left gains 1 money and loses 1 fear while right changes nothing, so left is better in money
    // and right in fear. Neither side is ahead and the cards bring no trade warning of their own.
    for (int i = 0; i < goblinCards; ++i) {
        rows.emplace_back(General, Card("k1m1b_goblin_" + std::to_string(i), "general", "goblin", "k1m1b",
                                        {{"leftMoney", "1"}, {"leftFear", "-1"}}));
    }
    return rows;
}

// Replaces the line of the same id (its first cell) or adds it at the end.
void PutRow(const fs::path& assets, const std::string& table, const std::string& row) {
    const fs::path file = assets / table;
    // The table is read in full before the same file is opened for writing, which empties it.
    std::istringstream in(testing_support::ReadText(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The id is the text before the first comma. Quotes are not parsed, so ids must hold no comma
    // and each row must fit on one line.
    const std::string id = row.substr(0, row.find(','));
    // Starts after the header, so a row cannot replace it. The table must have at least that line,
    // as begin() + 1 is undefined on an empty list.
    auto same = std::find_if(lines.begin() + 1, lines.end(),
                             [&](const std::string& line) { return line.substr(0, line.find(',')) == id; });
    // Replacing in place keeps the line numbers of the other rows, and the expected messages
    // depend on them: k1m0p_t01 is reported as cards_plot.csv:4.
    if (same != lines.end()) {
        *same = row;
    } else {
        lines.push_back(row);
    }
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the check reads the table.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// One set of edits and the exact number of problems they must cause; an empty expected list means
// that the edited content passes without a table warning.
struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> rows;  // table, line
    std::vector<std::string> expected;                      // each found in one problem, in order
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the name instead of the raw bytes of the object.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Case> Cases() {
    // Ten goblin cards are exactly what the collection reward needs, so this mission meets the
    // limit without a card to spare.
    const auto two = SecondMission(10);
    // Puts the second mission in front, so the case's own rows are applied after it and win where
    // an id is the same.
    auto withSecond = [&](std::vector<std::pair<std::string, std::string>> rows) {
        rows.insert(rows.begin(), two.begin(), two.end());
        return rows;
    };
    // ThreeOfFourWinsLeft has 3/4 = 75% of its wins on the left, above two thirds. In
    // AllWinsLeftAndAllFailuresRight, Plot01 and PlotT01 win on the left, while Plot02 and PlotT01
    // fail on the right, giving 2 and 2. FreeWinByRemoteRedirect sends both answers of Plot02 to
    // the failure card, so failures lie on both sides and the cost warning stands alone. A gain
    // also counts as a cost there: the +1 magic of a winning answer in ThreeOfFourWinsLeft brings
    // no warning. For GeneralCardWithOneSideAhead, right is ahead with money 0 against -1 and fear
    // 1 against 0.
    return {
        {"FairContent", {}, {}},
        {"AllWinsLeftAndAllFailuresRight",
         {{Plot, Plot01({{"leftMight", "-1"}, {"leftRemoteRedirect", "k1m0p_win"}})},
          {Plot, Plot02({{"rightRemoteRedirect", "k1m0p_fail"}})},
          {Plot, PlotT01({{"leftMoney", "-1"},
                          {"leftRedirect", "k1m0p_win"},
                          {"rightFear", "1"},
                          {"rightRedirect", "k1m0p_fail"}})}},
         {"missions.csv:0:missionName: warning: all 2 winning answers are left answers; a player who always "
          "answers left wins every mission — put about half on the right",
          "missions.csv:0:missionName: warning: all 2 answers that lead to a failure card are right answers; a "
          "player who always answers left never meets one — put some on the left"}},
        {"ThreeOfFourWinsLeft",
         {{Plot, Plot01({{"leftMight", "-1"}, {"leftRemoteRedirect", "k1m0p_win"}})},
          {Plot,
           Plot02({{"leftMagic", "1"}, {"leftRemoteRedirect", "k1m0p_win"}, {"rightRemoteRedirect", "k1m0p_fail"}})}},
         {"missions.csv:0:missionName: warning: 3 of 4 winning answers are left answers, more than two thirds; a "
          "player who leans left wins most missions — put about half on the right"}},
        // Exactly two thirds is still a choice.
        {"TwoOfThreeWinsLeft", {{Plot, Plot01({{"leftMight", "-1"}, {"leftRemoteRedirect", "k1m0p_win"}})}}, {}},
        // One answer alone is on a side by force.
        {"OneWinningAnswer",
         {{Plot, PlotT01({{"leftMoney", "-1"}, {"leftRedirect", "k1m0p_win"}, {"rightRedirect", "k1m0p_fail"}})}},
         {}},
        {"AllFailuresRight",
         {{Plot, Plot01({{"rightRemoteRedirect", "k1m0p_fail"}})}},
         {"missions.csv:0:missionName: warning: all 2 answers that lead to a failure card are right answers; a "
          "player who always answers left never meets one — put some on the left"}},
        {"FreeWinByRedirect",
         {{Plot, PlotT01({{"leftMoney", "-1"}, {"leftRedirect", "k1m0p_win"}, {"rightRedirect", "k1m0p_win"}})}},
         {"cards_plot.csv:4:rightRedirect: warning: card 'k1m0p_t01': the winning answer (right) costs nothing; a "
          "win should cost at least one parameter (money, fear, magic or might)"}},
        // A score is no cost, and a zero changes nothing.
        {"FreeWinByRemoteRedirect",
         {{Plot, Plot01({{"leftMoney", "0"}, {"leftRemoteRedirect", "k1m0p_win"}})},
          {Plot, Plot02({{"leftRemoteRedirect", "k1m0p_fail"}, {"rightRemoteRedirect", "k1m0p_fail"}})}},
         {"cards_plot.csv:2:leftRemoteRedirect: warning: card 'k1m0p_01': the winning answer (left) costs nothing"}},
        {"GeneralCardWithOneSideAhead",
         {{General, Card("s_pay", "general", "general", "start", {{"leftMoney", "-1"}, {"rightFear", "1"}})}},
         {"cards_content.csv:2:leftMoney: warning: general card 's_pay': the right answer (fear +1) gives at least "
          "as much of money, fear, magic and might as the left answer (money -1); give the left answer a gain of "
          "its own or a booster"}},
        {"GeneralCardWithSidesAlike",
         {{General, Card("s_pay", "general", "general", "start", {{"leftMoney", "-1"}, {"rightMoney", "-1"}})}},
         {"cards_content.csv:2:leftMoney: warning: general card 's_pay': both answers change the parameters alike "
          "(money -1); each answer should gain something the other does not"}},
        {"GeneralCardWhoseWeakSideGrantsABooster",
         {{General, Card("b_gold", "general", "goblin", "k1m0b", {{"leftMoney", "1"}, {"rightAddBooster", "Oracle"}})}},
         {}},
        // Only general cards are trades: a trigger may lead the story either way.
        {"TriggerWithOneSideAhead",
         {{Plot, PlotT01({{"leftMoney", "1"},
                          {"leftRedirect", "k1m0p_win"},
                          {"rightRedirect", "k1m0p_win"},
                          {"rightMoney", "-1"}})}},
         {}},
        {"MinionWithARewardToEarn", withSecond({{Characters, "goblin,true,Гоблин,Считает монеты."}}), {}},
        // The goblin's cards of decks 'start' and 'k1m0b' do not count; the general's all lie in 'k1m0b'.
        {"MinionsShortOfTheirReward",
         [] {
             // Nine is one short of the ten needed, which tests the limit from below while
             // SecondMission(10) tests it from above.
             auto rows = SecondMission(9);
             rows.emplace_back(Characters, "goblin,true,Гоблин,Считает монеты.");
             rows.emplace_back(Characters, "general,true,Генерал,Командует армией.");
             return rows;
         }(),
         {"characters.csv:2:minion: warning: minion 'general' has 0 general cards in the bonus decks that count "
          "(every mission's but 'k1m0b'); its collection reward needs 10",
          "characters.csv:3:minion: warning: minion 'goblin' has 9 general cards in the bonus decks that count "
          "(every mission's but 'k1m0b'); its collection reward needs 10"}},
    };
}

class DesignCase : public testing::TestWithParam<Case> {};

// Checks both directions: the number of problems must match, so an extra warning fails the case
// just as a missing one does.
TEST_P(DesignCase, WarnsAboutTheMistakeAndNothingElse) {
    const Case& c = GetParam();
    testing_support::TempDir dir("velmora-design");
    const fs::path assets = dir / "assets";
    // The assets folder does not exist yet, so the copy creates it with the contents of the
    // fixture.
    fs::copy(Good, assets, fs::copy_options::recursive);
    // Rows go in one after another, so a later row replaces an earlier one with the same id in the
    // same table.
    for (const auto& [table, row] : c.rows) PutRow(assets, table, row);

    auto report = velmora::CheckAssets(assets);
    std::vector<std::string> found;
    for (const auto& problem : report.problems) {
        // The rows put in have no translations; that is not what these cases test.
        if (problem.message.find(" translation — ") != std::string::npos) continue;
        // Problems outside the base tables are left out, so a case answers only for the tables it
        // edits.
        if (problem.table.starts_with("Content/Tables/")) found.push_back(velmora::FormatProblem(problem));
    }
    // Ends the test when the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(found.size(), c.expected.size()) << testing::PrintToString(found);
    // Compares by position, so expected must follow the order of the report. A part of the message
    // is enough, which lets a case leave out the end of a long warning.
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_NE(found[i].find(c.expected[i]), std::string::npos) << found[i] << "\nwanted: " << c.expected[i];
    }
}

// The names go to gtest unchanged, so each must be unique and made of letters, digits or '_'.
INSTANTIATE_TEST_SUITE_P(Content, DesignCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
