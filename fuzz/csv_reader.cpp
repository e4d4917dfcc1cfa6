// Any bytes are a table: the reader never throws or crashes below 4 GiB.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    velmora::CsvTable table = velmora::CSVReader::Read(text);
    for (const auto& row : table) (void)velmora::ToJson(row);
    return 0;
}
