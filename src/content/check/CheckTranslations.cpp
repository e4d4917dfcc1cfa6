// Every language's data set against the base tables, the notification tables,
// the interface terms, and the length of the texts a phone card has room for.

#include <map>
#include <set>
#include <stdexcept>

#include "content/ContentSource.h"
#include "content/CsvExtensions.h"
#include "content/check/CheckContext.h"

namespace velmora {
namespace {

// A text of exactly 160 characters passes and one of 161 is warned about.
constexpr std::size_t DescriptionLimit = 160;
// Applies to each of the two answers separately.
constexpr std::size_t AnswerLimit = 32;

// Terms the game's windows look up by name.
constexpr std::array<std::string_view, 8> RequiredTerms{"button_start",   "button_restart",   "tooltip_politics",
                                                        "tooltip_battle", "tooltip_capture",  "tooltip_reality",
                                                        "common_mission", "collection_noname"};

// One kind of translated table: which record it overlays and how.
struct TableKind {
    std::size_t dataSetField;  // index into DataSetFiles::files
    // Ties several lookups together: it is the key into _base and _baseRow, must equal a
    // ContentTableKind's kind for Schema, and appears in the messages.
    std::string_view what;
    // Read from the translated table, but also named as the column when an error is placed on the
    // base row, so both tables must use the same name.
    std::string_view keyColumn;
    // The names must match the keys of the base texts stored by the constructor. For a column with
    // no base text, the check for an empty translation does nothing.
    std::vector<std::string_view> textColumns;
};

// Zero stands for no limit, which is what characterName and missionTitle get. Too long a text is
// only a warning, since the limits are approximate.
void CheckLength(const TableFile& file, int line, std::string_view column, const std::string& text, ProblemSink& sink) {
    const std::size_t limit = column == "description" ? DescriptionLimit
                              : (column == "leftChoicesDescription" || column == "rightChoicesDescription")
                                  ? AnswerLimit
                                  : 0;
    if (limit == 0) return;
    const std::size_t length = CharacterCount(text);
    if (length > limit) {
        sink.Warning(file.table, line, column,
                     std::to_string(length) + " characters; a card has room for about " + std::to_string(limit));
    }
}

class Translations {
public:
    // Keeps references only, so content and sink must outlive the object. Building the index
    // already reports: the base card texts are measured here, once, before any language is looked
    // at.
    Translations(const CheckedContent& content, ProblemSink& sink) : _content(content), _sink(sink) {
        // The base texts of every record, by kind and id (the first record wins).
        for (const auto& card : content.cards) {
            auto& texts = _base["card"][card.record.name];
            // A card always stores five entries, so a map that is not empty means the id was seen
            // before. Skipping the repeat keeps the first record's texts, table and line together,
            // and measures no text of a record that is never used.
            if (!texts.empty()) continue;
            const Card& c = card.record;
            texts = {{"description", c.description},
                     {"leftChoicesDescription", c.leftChoicesDescription},
                     {"rightChoicesDescription", c.rightChoicesDescription},
                     {"characterName", c.characterName},
                     {"missionTitle", c.missionTitle}};
            for (const auto& [column, text] : texts) CheckLength(*card.file, card.line, column, text, sink);
            _cardTable[c.name] = card.file->table;
            _baseRow["card"].emplace(c.name, std::pair{card.file->table, card.line});
        }
        for (const auto& m : content.missions) {
            auto& texts = _base["mission"][m.record.name];
            // The record's name is the id, while its missionName is the text shown to the player
            // and belongs to the caption column. Swapping the two would match translations against
            // the wrong key.
            if (texts.empty()) texts = {{"caption", m.record.missionName}, {"Description", m.record.description}};
            // emplace keeps the place already stored, so the line stays that of the first record,
            // just as the texts do.
            _baseRow["mission"].emplace(m.record.name, std::pair{m.file->table, m.line});
        }
        for (const auto& k : content.kingdoms) {
            auto& texts = _base["kingdom"][k.record.id];
            if (texts.empty()) texts = {{"kingdomName", k.record.name}};
            _baseRow["kingdom"].emplace(k.record.id, std::pair{k.file->table, k.line});
        }
        for (const auto& c : content.characters) {
            auto& texts = _base["character"][c.record.id];
            if (texts.empty()) texts = {{"Name", c.record.name}, {"ShortDescription", c.record.description}};
            _baseRow["character"].emplace(c.record.id, std::pair{c.file->table, c.line});
        }
    }

