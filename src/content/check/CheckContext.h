#pragma once
// Shared state of one content check: the problem list, the tables as read from
// the assets folder (with the file line of every row, for the reports) and the
// records the game's own parsers made of them.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentColumns.h"
#include "content/CsvReader.h"
#include "content/Records.h"
#include "content/check/Check.h"

namespace velmora {

class ProblemSink {
public:
    explicit ProblemSink(std::vector<ContentProblem>& problems) : _problems(problems) {}

    void Error(std::string_view table, std::string_view row, std::string_view column, std::string message);
    void Warning(std::string_view table, std::string_view row, std::string_view column, std::string message);
    void Error(std::string_view table, int line, std::string_view column, std::string message);
    void Warning(std::string_view table, int line, std::string_view column, std::string message);

    // Runs the read; an error it raises becomes a problem at this place with the
    // error's own message. True when the read went through.
    bool Try(std::string_view table, int line, std::string_view column, const std::function<void()>& read);
    bool Try(std::string_view table, std::string_view row, std::string_view column, const std::function<void()>& read);

private:
    std::vector<ContentProblem>& _problems;
};

// One CSV file as the game's reader sees it.
struct TableFile {
    std::string table;  // path relative to the assets folder
    bool found = false;
    std::vector<std::string> header;
    CsvTable rows;
    std::vector<int> lines;  // file line of each row (the header is line 1)

    bool HasColumn(std::string_view column) const;
};

// Whether the game's reader of a table skips a leading byte-order mark.
enum class ByteOrderMark { kept, skipped };

// Reads a table and reports what the reader drops without a word: cells beyond
// the header (usually an unquoted comma in a text), lines skipped for an empty
// first cell, repeated column names, and cells that are not UTF-8. A missing
// file, or one the game refuses as outside the assets folder, is an error.
TableFile ReadTableFile(const std::filesystem::path& assets, const std::string& table, ProblemSink& sink,
                        ByteOrderMark mark = ByteOrderMark::kept);

// A file under the assets folder as the game would read it; none, reported at
// (file, row), when it is missing or leads out of the assets folder.
std::optional<std::string> ReadAssetFile(const std::filesystem::path& assets, std::string_view file,
                                         std::string_view row, ProblemSink& sink);
// The report for a path the game refuses: absolute, or leading out of the assets folder.
std::string OutsideAssetsMessage(std::string_view path);

// Reports every header column the game does not read (with the known name it
// is nearest to) and every column it needs that is missing, on the header line.
// A translation table needs its key and the translated columns, and may hold no
// others. False when a needed column is missing: the loader would fail on every
// row, so the rows are not read further.
bool CheckHeader(const TableFile& file, const ContentTableKind& kind, ProblemSink& sink, bool translation = false);

template <class T>
struct Located {
    T record;
    const TableFile* file = nullptr;
    int line = 0;
};

// A language's data set as game.json lists it.
struct DataSetFiles {
    std::string language;
    std::string folder;
    // contentCards, plotCards, advertisingCards, kingdoms, missions, characters,
    // missionsNotifications, generalNotifications, relative to the assets folder.
    std::array<std::string, 8> files;
    std::string where;  // the settings path, for reports
};

inline constexpr std::array<std::string_view, 8> DataSetFields{
    "contentCards", "plotCards",  "advertisingCards",      "kingdoms",
    "missions",     "characters", "missionsNotifications", "generalNotifications"};

struct CheckedContent {
    std::filesystem::path assets;

    // Base tables, in the order of ContentSource::TableNames.
    std::array<TableFile, 6> tables;
    std::vector<Located<Card>> cards;
    std::vector<Located<Mission>> missions;
    std::vector<Located<Kingdom>> kingdoms;
    std::vector<Located<Character>> characters;

    // Ids of rows the parsers refused ("card", "mission", "kingdom", "character"):
    // already reported, so later checks do not report them missing as well.
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> unreadable;
    // Base tables that are missing or lack a column, in the order of tables.
    std::array<bool, 6> tableUnreadable{};
    // True for a refused row's id, and for any id of a kind whose table could not be read.
    bool IsUnreadable(std::string_view kind, std::string_view id) const;
    // Decks that refused mission rows name (their own and their bonus deck): what
    // the mission would draw is unknown, so its cards are not judged.
    std::set<std::string, std::less<>> unreadableDecks;

    std::optional<nlohmann::ordered_json> game;  // config/game.json, when it parsed
    std::vector<DataSetFiles> dataSets;

    const TableFile& MissionsTable() const { return tables[3]; }
    const TableFile& KingdomsTable() const { return tables[4]; }
    const TableFile& CharactersTable() const { return tables[5]; }

    // First match in catalog order, as the game's lookups do.
    const Located<Card>* FindCard(std::string_view id) const;
    const Located<Mission>* FindMission(std::string_view id) const;
    std::vector<const Located<Card>*> Deck(std::string_view deckId) const;
};

inline constexpr std::string_view GameConfigFile = "config/game.json";
inline constexpr std::string_view StoreConfigFile = "config/store.json";
inline constexpr std::string_view TermsFile = "Localization/terms.csv";

// "file:line" of a row, for messages that point at another place.
std::string PlaceOf(const TableFile* file, int line);
// A value as the messages quote it: 'text'.
std::string Quote(std::string_view text);
// Length in characters (UTF-8 code points).
std::size_t CharacterCount(std::string_view text);
// The offset of the first byte that breaks UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF); none when valid.
std::optional<std::size_t> InvalidUtf8At(std::string_view text);

// The steps of a check, in the order they run.
void CheckContentTables(CheckedContent& content, ProblemSink& sink);  // base tables: parsing, ids, effect values
void CheckSettings(CheckedContent& content, ProblemSink& sink);       // game.json and store.json; fills dataSets
void CheckStory(const CheckedContent& content, ProblemSink& sink);    // required cards, decks, redirects, win paths
void CheckRedirectLoops(const CheckedContent& content, ProblemSink& sink);  // redirect loops with no way out
void CheckDesign(const CheckedContent& content, ProblemSink& sink);         // winning sides, costs, trades, rewards
void CheckTranslations(const CheckedContent& content, ProblemSink& sink);   // data sets, notifications, terms
void CheckArt(const CheckedContent& content, ProblemSink& sink);  // portraits, icons, backgrounds, screens' art

}  // namespace velmora
