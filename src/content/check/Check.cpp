/*
 * Runs the content check and holds the helpers its passes share. CheckAssets points the engine at
 * the given folder, sends one CheckedContent through the passes in a fixed order and collects
 * their findings through a ProblemSink into one report. ReadTableFile and CheckHeader turn a CSV
 * file into rows with known line numbers and compare its columns with what the game reads.
 * RunCheck prints the finished report and turns it into an exit code.
 */
#include "content/check/Check.h"

#include <algorithm>
#include <ostream>

#include "content/ContentColumns.h"
#include "content/CsvExtensions.h"
#include "content/GameConfig.h"
#include "content/check/CheckContext.h"
#include "engine/Assets.h"

namespace velmora {

std::size_t CheckReport::Errors() const {
    return static_cast<std::size_t>(std::count_if(
        problems.begin(), problems.end(), [](const ContentProblem& p) { return p.level == ProblemLevel::error; }));
}

std::size_t CheckReport::Warnings() const {
    // Relies on there being just two levels: whatever is not an error counts as a warning.
    return problems.size() - Errors();
}

void ProblemSink::Error(std::string_view table, std::string_view row, std::string_view column, std::string message) {
    // Table, row and column are copied into strings, so a problem outlives the file text its views
    // pointed into.
    _problems.push_back(
        {ProblemLevel::error, std::string(table), std::string(row), std::string(column), std::move(message)});
}

void ProblemSink::Warning(std::string_view table, std::string_view row, std::string_view column, std::string message) {
    _problems.push_back(
        {ProblemLevel::warning, std::string(table), std::string(row), std::string(column), std::move(message)});
}

void ProblemSink::Error(std::string_view table, int line, std::string_view column, std::string message) {
    Error(table, std::to_string(line), column, std::move(message));
}

void ProblemSink::Warning(std::string_view table, int line, std::string_view column, std::string message) {
    Warning(table, std::to_string(line), column, std::move(message));
}

// Runs read and turns a thrown std::exception into an error at the given place, with the
// exception's own text as the message. False tells the caller that the value was not read; an
// exception of another type passes through.
bool ProblemSink::Try(std::string_view table, std::string_view row, std::string_view column,
                      const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const std::exception& error) {
        Error(table, row, column, error.what());
        return false;
    }
}

bool ProblemSink::Try(std::string_view table, int line, std::string_view column, const std::function<void()>& read) {
    return Try(table, std::to_string(line), column, read);
}

bool TableFile::HasColumn(std::string_view column) const {
    // The comparison is exact, including case: "Name" does not satisfy a search for "name".
    return std::find(header.begin(), header.end(), column) != header.end();
}

namespace {
constexpr std::string_view LeadsOutside = "leads outside the assets folder; the game refuses it";
}  // namespace

std::string OutsideAssetsMessage(std::string_view path) {
    if (path.starts_with('/')) {
        return "'" + std::string(path) + "' is an absolute path, not one under the assets folder; the game refuses it";
    }
    return "'" + std::string(path) + "' " + std::string(LeadsOutside);
}

std::optional<std::string> ReadAssetFile(const std::filesystem::path& assets, std::string_view file,
                                         std::string_view row, ProblemSink& sink) {
    // The game's own confinement: "..", absolute paths and links out are refused.
    auto path = engine::Assets::Confine(assets, file);
    // A refused path and an unreadable file are both reported here, so a caller that gets an empty
    // result has nothing more to report.
    if (!path) {
        sink.Error(file, row, "", "the file " + std::string(LeadsOutside));
        return std::nullopt;
    }
    auto text = engine::ReadFile(*path);
    if (!text) sink.Error(file, row, "", "file not found");
    return text;
}

