#pragma once
// Shared state of one content check: the problem list, the tables as read from
// the assets folder (with the file line of every row, for the reports) and the
// records the game's own parsers made of them.

#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Check.h"
#include "content/CsvReader.h"
#include "content/Records.h"

namespace velmora::check {

class Sink {
public:
    explicit Sink(std::vector<Problem>& problems) : _problems(problems) {}

    void Error(std::string_view table, std::string_view row, std::string_view column, std::string message);
    void Warning(std::string_view table, std::string_view row, std::string_view column, std::string message);
    void Error(std::string_view table, int line, std::string_view column, std::string message);
    void Warning(std::string_view table, int line, std::string_view column, std::string message);

    // Runs the read; an error it raises becomes a problem at this place with the
    // error's own message. True when the read went through.
    bool Try(std::string_view table, int line, std::string_view column, const std::function<void()>& read);
    bool Try(std::string_view table, std::string_view row, std::string_view column, const std::function<void()>& read);

private:
    std::vector<Problem>& _problems;
};

// One CSV file as the game's reader sees it.
struct CsvFile {
    std::string table;  // path relative to the assets folder
    bool found = false;
    std::vector<std::string> header;
    CsvTable rows;
    std::vector<int> lines;  // file line of each row (the header is line 1)

    bool HasColumn(std::string_view column) const;
};

// Reads a table and reports what the reader drops without a word: cells beyond
// the header (usually an unquoted comma in a text), lines skipped for an empty
// first cell, repeated column names. A missing file is an error.
CsvFile ReadCsv(const std::filesystem::path& assets, const std::string& table, Sink& sink);

// Reports columns of a table's header that its loader needs, once per table,
// with the loader's own message for the first row: the key-not-found error for
// the columns it looks up directly (lookedUp), "Can't find field" for the rest.
// False when any is missing: the loader would fail on every row, so the rows are
// not read further.
bool CheckColumns(const CsvFile& file, const std::vector<std::string_view>& columns, Sink& sink,
                  const std::set<std::string_view>& lookedUp = {});

template <class T>
struct Entry {
    T record;
    const CsvFile* file = nullptr;
    int line = 0;
};

// A language's data set as game.json lists it.
struct DataSet {
    std::string language;
    std::string folder;
    // contentCards, plotCards, advertisingCards, kingdoms, missions, characters,
    // missionsNotifications, generalNotifications, relative to the assets folder.
    std::array<std::string, 8> files;
    std::string where;  // the settings path, for reports
};

inline constexpr std::array<std::string_view, 8> DataSetFields{
    "contentCards", "plotCards", "advertisingCards", "kingdoms",
    "missions", "characters", "missionsNotifications", "generalNotifications"};

struct Content {
    std::filesystem::path assets;

    // Base tables, in the order of ContentSource::TableNames.
    std::array<CsvFile, 6> tables;
    std::vector<Entry<Card>> cards;
    std::vector<Entry<Mission>> missions;
    std::vector<Entry<Kingdom>> kingdoms;
    std::vector<Entry<Character>> characters;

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
    std::vector<DataSet> dataSets;

    const CsvFile& CardTable(std::size_t index) const { return tables[index]; }
    const CsvFile& MissionsTable() const { return tables[3]; }
    const CsvFile& KingdomsTable() const { return tables[4]; }
    const CsvFile& CharactersTable() const { return tables[5]; }

    // First match in catalog order, as the game's lookups do.
    const Entry<Card>* FindCard(std::string_view id) const;
    const Entry<Mission>* FindMission(std::string_view id) const;
    std::vector<const Entry<Card>*> Deck(std::string_view deckId) const;
};

inline constexpr std::string_view GameConfigFile = "config/game.json";
inline constexpr std::string_view StoreConfigFile = "config/store.json";
inline constexpr std::string_view TermsFile = "Localization/terms.csv";

// "file:line" of a row, for messages that point at another place.
std::string Where(const CsvFile* file, int line);
// Length in characters (UTF-8 code points).
std::size_t TextLength(std::string_view text);

// The steps of a check, in the order they run.
void CheckTables(Content& content, Sink& sink);        // base tables: parsing, ids, effect values
void CheckConfig(Content& content, Sink& sink);        // game.json and store.json; fills dataSets
void CheckStory(const Content& content, Sink& sink);   // required cards, decks, redirects, win paths
void CheckTranslations(const Content& content, Sink& sink);  // data sets, notifications, terms

}  // namespace velmora::check
