// The base tables row by row: every column is read with the game's own readers,
// so a broken cell is reported with the loader's message, and the rows that
// read cleanly become records for the later checks.

#include <map>
#include <optional>

#include "content/ContentColumns.h"
#include "content/ContentSource.h"
#include "content/CsvExtensions.h"
#include "content/check/CheckContext.h"

namespace velmora {
namespace {

// ReadCards probes these five through GetString before the card is built, so each broken text cell
// gets an entry of its own in the report.
const std::vector<std::string_view> CardTextColumns{"description", "leftChoicesDescription", "rightChoicesDescription",
                                                    "characterName", "missionTitle"};

// The id of a refused row, if it has one, so that it is not reported missing later.
void MarkUnreadable(CheckedContent& content, std::string_view kind, const CsvRow& row, std::string_view idColumn) {
    // A row without an id cell leaves no trace here. The kinds passed in, card, mission, kingdom
    // and character, are the words the translation check later hands to IsUnreadable, so both
    // sides must keep the same spelling.
    if (std::optional<CsvValue> id = row.TryGet(idColumn)) content.unreadable[std::string(kind)].insert(ToText(*id));
}

void MarkTableUnreadable(CheckedContent& content, const TableFile& file) {
    for (std::size_t i = 0; i < content.tables.size(); ++i) {
        if (&content.tables[i] == &file) content.tableUnreadable[i] = true;
    }
}

// Decides which effects CheckEffectCell holds to whole numbers. A modifier not listed falls to
// false, so a new numeric effect goes unchecked until it gets a case here.
bool IsNumericEffect(Modifiers modifier) {
    switch (modifier) {
        case Modifiers::mission:
        case Modifiers::money:
        case Modifiers::fear:
        case Modifiers::magic:
        case Modifiers::might:
            return true;
        default:
            return false;
    }
}

// Builds the list of accepted names for error messages. The separator is added only once something
// has been written, so names a and b give "a, b" with no leading comma.
template <NamedEnum T>
std::string EnumChoices() {
    std::string out;
    for (const auto& entry : EnumValues<T>()) {
        if (!out.empty()) out += ", ";
        out += entry.name;
    }
    return out;
}

// A cell the game reads as an enumeration value; a value it refuses is named
// with every value it would take.
template <NamedEnum T>
bool CheckEnumCell(const TableFile& file, int line, const CsvRow& row, std::string_view column, std::string_view what,
                   ProblemSink& sink) {
    const std::optional<CsvValue> cell = row.TryGet(column);
    // With no cell there is no text to quote, so the game's own reader is run and its outcome,
    // with its message, becomes the result.
    if (!cell) return sink.Try(file.table, line, column, [&] { CsvExtensions::GetEnum<T>(row, column); });
    const std::string text = ToText(*cell);
    if (CsvExtensions::ParseEnumCell<T>(text)) return true;
    sink.Error(file.table, line, column,
               Quote(text) + " is no " + std::string(what) + " — expected one of " + EnumChoices<T>());
    return false;
}

// A cell the game reads as a whole number (GetInt) or a flag (GetBool).
bool CheckNumberCell(const TableFile& file, int line, const CsvRow& row, std::string_view column, ProblemSink& sink) {
    const std::optional<CsvValue> cell = row.TryGet(column);
    if (!cell) return sink.Try(file.table, line, column, [&] { CsvExtensions::GetInt(row, column); });
    try {
        // Only whether the reader throws matters; the number is dropped. The exception is caught
        // here instead of by the sink so that the message can quote the cell.
        CsvExtensions::GetInt(row, column);
        return true;
    } catch (const std::exception&) {
        sink.Error(file.table, line, column, Quote(ToText(*cell)) + " is not a number — expected a whole number");
        return false;
    }
}

// Works like CheckNumberCell, with GetBool as the judge: an absent cell is left to the reader and
// its message, a present one that it refuses is quoted.
bool CheckFlagCell(const TableFile& file, int line, const CsvRow& row, std::string_view column, ProblemSink& sink) {
    const std::optional<CsvValue> cell = row.TryGet(column);
    if (!cell) return sink.Try(file.table, line, column, [&] { CsvExtensions::GetBool(row, column); });
    try {
        CsvExtensions::GetBool(row, column);
        return true;
    } catch (const std::exception&) {
        sink.Error(file.table, line, column, Quote(ToText(*cell)) + " is not a flag — expected true or false");
        return false;
    }
}

// An effect cell beyond what the parser itself refuses: numbers must be
// integers and boosters must be named exactly.
void CheckEffectCell(const TableFile& file, int line, std::string_view column, const CsvValue& cell, Modifiers modifier,
                     ProblemSink& sink) {
    std::string text = ToText(cell);
    // An empty effect cell is accepted, so neither the number test nor the booster test applies to
    // it.
    if (text.empty()) return;
    if (IsNumericEffect(modifier)) {
        // The cell's own type is asked, not its text, so a value such as 1.5 is reported although
        // it is a number.
        if (!cell.IsInteger()) {
            sink.Error(file.table, line, column,
                       "effect value " + Quote(text) + " is not a whole number — expected a signed one, such as -2");
        }
    } else if (modifier == Modifiers::addBooster) {
        if (!ParseEnum<BoosterType>(text)) {
            sink.Error(file.table, line, column,
                       Quote(text) + " is no booster — expected one of " + EnumChoices<BoosterType>());
        }
    }
}

// A reward video grants the booster of its own side; without one it grants
// nothing, or the last reward's booster, or, with none before it, resets the
// realm like a rescue.
void CheckRewardSides(const Located<Card>& card, ProblemSink& sink) {
    for (bool left : {true, false}) {
        const ChoiceMap& side = left ? card.record.leftChoices : card.record.rightChoices;
        // Each side is judged alone. With showRewardAd on the left and addBooster only on the
        // right, leftParameters is still reported, and a card can get one error for each side.
        if (side.contains(Modifiers::showRewardAd) && !side.contains(Modifiers::addBooster)) {
            sink.Error(card.file->table, card.line, left ? "leftParameters" : "rightParameters",
                       "show_reward_ad needs an addBooster on the same side to name the reward");
        }
    }
}

// Works in two passes over each row: first every column is probed by itself so that all broken
// cells are reported, then the card is built from the row if no probe failed. The three card
// tables all append to content.cards.
void ReadCards(const TableFile& file, CheckedContent& content, ProblemSink& sink) {
    // CheckContentTables has already flagged a table that was not found, so nothing needs marking
    // here.
    if (!file.found) return;
    // The rows are left alone after a bad header, so one wrong column does not bring a complaint
    // from every row. The flag records that the table's ids are unknown.
    if (!CheckHeader(file, content_columns::Cards(), sink)) {
        MarkTableUnreadable(content, file);
        return;
    }

    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const CsvRow& row = file.rows[i];
        const int line = file.lines[i];
        bool ok = true;
        auto read = [&](std::string_view column, const std::function<void()>& fn) {
            // Try stands before ok on purpose. Written the other way round, && would skip the call
            // after the first failure and the row's remaining broken cells would go unreported.
            ok = sink.Try(file.table, line, column, fn) && ok;
        };
        read("id", [&] { CsvExtensions::Lookup(row, "id"); });
        ok = CheckEnumCell<CardTypes>(file, line, row, column::cardType, "card type", sink) && ok;
        ok = CheckEnumCell<Characters>(file, line, row, column::characterPortraitType, "character", sink) && ok;
        read("pack", [&] { CsvExtensions::Lookup(row, "pack"); });
        for (std::string_view column : CardTextColumns) read(column, [&] { CsvExtensions::GetString(row, column); });
        for (const auto& setting : ContentSource::CardParsingSettings) {
            for (std::string_view column : {setting.leftColumn, setting.rightColumn}) {
                // Effect columns are optional: a row without the cell is passed over silently.
                if (std::optional<CsvValue> cell = row.TryGet(column)) {
                    // This check returns nothing and leaves ok as it is, so a bad effect value is
                    // reported without refusing the row here; the card is still handed to the
                    // builder.
                    CheckEffectCell(file, line, column, *cell, setting.modifier, sink);
                }
            }
        }
        for (std::string_view column : {"leftParameters", "rightParameters"}) {
            read(column, [&] {
                // The parsed parameters go into a throwaway map, because this pass only asks
                // whether parsing fails. The card gets its choices from GenerateCardByCSV below.
                ChoiceMap scratch;
                ContentSource::CheckParameters(scratch, CsvExtensions::Lookup(row, column));
            });
        }
        // A refused row never reaches the builder, but its id is kept so that references to it can
        // be told from references to a card that never existed.
        if (!ok) {
            MarkUnreadable(content, "card", row, "id");
            continue;
        }
        // The column is empty because a failure of the whole build belongs to no single cell. The
        // record keeps a pointer to the table, so content.tables must stay in place as long as the
        // records are used.
        sink.Try(file.table, line, "", [&] {
            content.cards.push_back({ContentSource::GenerateCardByCSV(row), &file, line});
        });
        if (!content.cards.empty() && content.cards.back().line == line && content.cards.back().file == &file) {
            CheckRewardSides(content.cards.back(), sink);
        }
    }
}

void ReadMissions(const TableFile& file, CheckedContent& content, ProblemSink& sink) {
    if (!file.found) return;
    const std::vector<std::string_view> strings{"missionName", "missionDeckID", "BonusDeckID", "kingdom",
                                                "Characters",  "type",          "caption",     "Description"};
    const std::vector<std::string_view> numbers{"Access", "MinRangeRedirect", "MaxRangeRedirect"};
    if (!CheckHeader(file, content_columns::Missions(), sink)) {
        MarkTableUnreadable(content, file);
        return;
    }

    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const CsvRow& row = file.rows[i];
        const int line = file.lines[i];
        bool ok = true;
        for (std::string_view column : strings) {
            ok = sink.Try(file.table, line, column, [&] { CsvExtensions::GetString(row, column); }) && ok;
        }
        // These go through CheckNumberCell rather than a plain Try, so that a bad value is quoted
        // in the message.
        for (std::string_view column : numbers) ok = CheckNumberCell(file, line, row, column, sink) && ok;
        if (!ok) {
            MarkUnreadable(content, "mission", row, "missionName");
            // Besides the id, the refused row's missionName and BonusDeckID are remembered as
            // decks, so that later checks can tell an unread deck from an unknown one. An absent
            // cell adds nothing.
            for (std::string_view column : {"missionName", "BonusDeckID"}) {
                if (std::optional<CsvValue> deck = row.TryGet(column)) content.unreadableDecks.insert(ToText(*deck));
            }
            continue;
        }
        sink.Try(file.table, line, "", [&] {
            content.missions.push_back({ContentSource::GenerateMissionByCsv(row), &file, line});
        });
    }
}