// Reads one CSV table and remembers where each row came from: rows[i] stands on file line
// lines[i]. If the file cannot be read, the result still carries the table name, with found left
// unset.
TableFile ReadTableFile(const std::filesystem::path& assets, const std::string& table, ProblemSink& sink,
                        ByteOrderMark mark) {
    TableFile file;
    file.table = table;
    auto read = ReadAssetFile(assets, table, "0", sink);
    if (!read) return file;
    file.found = true;
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    std::string_view text = *read;
    // In skipped mode the mark is cut off before parsing. Otherwise it stays in the text, so the
    // first header name carries its three bytes and does not match the plain column name.
    if (text.starts_with(Bom)) {
        if (mark == ByteOrderMark::skipped) {
            sink.Warning(table, 1, "", "the file starts with a byte-order mark; the game skips it");
            text.remove_prefix(Bom.size());
        } else {
            sink.Warning(table, 1, "",
                         "the file starts with a byte-order mark, which becomes part of the first column's name");
        }
    }
    file.rows = CSVReader::Read(text);

    auto reportInvalidText = [&](int line, std::string_view column, std::string_view cell) {
        if (auto at = InvalidUtf8At(cell)) {
            // InvalidUtf8At counts from 0 and the message from 1, so a bad first byte is reported
            // as byte 1.
            sink.Error(table, line, column, "invalid UTF-8 at byte " + std::to_string(*at + 1) + " of the cell");
        }
    };

    // Walk the lines the way the reader does, to know where each row came from.
    auto lines = CSVReader::SplitLines(text);
    if (lines.empty()) return file;
    std::vector<std::string_view> cells;
    CSVReader::SplitLine(lines[0], cells);
    // The header is copied into strings because cells holds views and is filled again for each
    // line below.
    file.header.assign(cells.begin(), cells.end());
    for (auto cell : cells) reportInvalidText(1, "", cell);
    for (std::size_t i = 0; i < file.header.size(); ++i) {
        const auto& name = file.header[i];
        // Searches only the names before position i. In "id,name,id" the search at i = 2 finds the
        // first "id", so the warning comes once, at the repeat.
        if (std::find(file.header.begin(), file.header.begin() + static_cast<std::ptrdiff_t>(i), name) !=
            file.header.begin() + static_cast<std::ptrdiff_t>(i)) {
            sink.Warning(table, 1, name, "column " + name + " appears twice; the later one's cells count");
        }
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        CSVReader::SplitLine(lines[i], cells);
        bool blank = std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); });
        // A line whose first cell is empty yields no row. A fully blank line is passed over
        // silently, while one like ",text" earns a warning because its content is lost.
        if (cells.empty() || cells.front().empty()) {
            if (!blank) sink.Warning(table, line, file.header.front(), "line skipped: its first cell is empty");
            continue;
        }
        file.lines.push_back(line);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // A cell beyond the header has no column name, so it is reported with an empty column.
            reportInvalidText(line, c < file.header.size() ? std::string_view(file.header[c]) : "", cells[c]);
        }
        if (cells.size() > file.header.size()) {
            // With 5 header names and 7 cells, cells 6 and 7 are examined. Text there means
            // content is being dropped, which is an error; empty cells are only surplus commas and
            // give a warning.
            bool extraText = std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(file.header.size()), cells.end(),
                                         [](std::string_view c) { return !c.empty(); });
            std::string message = "the line has " + std::to_string(cells.size()) + " cells but the header " +
                                  std::to_string(file.header.size()) + "; the extra cells are dropped";
            if (extraText) {
                sink.Error(table, line, "", message + " (a comma in an unquoted text?)");
            } else {
                sink.Warning(table, line, "", message);
            }
        }
    }
    // Both walks skip the same lines; should they ever differ, rows keep no line.
    if (file.lines.size() != file.rows.size()) file.lines.assign(file.rows.size(), 0);
    return file;
}

// Compares both ways: first each header name with the known columns, then the needed columns with
// the header. Only the second comparison decides the result, so true means that no needed column
// is missing, even if unknown ones were reported.
bool CheckHeader(const TableFile& file, const ContentTableKind& kind, ProblemSink& sink, bool translation) {
    // A translation holds the key and the translated columns; a base table all of them.
    auto known = [&](const ContentColumn& column) {
        return !translation || column.translated || column.name == kind.key;
    };
    std::string translated;
    for (const ContentColumn& column : kind.columns) {
        if (known(column)) translated += (translated.empty() ? "" : ", ") + std::string(column.name);
    }
    for (const std::string& name : file.header) {
        const ContentColumn* column = kind.Find(name);
        // In a translation, a column that exists in the base table but is neither the key nor
        // translated also counts as unknown.
        if (column && known(*column)) continue;
        // The byte-order mark's own warning explains a first name that starts with one.
        if (name.starts_with("\xEF\xBB\xBF")) continue;
        std::string message = "unknown column '" + name + "': the game reads nothing from it";
        std::string_view nearest = content_columns::Nearest(kind, name);
        // A suggestion is made only if the column would be accepted here. The emptiness test must
        // come first, because the result of Find is dereferenced and relies on Nearest returning a
        // name of this kind.
        if (nearest.empty() || (translation && !known(*kind.Find(nearest)))) {
            message += translation ? " — a translation holds " + translated : " — expected a column of docs/content.md";
        } else {
            message += " — did you mean '" + std::string(nearest) + "'?";
        }
        sink.Error(file.table, 1, name, std::move(message));
    }
    bool complete = true;
    for (const ContentColumn& column : kind.columns) {
        // A translation needs its key and every translated column, even those the base table does
        // not require.
        const bool needed = translation ? known(column) : column.required;
        if (!needed || file.HasColumn(column.name)) continue;
        complete = false;
        sink.Error(file.table, 1, column.name,
                   "missing column " + std::string(column.name) + " — every " + std::string(kind.kind) +
                       (translation ? " translation" : "") + " row needs it");
    }
    return complete;
}

// Returns the first card with this id, or null. The pointer leads into cards itself, so it is good
// only while that element stays in place.
const Located<Card>* CheckedContent::FindCard(std::string_view id) const {
    for (const auto& card : cards) {
        if (card.record.name == id) return &card;
    }
    return nullptr;
}

const Located<Mission>* CheckedContent::FindMission(std::string_view id) const {
    for (const auto& mission : missions) {
        if (mission.record.name == id) return &mission;
    }
    return nullptr;
}

