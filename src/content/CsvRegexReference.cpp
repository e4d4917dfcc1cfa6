#include "content/CsvRegexReference.h"

// GCC 12 warns inside libstdc++'s own regex compiler when sanitizers are on
// (a false positive in std::function's move); it is not this file's code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <regex>
#include <string>

#include "content/CsvReader.h"

namespace velmora {

void SplitLineByRegex(std::string_view line, std::vector<std::string_view>& cells) {
    static const std::regex splitRe(std::string(CSVReader::SPLIT_RE), std::regex::ECMAScript);
    cells.clear();
    if (line.empty()) {
        cells.emplace_back();
        return;
    }
    // Pieces between matches, a trailing empty piece included (as Regex.Split
    // gives it; std::sregex_token_iterator would drop it).
    const char* begin = line.data();
    const char* end = line.data() + line.size();
    const char* start = begin;
    for (std::cregex_iterator it(begin, end, splitRe), last; it != last; ++it) {
        const char* match = begin + it->position(0);
        cells.emplace_back(start, static_cast<std::size_t>(match - start));
        start = match + it->length(0);
    }
    cells.emplace_back(start, static_cast<std::size_t>(end - start));
}

}  // namespace velmora