void ReadKingdoms(const TableFile& file, CheckedContent& content, ProblemSink& sink) {
    if (!file.found) return;
    const std::vector<std::string_view> required{"kingdomKey", "kingdomIcon", "Access", "kingdomBackground",
                                                 "kingdomName"};
    if (!CheckHeader(file, content_columns::Kingdoms(), sink)) {
        MarkTableUnreadable(content, file);
        return;
    }

    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const CsvRow& row = file.rows[i];
        const int line = file.lines[i];
        bool ok = true;
        for (std::string_view column : required) {
            // The name before :: is looked up only among namespaces, types and templates, so the
            // loop variable does not hide the column namespace.
            if (column == column::Access) {
                ok = CheckNumberCell(file, line, row, column, sink) && ok;
            } else {
                ok = sink.Try(file.table, line, column, [&] { CsvExtensions::GetString(row, column); }) && ok;
            }
        }
        if (!ok) {
            // The id is stored as the raw cell text, which works even when the broken cell is
            // another column of the row.
            MarkUnreadable(content, "kingdom", row, "kingdomKey");
            continue;
        }
        sink.Try(file.table, line, "", [&] {
            content.kingdoms.push_back({ContentSource::GenerateKingdomByCSV(row), &file, line});
        });
    }
}

void ReadCharacters(const TableFile& file, CheckedContent& content, ProblemSink& sink) {
    if (!file.found) return;
    if (!CheckHeader(file, content_columns::Characters(), sink)) {
        MarkTableUnreadable(content, file);
        return;
    }
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const CsvRow& row = file.rows[i];
        const int line = file.lines[i];
        // The id must itself be a value of the Characters enumeration, so a character the game
        // does not know is refused here and its text is kept as an unreadable id.
        bool ok = CheckEnumCell<Characters>(file, line, row, column::id, "character id", sink);
        ok = CheckFlagCell(file, line, row, column::minion, sink) && ok;
        for (std::string_view column : {"Name", "ShortDescription"}) {
            ok = sink.Try(file.table, line, column, [&] { CsvExtensions::GetString(row, column); }) && ok;
        }
        if (!ok) {
            MarkUnreadable(content, "character", row, "id");
            continue;
        }
        sink.Try(file.table, line, "", [&] {
            content.characters.push_back({ContentSource::GenerateCharactersByCsv(row), &file, line});
        });
    }
}

