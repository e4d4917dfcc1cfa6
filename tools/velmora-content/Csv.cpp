#include <ostream>
#include <utility>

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
    const std::size_t size = text->size();
    CsvTable table = CSVReader::Read(std::move(*text));
    // The rows are written straight into one buffer: JSON grows a little over the CSV.
    std::string json;
    json.reserve(size + size / 2 + 16);
    json.push_back('[');
    for (std::size_t i = 0; i < table.size(); ++i) {
        json.append(i ? ",\n" : "\n");
        AppendJson(json, table[i]);
    }
    json.append(table.empty() ? "]\n" : "\n]\n");
    out.write(json.data(), static_cast<std::streamsize>(json.size()));
    return 0;
}

}  // namespace velmora