    // Languages are checked one by one, while the interface terms come once at the end, because a
    // single table holds them for all languages.
    void Run() {
        for (const auto& set : _content.dataSets) CheckDataSet(set);
        CheckTerms();
    }

private:
    using Texts = std::map<std::string, std::string>;

    // The three card entries share one kind, which pools their ids in CheckDataSet. The
    // notification tables, fields 6 and 7, are absent because they overlay no base record;
    // CheckNotifications reads them.
    static const std::vector<TableKind>& Kinds() {
        static const std::vector<TableKind> kinds{
            {0,
             "card",
             "id",
             {"description", "leftChoicesDescription", "rightChoicesDescription", "characterName", "missionTitle"}},
            {1,
             "card",
             "id",
             {"description", "leftChoicesDescription", "rightChoicesDescription", "characterName", "missionTitle"}},
            {2,
             "card",
             "id",
             {"description", "leftChoicesDescription", "rightChoicesDescription", "characterName", "missionTitle"}},
            {3, "kingdom", "kingdomKey", {"kingdomName"}},
            {4, "mission", "missionName", {"caption", "Description"}},
            {5, "character", "id", {"Name", "ShortDescription"}},
        };
        return kinds;
    }

    // Needs two passes. The first reads the tables and collects which ids are translated, the
    // second reports base records nobody translated. They cannot be merged, since a card of the
    // first table may have its row in the third.
    void CheckDataSet(const DataSetFiles& set) {
        // The ids this language translates, by kind; the three card tables
        // overlay the same cards, so a card may be translated in any of them.
        std::map<std::string, std::set<std::string>, std::less<>> translated;
        std::vector<TableFile> files;
        files.reserve(Kinds().size());
        std::set<std::string> rejected;  // tables the overlay cannot read: reported already
        for (const auto& kind : Kinds()) {
            // A table that was not found is stored too, so that files[i] in the second pass
            // belongs to Kinds()[i].
            files.push_back(ReadTableFile(_content.assets, set.files[kind.dataSetField], _sink));
            const TableFile& file = files.back();
            if (!file.found) continue;
            if (!CheckTable(set, kind, file, translated[std::string(kind.what)])) rejected.insert(file.table);
        }
        for (std::size_t i = 0; i < Kinds().size(); ++i) {
            const auto& kind = Kinds()[i];
            const TableFile& file = files[i];
            // Without this, one missing or rejected table would be followed by an error for every
            // record it should have held.
            if (!file.found || rejected.contains(file.table)) continue;
            const auto& done = translated[std::string(kind.what)];
            for (const auto& [id, texts] : _base[std::string(kind.what)]) {
                if (done.contains(id)) continue;
                // A card is reported in the table of the same name as its base table.
                if (kind.what == "card" && !file.table.ends_with(BaseName(_cardTable[id]))) continue;
                // _base and _baseRow are filled side by side in the constructor, so every id met
                // here has a place.
                const auto& [baseTable, baseLine] = _baseRow[std::string(kind.what)][id];
                // The error is placed on the base row, because the translated table has no line to
                // point to; the message names the file that needs the row.
                _sink.Error(baseTable, baseLine, kind.keyColumn,
                            std::string(kind.what) + " " + Quote(id) + " has no " + set.language +
                                " translation — expected a row for it in " + file.table);
            }
        }
        CheckNotifications(set);
    }

    // A kind without a schema is a mistake in the program's own lists, not in the content, so it
    // throws instead of being reported. Nothing in this class catches it.
    static const ContentTableKind& Schema(const TableKind& kind) {
        for (const ContentTableKind& schema : content_columns::Kinds()) {
            if (schema.kind == kind.what) return schema;
        }
        throw std::logic_error("no columns for " + std::string(kind.what));
    }

    static std::string BaseName(const std::string& table) {
        auto slash = table.rfind('/');
        // The slash is kept, so that "tables/cards.csv" gives "/cards.csv". The ends_with test
        // then matches the whole file name and not one that merely ends alike, such as
        // "oldcards.csv".
        return slash == std::string::npos ? table : table.substr(slash);
    }