// Tells an id that could not be read from one that does not exist. An unreadable table answers
// true for any id of its kind, since the id may have stood in it: flags 0 to 2 are the card
// tables, 3 missions, 4 kingdoms and 5 characters. After that, single ids noted as unreadable are
// looked up.
bool CheckedContent::IsUnreadable(std::string_view kind, std::string_view id) const {
    if (kind == "card" && (tableUnreadable[0] || tableUnreadable[1] || tableUnreadable[2])) return true;
    if ((kind == "mission" && tableUnreadable[3]) || (kind == "kingdom" && tableUnreadable[4]) ||
        (kind == "character" && tableUnreadable[5])) {
        return true;
    }
    auto it = unreadable.find(kind);
    return it != unreadable.end() && it->second.contains(id);
}

// Keeps the order of cards; a deck no card names gives an empty list. The pointers lead into
// cards, as in FindCard.
std::vector<const Located<Card>*> CheckedContent::Deck(std::string_view deckId) const {
    std::vector<const Located<Card>*> deck;
    for (const auto& card : cards) {
        if (card.record.deckId == deckId) deck.push_back(&card);
    }
    return deck;
}

std::string Quote(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string PlaceOf(const TableFile* file, int line) {
    if (!file) return "?";
    return file->table + ":" + std::to_string(line);
}

// Counts the bytes that do not continue a UTF-8 sequence, which gives code points: "é" is stored
// as C3 A9 and counts as 1. A combining mark counts separately.
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Returns the offset of the first invalid sequence, measured at its lead byte even when a later
// byte is the wrong one. Valid or empty text gives none.
std::optional<std::size_t> InvalidUtf8At(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            // The mask keeps the lead byte's payload bits. C0 and C1 are left out of the range
            // above because they could only begin overlong forms.
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return i;  // a continuation byte without a lead, or a lead no text uses
        }
        // A sequence cut off by the end of the text is invalid; testing this first keeps the loop
        // below from reading past the end.
        if (i + length > text.size()) return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            code = (code << 6) | (next & 0x3F);
        }
        // Well-formed bytes can still encode a forbidden value: E0 80 AF gives 0x2F in three bytes
        // where one is enough, ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives
        // 0x110000, beyond the last code point.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return i;
        i += length;
    }
    return std::nullopt;
}

CheckReport CheckAssets(const std::filesystem::path& assets) {
    CheckReport report;
    ProblemSink sink(report.problems);
    // Without a folder no pass runs: the report holds this single error, its counts stay zero and
    // the engine's asset root is untouched.
    if (!std::filesystem::is_directory(assets)) {
        sink.Error(assets.string(), "", "",
                   "no such assets folder — expected the folder that holds Content/, Localization/ and config/");
        return report;
    }
    CheckedContent content;
    content.assets = assets;

    // The kingdom parser looks its emblem up under the asset root.
    const auto previousRoot = engine::Assets::Root();
    // The root is shared by the whole process and is put back after the last pass, so a running
    // game that calls the check keeps its own folder.
    engine::Assets::SetRoot(assets);

    // The order matters: content starts empty, and CheckArt at the end only reads the cards,
    // missions, kingdoms and characters that earlier passes left in it. Problems are listed in the
    // order of the passes.
    CheckContentTables(content, sink);
    CheckSettings(content, sink);
    CheckStory(content, sink);
    CheckRedirectLoops(content, sink);
    CheckDesign(content, sink);
    CheckTranslations(content, sink);
    CheckArt(content, sink);

    engine::Assets::SetRoot(previousRoot);
    GameConfig::Reset();

    report.cards = content.cards.size();
    report.missions = content.missions.size();
    report.kingdoms = content.kingdoms.size();
    report.characters = content.characters.size();
    report.languages = content.dataSets.size();
    return report;
}

std::string FormatProblem(const ContentProblem& problem) {
    // Empty parts are left out: a whole file is "table: …", a whole row "table:row: …".
    std::string line = problem.table;
    // A column without a row keeps its empty row, as in "table::column: ", so that the column
    // stays in third place.
    if (!problem.row.empty() || !problem.column.empty()) line += ":" + problem.row;
    if (!problem.column.empty()) line += ":" + problem.column;
    line += ": ";
    if (problem.level == ProblemLevel::warning) line += "warning: ";
    return line + problem.message;
}

std::string CheckSummary(const CheckReport& report) {
    auto count = [](std::size_t n, const char* one, const char* many) {
        // Only exactly 1 takes the singular; zero reads "0 errors".
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return count(report.cards, "card", "cards") + ", " + count(report.missions, "mission", "missions") + ", " +
           count(report.kingdoms, "kingdom", "kingdoms") + ", " + count(report.characters, "character", "characters") +
           ", " + count(report.languages, "language", "languages") + ": " + count(report.Errors(), "error", "errors") +
           ", " + count(report.Warnings(), "warning", "warnings");
}

int RunCheck(const std::filesystem::path& assets, std::ostream& out) {
    CheckReport report = CheckAssets(assets);
    for (const auto& problem : report.problems) out << FormatProblem(problem) << '\n';
    out << CheckSummary(report) << '\n';
    // Warnings alone still give 0.
    return report.Errors() > 0 ? 1 : 0;
}

}  // namespace velmora
