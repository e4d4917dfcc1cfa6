#pragma once
// The columns of the content tables: one list per kind of table, read by the
// parser (ContentSource), by the content check and by the column reference of
// the writers' documentation, so the three cannot drift apart.

#include <span>
#include <string>
#include <string_view>

namespace velmora {

// Every column name once; the parser, the check and the reference use these.
namespace column {
inline constexpr std::string_view id = "id";
inline constexpr std::string_view cardType = "cardType";
inline constexpr std::string_view characterPortraitType = "characterPortraitType";
inline constexpr std::string_view pack = "pack";
inline constexpr std::string_view characterName = "characterName";
inline constexpr std::string_view missionTitle = "missionTitle";
inline constexpr std::string_view description = "description";
inline constexpr std::string_view leftChoicesDescription = "leftChoicesDescription";
inline constexpr std::string_view rightChoicesDescription = "rightChoicesDescription";
inline constexpr std::string_view leftMission = "leftMission";
inline constexpr std::string_view rightMission = "rightMission";
inline constexpr std::string_view leftRedirect = "leftRedirect";
inline constexpr std::string_view rightRedirect = "rightRedirect";
inline constexpr std::string_view leftRemoteRedirect = "leftRemoteRedirect";
inline constexpr std::string_view rightRemoteRedirect = "rightRemoteRedirect";
inline constexpr std::string_view leftMoney = "leftMoney";
inline constexpr std::string_view rightMoney = "rightMoney";
inline constexpr std::string_view leftFear = "leftFear";
inline constexpr std::string_view rightFear = "rightFear";
inline constexpr std::string_view leftMagic = "leftMagic";
inline constexpr std::string_view rightMagic = "rightMagic";
inline constexpr std::string_view leftMight = "leftMight";
inline constexpr std::string_view rightMight = "rightMight";
inline constexpr std::string_view leftRemoveSelf = "leftRemoveSelf";
inline constexpr std::string_view rightRemoveSelf = "rightRemoveSelf";
inline constexpr std::string_view leftAddBooster = "leftAddBooster";
inline constexpr std::string_view rightAddBooster = "rightAddBooster";
inline constexpr std::string_view leftParameters = "leftParameters";
inline constexpr std::string_view rightParameters = "rightParameters";
inline constexpr std::string_view missionName = "missionName";
inline constexpr std::string_view missionDeckID = "missionDeckID";
inline constexpr std::string_view BonusDeckID = "BonusDeckID";
inline constexpr std::string_view Access = "Access";
inline constexpr std::string_view MinRangeRedirect = "MinRangeRedirect";
inline constexpr std::string_view MaxRangeRedirect = "MaxRangeRedirect";
inline constexpr std::string_view kingdom = "kingdom";
inline constexpr std::string_view Characters = "Characters";
inline constexpr std::string_view type = "type";
inline constexpr std::string_view caption = "caption";
inline constexpr std::string_view Description = "Description";
inline constexpr std::string_view kingdomKey = "kingdomKey";
inline constexpr std::string_view kingdomIcon = "kingdomIcon";
inline constexpr std::string_view kingdomBackground = "kingdomBackground";
inline constexpr std::string_view kingdomName = "kingdomName";
inline constexpr std::string_view minion = "minion";
inline constexpr std::string_view Name = "Name";
inline constexpr std::string_view ShortDescription = "ShortDescription";
}  // namespace column

// What a cell of a column holds.
enum class ColumnValue {
    Text,           // any text
    Id,             // an identifier (no translation)
    Integer,        // a whole number
    Flag,           // true or false
    CardType,       // a CardTypes value name
    Character,      // a Characters value name
    CardId,         // the id of a card
    Booster,        // a BoosterType value name, or RandomBasicStone
    Commands,       // comma-separated commands of a side
    CharacterList,  // comma-separated character ids
    MissionType,    // politics, battle, money or reality
    Any,            // any value: only whether the cell is empty counts
};

struct ContentColumn {
    std::string_view name;
    ColumnValue value;
    // The parser fails on a table without it.
    bool required;
    // A translation table carries it (besides the table's key).
    bool translated;
    // One line for content writers.
    std::string_view meaning;
};

// One kind of table: the three card tables share one.
struct ContentTableKind {
    std::string_view kind;  // "card", "mission", "kingdom", "character"
    // File names (no extension) of the tables of this kind.
    std::span<const std::string_view> tables;
    // The column naming a row: translations find their row by it.
    std::string_view key;
    std::span<const ContentColumn> columns;

    const ContentColumn* Find(std::string_view name) const;
};

namespace content_columns {

std::span<const ContentTableKind> Kinds();
const ContentTableKind& Cards();
const ContentTableKind& Missions();
const ContentTableKind& Kingdoms();
const ContentTableKind& Characters();
// The kind of a table file ("cards_plot" → Cards()), or null.
const ContentTableKind* KindOfTable(std::string_view table);

// The known column whose name is nearest to name (case first, then edit
// distance), or empty when none is near enough to be a likely typo.
std::string_view Nearest(const ContentTableKind& kind, std::string_view name);

// What a cell of this value holds, for people ("a whole number").
std::string_view Describe(ColumnValue value);

// The column reference in Markdown: a section per kind of table, a row per column.
std::string Reference();

}  // namespace content_columns
}  // namespace velmora