    // False when the table lacks a column the overlay reads.
    bool CheckTable(const DataSetFiles& set, const TableKind& kind, const TableFile& file,
                    std::set<std::string>& translated) {
        if (!CheckHeader(file, Schema(kind), _sink, true)) return false;
        const auto& base = _base[std::string(kind.what)];
        std::map<std::string, int> firstLine;
        for (std::size_t i = 0; i < file.rows.size(); ++i) {
            const CsvRow& row = file.rows[i];
            const int line = file.lines[i];
            std::string key;
            // Without a readable key the row cannot be matched to any record, so its texts are not
            // checked either.
            if (!_sink.Try(file.table, line, kind.keyColumn,
                           [&] { key = CsvExtensions::GetString(row, kind.keyColumn); })) {
                continue;
            }
            auto record = base.find(key);
            // The id exists in the base tables but its row was refused and reported there. Calling
            // it unknown would be a false second error.
            if (record == base.end() && _content.IsUnreadable(kind.what, key)) continue;
            if (record == base.end()) {
                // What the game logs for a row that matches nothing.
                _sink.Error(file.table, line, kind.keyColumn,
                            "the row translates " + Quote(key) + ", but no " + std::string(kind.what) +
                                " has that id — expected the id of a " + std::string(kind.what) +
                                " of the base tables");
                continue;
            }
            // The map is local to one table, so a card translated in two of the card tables brings
            // no warning. A repeated row is still checked in full, as its texts are the ones used.
            if (auto [it, inserted] = firstLine.emplace(key, line); !inserted) {
                _sink.Warning(file.table, line, kind.keyColumn,
                              "id " + Quote(key) + " is translated again (first at line " + std::to_string(it->second) +
                                  "); this later row wins");
            }
            // Counted before the texts are read, so a row with a broken or empty text is reported
            // for that column and not again as a missing translation.
            translated.insert(key);
            for (auto column : kind.textColumns) {
                std::string text;
                // The failure is already reported, so only this column is skipped and the
                // remaining texts of the row are still checked.
                if (!_sink.Try(file.table, line, column, [&] { text = CsvExtensions::GetString(row, column); }))
                    continue;
                auto baseText = record->second.find(std::string(column));
                // An empty translation is an error only against a base text that has content.
                // Where both are empty, nothing is lost and nothing is reported.
                if (text.empty() && baseText != record->second.end() && !baseText->second.empty()) {
                    _sink.Error(file.table, line, column,
                                "empty " + set.language + " text where the base table has text");
                }
                if (kind.what == "card") CheckLength(file, line, column, text, _sink);
            }
        }
        return true;
    }

    // An id, title or text cell must be text: the reader turns numbers into
    // numbers, and the scheduler reads these cells as text only.
    bool RequireText(const TableFile& file, int line, const CsvRow& row, std::string_view column) {
        std::optional<CsvValue> cell = row.TryGet(column);
        if (!cell) {
            _sink.Error(file.table, line, column, "missing cell " + std::string(column));
            return false;
        }
        // A title written as 2024 would fail here, because the reader has turned it into a number.
        // The test also has to precede the call to Text() below.
        if (!cell->IsText()) {
            _sink.Error(file.table, line, column, std::string(column) + " '" + ToText(*cell) + "' reads as a number");
            return false;
        }
        if (cell->Text().empty()) {
            _sink.Error(file.table, line, column, std::string(column) + " is empty");
            return false;
        }
        return true;
    }

