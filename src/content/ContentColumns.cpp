/*
 * Describes the columns of every content table as constant data and answers questions about them.
 * Each column array is joined with its table names and key column into one entry of kKinds, and
 * the functions below search or print those entries. KindOfTable leads from a file name to its
 * kind, Find looks up an exact column name there, and Nearest suggests a column when the name is
 * unknown. Reference prints the same data as Markdown, so a changed row changes the documentation
 * too. The views and pointers handed out refer to static data and stay valid while the program
 * runs.
 */
#include "content/ContentColumns.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace velmora {
namespace {

using V = ColumnValue;

// Effect columns come in pairs; each side of a card has its own.
constexpr std::array<ContentColumn, 29> kCardColumns{{
    {column::id, V::Id, true, false, "The card's id, unique over the three card tables; redirects and saves name it."},
    {column::cardType, V::CardType, true, false,
     "general: drawn from the player's deck; mission: queued in table order when its mission starts; trigger: "
     "shown only when a redirect names it; win / failure: swiping it wins / loses the mission."},
    {column::characterPortraitType, V::Character, true, false,
     "Who speaks: the portrait, and the character the player meets when the card is shown (ending for narration)."},
    {column::pack, V::Id, true, false,
     "The deck the card belongs to: start (the first general deck), a mission's missionDeckID (its plot cards), a "
     "mission's BonusDeckID (general cards won with it), special, advertising_lose or advertising_reward."},
    {column::characterName, V::Text, true, true, "The speaker's name above the card; may be empty."},
    {column::missionTitle, V::Text, true, true, "The mission's title, on the first card of a mission; else empty."},
    {column::description, V::Text, true, true, "What the character says."},
    {column::leftChoicesDescription, V::Text, true, true, "The left answer."},
    {column::rightChoicesDescription, V::Text, true, true, "The right answer."},
    {column::leftMission, V::Integer, false, false,
     "Score the left answer adds to the mission's progress bar (full at 1000); it decides nothing."},
    {column::rightMission, V::Integer, false, false, "The same for the right answer."},
    {column::leftRedirect, V::CardId, false, false,
     "A trigger, win or failure card of the mission shown right after the left answer."},
    {column::rightRedirect, V::CardId, false, false, "The same for the right answer."},
    {column::leftRemoteRedirect, V::CardId, false, false,
     "A card shown later: queued after every card already queued, behind MinRangeRedirect to MaxRangeRedirect - 1 "
     "general cards of the mission."},
    {column::rightRemoteRedirect, V::CardId, false, false, "The same for the right answer."},
    {column::leftMoney, V::Integer, false, false, "Change of the Treasury by the left answer (signed, e.g. -2)."},
    {column::rightMoney, V::Integer, false, false, "The same for the right answer."},
    {column::leftFear, V::Integer, false, false, "Change of Fear by the left answer."},
    {column::rightFear, V::Integer, false, false, "The same for the right answer."},
    {column::leftMagic, V::Integer, false, false, "Change of Magic by the left answer."},
    {column::rightMagic, V::Integer, false, false, "The same for the right answer."},
    {column::leftMight, V::Integer, false, false, "Change of Might by the left answer."},
    {column::rightMight, V::Integer, false, false, "The same for the right answer."},
    {column::leftRemoveSelf, V::Any, false, false,
     "Any value: the left answer removes this card from the player's general deck for good."},
    {column::rightRemoveSelf, V::Any, false, false, "The same for the right answer."},
    {column::leftAddBooster, V::Booster, false, false, "A booster the left answer grants (with a reward window)."},
    {column::rightAddBooster, V::Booster, false, false, "The same for the right answer."},
    {column::leftParameters, V::Commands, true, false,
     "Advertisement commands of the left answer: finish_loosing (decline a rescue), show_loosing_ad (watch the "
     "rescue video), show_reward_ad (watch a video for the booster of leftAddBooster); usually empty."},
    {column::rightParameters, V::Commands, true, false, "The same for the right answer."},
}};

// The two flags are required, then translated; swapping them still compiles. The array size must
// follow the number of rows: too many rows fail to compile, but too few leave blank columns at the
// end, which Reference would print. As for the redirect range, a minimum of 2 and a maximum of 5
// put 2, 3 or 4 general cards before the redirected card.
constexpr std::array<ContentColumn, 11> kMissionColumns{{
    {column::missionName, V::Id, true, false, "The mission's id."},
    {column::missionDeckID, V::Id, true, false, "The pack of its plot cards in the card tables."},
    {column::BonusDeckID, V::Id, true, false,
     "The pack of general cards added to the player's deck when the mission is first won."},
    {column::Access, V::Integer, true, false, "Won missions (over all kingdoms) needed before it can be played."},
    {column::MinRangeRedirect, V::Integer, true, false, "Fewest general cards a remote redirect puts before its card."},
    {column::MaxRangeRedirect, V::Integer, true, false,
     "One more than the most general cards a remote redirect puts before its card."},
    {column::kingdom, V::Id, true, false, "The kingdomKey of its kingdom."},
    {column::Characters, V::CharacterList, true, false, "Who the mission map shows for it (character ids)."},
    {column::type, V::MissionType, true, false, "Its icon on the map and the tooltip that goes with it."},
    {column::caption, V::Text, true, true, "The mission's name."},
    {column::Description, V::Text, true, true, "The mission map's text about it."},
}};

// Access is also a mission column, with a different meaning. That works because columns are looked
// up within one kind, never over all of them.
constexpr std::array<ContentColumn, 5> kKingdomColumns{{
    {column::kingdomKey, V::Id, true, false, "The kingdom's id."},
    {column::kingdomIcon, V::Id, true, false, "Its emblem image under Images/ (no extension)."},
    {column::Access, V::Integer, true, false, "Won missions needed before the kingdom opens."},
    {column::kingdomBackground, V::Id, true, false,
     "The background of its missions' screen, under Content/Backgrounds/ (no extension)."},
    {column::kingdomName, V::Text, true, true, "The kingdom's name."},
}};

// The 10 in the minion text is written by hand and has to follow CardsCountForReward when that
// value changes.
constexpr std::array<ContentColumn, 4> kCharacterColumns{{
    {column::id, V::Character, true, false, "The character's id: a Characters value name."},
    {column::minion, V::Flag, true, false,
     "true for a minion: the collection counts its general cards and gives a stone for every 10 won."},
    {column::Name, V::Text, true, true, "The character's name in the collection."},
    {column::ShortDescription, V::Text, true, true, "The collection's text about the character."},
}};

// Names are listed without extension, and Reference prints them in this order. The single-table
// kinds below use arrays too, so that every kind exposes its tables as the same span type.
constexpr std::array<std::string_view, 3> kCardTables{"cards_content", "cards_plot", "cards_advertising"};
constexpr std::array<std::string_view, 1> kMissionTables{"missions"};
constexpr std::array<std::string_view, 1> kKingdomTables{"kingdoms"};
constexpr std::array<std::string_view, 1> kCharacterTables{"characters"};

// The order is fixed: Cards, Missions, Kingdoms and Characters return entries 0 to 3 by position,
// so a new kind belongs at the end.
const std::array<ContentTableKind, 4> kKinds{{
    {"card", kCardTables, column::id, kCardColumns},
    {"mission", kMissionTables, column::missionName, kMissionColumns},
    {"kingdom", kKingdomTables, column::kingdomKey, kKingdomColumns},
    {"character", kCharacterTables, column::id, kCharacterColumns},
}};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters for bytes above 127: where char is signed they would be
    // negative, and tolower is undefined for such values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Counts the fewest single-character insertions, deletions and replacements that turn a into b,
// keeping one row of the usual table instead of all of it. After step i, row[j] is the distance
// from the first i characters of a to the first j of b. For "ab" and "b" the row goes from 0 1 to
// 1 1 to 2 1, so the result is 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    // An empty prefix of a needs j insertions to become the first j characters of b.
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value one column to the left, which the assignment to row[0] is
        // about to overwrite.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            // The three candidates are deleting from a, inserting from b, and replacing, which is
            // free when the characters match. The old row[j] was saved in above because the next
            // column needs it as its diagonal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

void AppendCell(std::string& out, std::string_view text) {
    for (char c : text) {
        // A bare pipe would end the Markdown table cell early, so it is escaped.
        if (c == '|')
            out += "\\|";
        else
            out.push_back(c);
    }
}

}  // namespace

