#pragma once
// The content check, shared by "velmora-content check" and the game's content
// reload (--dev): validates the content tables, the translations, the
// notification tables, the interface terms and the configuration of an assets
// folder, and lists every problem with the place it was found.
//
// A problem is printed as  table:row:column: message  (warnings add
// "warning: " before the message). table is the file relative to the assets
// folder; row is the file's line number for CSV (1 is the header, 0 the whole
// table) or the settings section for JSON; column is the CSV column or the
// setting. Messages of the content loaders are kept exactly as they raise them.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace velmora {

enum class ProblemLevel { warning, error };

struct ContentProblem {
    ProblemLevel level = ProblemLevel::error;
    std::string table;
    std::string row;
    std::string column;
    std::string message;
};

struct CheckReport {
    std::vector<ContentProblem> problems;
    // What was checked, for the summary line.
    std::size_t cards = 0;
    std::size_t missions = 0;
    std::size_t kingdoms = 0;
    std::size_t characters = 0;
    std::size_t languages = 0;

    std::size_t Errors() const;
    std::size_t Warnings() const;
};

// Checks the assets folder (the one holding Content/, Localization/ and config/).
CheckReport CheckAssets(const std::filesystem::path& assets);

// "table:row:column: message", with "warning: " before a warning's message.
std::string FormatProblem(const ContentProblem& problem);
// One line: what was checked and how many errors and warnings were found.
std::string CheckSummary(const CheckReport& report);

// Prints every problem and the summary; the exit code: 1 when any error was found.
int RunCheck(const std::filesystem::path& assets, std::ostream& out);

}  // namespace velmora
