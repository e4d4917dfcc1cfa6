// Any bytes either give a progress record or the format error; a record
// written again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "progress/DataProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        velmora::DataProgress progress = velmora::ParseProgressJson(text);
        velmora::DataProgress again = velmora::ParseProgressJson(velmora::ToProgressJson(progress));
        if (!(again == progress)) std::abort();
    } catch (const velmora::ProgressFormatError&) {
    }
    return 0;
}