// Matches the exact spelling, including case, and gives null for an unknown name. Nearest is the
// function that tolerates differences.
const ContentColumn* ContentTableKind::Find(std::string_view name) const {
    for (const ContentColumn& column : columns) {
        if (column.name == name) return &column;
    }
    return nullptr;
}

namespace content_columns {

std::span<const ContentTableKind> Kinds() {
    return kKinds;
}
const ContentTableKind& Cards() {
    return kKinds[0];
}
const ContentTableKind& Missions() {
    return kKinds[1];
}
const ContentTableKind& Kingdoms() {
    return kKinds[2];
}
const ContentTableKind& Characters() {
    return kKinds[3];
}

const ContentTableKind* KindOfTable(std::string_view table) {
    for (const ContentTableKind& kind : kKinds) {
        // The name must match in full and without extension: "cards_plot" finds the card kind,
        // "cards_plot.csv" finds nothing.
        if (std::find(kind.tables.begin(), kind.tables.end(), table) != kind.tables.end()) return &kind;
    }
    return nullptr;
}

std::string_view Nearest(const ContentTableKind& kind, std::string_view name) {
    const std::string lower = Lower(name);
    std::string_view best;
    std::size_t bestDistance = 0;
    for (const ContentColumn& column : kind.columns) {
        // A name that differs only in case is taken at once, whatever its length.
        if (Lower(column.name) == lower) return column.name;
        std::size_t distance = EditDistance(lower, Lower(column.name));
        // The empty test lets the first column in, since bestDistance starts at 0 and no distance
        // is below that. The strict comparison keeps the earlier column when two are equally near.
        if (best.empty() || distance < bestDistance) {
            best = column.name;
            bestDistance = distance;
        }
    }
    // A third of the name may be wrong: "leftMony" is leftMoney, "colour" is nothing.
    if (best.empty() || bestDistance * 3 > std::max<std::size_t>(name.size(), 3)) return {};
    // Nine letters allow three edits, since 9 is not above 9, but not four. The floor of 3 still
    // allows one edit in very short names, so "i" finds "id" among the card columns, while an
    // empty name finds nothing.
    return best;
}

std::string_view Describe(ColumnValue value) {
    // Without a default case, a compiler can warn when a new ColumnValue has no text here.
    switch (value) {
        case V::Text:
            return "text";
        case V::Id:
            return "an id";
        case V::Integer:
            return "a whole number";
        case V::Flag:
            return "true or false";
        case V::CardType:
            return "general, mission, trigger, failure or win";
        case V::Character:
            return "a character id";
        case V::CardId:
            return "a card id";
        case V::Booster:
            return "a booster name";
        case V::Commands:
            return "commands, comma-separated";
        case V::CharacterList:
            return "character ids, comma-separated";
        case V::MissionType:
            return "politics, battle, money or reality";
        case V::Any:
            return "any value";
    }
    // Reached only by a value outside the listed ones; the function still has to return something.
    return "text";
}

std::string Reference() {
    std::string out;
    for (const ContentTableKind& kind : kKinds) {
        out += "### ";
        // Tables of one kind share a heading, so the three card files appear once, separated by
        // commas, above one column list.
        for (std::size_t i = 0; i < kind.tables.size(); ++i) {
            if (i > 0) out += ", ";
            out += "`";
            out += kind.tables[i];
            out += ".csv`";
        }
        out += "\n\n";
        out += "Key: `";
        out += kind.key;
        out += "`. A translation table holds `";
        out += kind.key;
        out += "` and the columns marked translated.\n\n";
        // These five headings must match the number and order of the cells appended for each
        // column below.
        out += "| Column | Holds | Required | Translated | Meaning |\n|---|---|---|---|---|\n";
        for (const ContentColumn& column : kind.columns) {
            out += "| `";
            out += column.name;
            out += "` | ";
            AppendCell(out, Describe(column.value));
            // Each literal closes the cell before it and opens the one after. A required,
            // untranslated id column becomes: name, an id, yes, no, meaning.
            out += column.required ? " | yes | " : " | no | ";
            out += column.translated ? "yes | " : "no | ";
            AppendCell(out, column.meaning);
            out += " |\n";
        }
        // The blank line ends the table, keeping the next heading apart from it.
        out += "\n";
    }
    // Drops the last kind's blank line, so the text ends with a single newline. There is always a
    // character to remove, because kKinds is never empty.
    out.pop_back();
    return out;
}

}  // namespace content_columns
}  // namespace velmora
