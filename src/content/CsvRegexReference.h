#pragma once
// The comma rule evaluated by the regular expression SPLIT_RE itself, with
// std::regex. Slow (it rescans the rest of the line at every comma): it is the
// definition CSVReader::SplitLine must agree with, for tests and benchmarks.

#include <string_view>
#include <vector>

namespace velmora {

void SplitLineByRegex(std::string_view line, std::vector<std::string_view>& cells);

}  // namespace velmora
