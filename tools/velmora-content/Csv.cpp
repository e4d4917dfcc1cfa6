#include <ostream>

#include "Commands.h"
#include "content/CsvReader.h"
#include "engine/Assets.h"

namespace velmora {

int RunCsv(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    auto text = engine::ReadFile(file);
    if (!text) {
        err << "Can't read " << file.string() << "\n";
        return 1;
    }
    CsvTable table = CSVReader::Read(*text);
    out << "[";
    for (std::size_t i = 0; i < table.size(); ++i) out << (i ? ",\n" : "\n") << ToJson(table[i]);
    out << (table.empty() ? "]\n" : "\n]\n");
    return 0;
}

}  // namespace velmora
