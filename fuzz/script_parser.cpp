// Any bytes as an automation script: a script or the script error with its
// line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        velmora::ScriptRunner runner(text, "fuzz.txt");
    } catch (const velmora::ScriptError&) {
    }
    return 0;
}
