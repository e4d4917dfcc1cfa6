/*
 * Lists up to 48 stack frames, this function's own left out, one a line; without symbols a frame
 * reads "at ?".
 */
#include <cstdlib>
#include <string>

#include <execinfo.h>

#include "platform/Device.h"

namespace velmora {

std::string Device::StackTrace() {
    void* frames[48];
    int count = backtrace(frames, 48);
    char** symbols = backtrace_symbols(frames, count);
    std::string out;
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        out += "  at ";
        out += symbols ? symbols[i] : "?";
        out += '\n';
    }
    // One block holds all the strings.
    std::free(symbols);
    return out;
}

}  // namespace velmora
