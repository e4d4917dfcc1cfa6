#pragma once
// The sub-commands of velmora-content. Each returns the process exit code:
// 0 on success, 1 on a content error (its exact message goes to err).

#include <filesystem>
#include <iosfwd>
#include <optional>

#include <nlohmann/json.hpp>

namespace velmora {

class CardModel;

// Prints a CSV file as a JSON array of rows, each row compact as error messages show it.
int RunCsv(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

struct DumpOptions {
    std::optional<std::filesystem::path> tables;     // folder of the six base tables; else the assets
    std::optional<std::filesystem::path> translate;  // a language folder to overlay
};

// Prints the parsed catalog (optionally translated) as JSON.
int RunDump(const DumpOptions& options, std::ostream& out, std::ostream& err);

// The catalog as {"cards":[…],"missions":[…],"kingdoms":[…],"characters":[…]}.
nlohmann::ordered_json CatalogJson(CardModel& model);

}  // namespace velmora