// Ids are compared exactly; the first record wins every lookup, so a later
// record with the same id is never seen.
template <class T, class Id>
void CheckDuplicates(const std::vector<Located<T>>& entries, std::string_view column, std::string_view what, Id id,
                     ProblemSink& sink) {
    // The map points into entries, which must not change while the loop runs.
    std::map<std::string, const Located<T>*, std::less<>> first;
    for (const auto& entry : entries) {
        const std::string& key = id(entry.record);
        auto [it, inserted] = first.emplace(key, &entry);
        if (inserted) continue;
        sink.Error(entry.file->table, entry.line, column,
                   "duplicate " + std::string(what) + " id '" + key + "' (first at " +
                       PlaceOf(it->second->file, it->second->line) + "); the first one wins every lookup");
    }
}

}  // namespace

// Fills content in a fixed order: all tables are loaded, then the readers turn rows into records,
// then the records are compared for repeated ids. CheckTranslations relies on these records, so it
// has to run afterwards.
void CheckContentTables(CheckedContent& content, ProblemSink& sink) {
    for (std::size_t i = 0; i < ContentSource::TableNames.size(); ++i) {
        content.tables[i] = ReadTableFile(
            content.assets,
            std::string(ContentSource::TablesFolder) + "/" + std::string(ContentSource::TableNames[i]) + ".csv", sink);
        // The readers return at once for a table that was not found and do not mark it, so the
        // flag has to be set here.
        if (!content.tables[i].found) content.tableUnreadable[i] = true;
    }
    // The first three tables hold cards. Their order matters: cards are appended in this order,
    // and for a repeated id the earlier table counts as first.
    for (std::size_t i = 0; i < 3; ++i) ReadCards(content.tables[i], content, sink);
    ReadMissions(content.MissionsTable(), content, sink);
    ReadKingdoms(content.KingdomsTable(), content, sink);
    ReadCharacters(content.CharactersTable(), content, sink);

    // Runs after all three card tables are read, so an id shared by two different tables is found
    // as well. Refused rows are not in the list and take no part.
    CheckDuplicates(
        content.cards, "id", "card", [](const Card& c) -> const std::string& { return c.name; }, sink);
    CheckDuplicates(
        content.missions, "missionName", "mission", [](const Mission& m) -> const std::string& { return m.name; },
        sink);
    CheckDuplicates(
        content.kingdoms, "kingdomKey", "kingdom", [](const Kingdom& k) -> const std::string& { return k.id; }, sink);
    CheckDuplicates(
        content.characters, "id", "character", [](const Character& c) -> const std::string& { return c.id; }, sink);
}

}  // namespace velmora