    // Handles the mission reminders first, then the general notifications. Both have id, title and
    // text; the first also needs mission_id and must cover every mission that was read.
    void CheckNotifications(const DataSetFiles& set) {
        std::set<std::string> reminded;
        for (bool missions : {true, false}) {
            const std::string& table = set.files[missions ? 6 : 7];
            TableFile file = ReadTableFile(_content.assets, table, _sink);
            if (!file.found) continue;
            std::vector<std::string_view> columns{"id", "title", "text"};
            if (missions) columns.insert(columns.begin(), "mission_id");
            bool complete = true;
            for (auto column : columns) {
                // All columns are looked at before giving up, so several missing ones are reported
                // together. The table is then skipped, the other one is still read, and no mission
                // is called unreminded because of a bad header.
                if (!file.HasColumn(column)) {
                    _sink.Error(file.table, 1, column, "missing column " + std::string(column));
                    complete = false;
                }
            }
            if (!complete) continue;
            // Created anew for each table, so an id used once in both tables is not reported.
            std::map<std::string, int> ids;
            for (std::size_t i = 0; i < file.rows.size(); ++i) {
                const CsvRow& row = file.rows[i];
                const int line = file.lines[i];
                for (auto column : columns) {
                    // The next line dereferences the cell without a test, which holds only because
                    // RequireText has passed. Other columns of the row are still checked after a
                    // failure.
                    if (!RequireText(file, line, row, column)) continue;
                    // The optional is a temporary that ends with this statement, so the text is
                    // copied into a string of its own.
                    const std::string text(row.TryGet(column)->Text());
                    if (column == "id") {
                        if (auto [it, inserted] = ids.emplace(text, line); !inserted) {
                            _sink.Warning(file.table, line, column,
                                          "id " + Quote(text) + " is used again (first at line " +
                                              std::to_string(it->second) + "); reports cannot tell them apart");
                        }
                    } else if (column == "mission_id") {
                        // The mission's own row was refused and reported already, so the reminder
                        // is neither called wrong nor counted.
                        if (_content.IsUnreadable("mission", text)) {
                            continue;
                        } else if (!_content.FindMission(text)) {
                            _sink.Error(file.table, line, column, "mission " + Quote(text) + " does not exist");
                        } else {
                            // Counts as soon as the mission is known, even if the title or text of
                            // the same row is then reported.
                            reminded.insert(text);
                        }
                    }
                }
            }
            if (missions) {
                for (const auto& mission : _content.missions) {
                    if (!reminded.contains(mission.record.name)) {
                        _sink.Warning(
                            file.table, 0, "mission_id",
                            "mission " + Quote(mission.record.name) + " has no " + set.language + " reminder");
                    }
                }
            }
        }
    }

    void CheckTerms() {
        TableFile file = ReadTableFile(_content.assets, std::string(TermsFile), _sink, ByteOrderMark::skipped);
        if (!file.found) return;
        if (!file.HasColumn("Term")) {
            _sink.Error(file.table, 1, "Term", "missing column Term");
            return;
        }
        std::vector<std::string> languages;
        for (const auto& set : _content.dataSets) {
            // Only languages with a column go on to the row checks. A missing column is thus
            // reported once, at the header, and not again for each term.
            if (file.HasColumn(set.language)) {
                languages.push_back(set.language);
            } else {
                _sink.Error(file.table, 1, set.language, "no column for " + set.language + ", a shipped language");
            }
        }
        std::map<std::string, int> terms;
        for (std::size_t i = 0; i < file.rows.size(); ++i) {
            const CsvRow& row = file.rows[i];
            const int line = file.lines[i];
            std::string term = ToText(*row.TryGet("Term"));
            if (auto [it, inserted] = terms.emplace(term, line); !inserted) {
                _sink.Error(
                    file.table, line, "Term",
                    "term " + Quote(term) + " is listed again (first at line " + std::to_string(it->second) + ")");
                // A repeated term is reported once and its texts are not checked; only the first
                // row's are.
                continue;
            }
            for (const auto& language : languages) {
                std::optional<CsvValue> cell = row.TryGet(language);
                // An absent cell and an empty one count the same. ToText is used, so a text that
                // reads as a number is accepted here, unlike in the notifications.
                if (!cell || ToText(*cell).empty()) {
                    _sink.Error(file.table, line, language, "term " + Quote(term) + " has no " + language + " text");
                }
            }
        }
        // Has to wait until every row is in the map. Names are compared exactly, so a term spelled
        // with another case counts as missing.
        for (auto term : RequiredTerms) {
            if (!terms.contains(std::string(term))) _sink.Error(file.table, 0, "Term", "missing term " + Quote(term));
        }
    }

    const CheckedContent& _content;
    ProblemSink& _sink;
    // Kind, then id, then column name, leading to the base text.
    std::map<std::string, std::map<std::string, Texts>, std::less<>> _base;
    // Base table of each card by id. It decides which of the three translated card tables is named
    // when a card has no translation; without it a card could be reported three times.
    std::map<std::string, std::string> _cardTable;
    // Where each record's base row is (the first record of an id), by kind.
    std::map<std::string, std::map<std::string, std::pair<std::string, int>>, std::less<>> _baseRow;
};

}  // namespace

// The constructor indexes the records and measures the base card texts, and Run does the rest.
// Both content.dataSets and the records from CheckContentTables must be filled by then.
void CheckTranslations(const CheckedContent& content, ProblemSink& sink) {
    Translations(content, sink).Run();
}

}  // namespace velmora
