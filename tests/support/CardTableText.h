#pragma once
// Card tables written by tests: a header of every card column, and lines that
// give only the cells a case cares about (the rest stay empty).

#include <map>
#include <string>

#include "content/ContentColumns.h"

namespace velmora::testing {

using CardCells = std::map<std::string, std::string>;

inline std::string CardTableHeader() {
    std::string line;
    for (const ContentColumn& column : content_columns::Cards().columns) {
        if (!line.empty()) line += ",";
        line += column.name;
    }
    return line + "\n";
}

inline std::string CardTableLine(const CardCells& cells) {
    std::string line;
    bool first = true;
    for (const ContentColumn& column : content_columns::Cards().columns) {
        if (!first) line += ",";
        first = false;
        if (auto it = cells.find(std::string(column.name)); it != cells.end()) line += it->second;
    }
    return line + "\n";
}

}  // namespace velmora::testing
