#include <string>

#include <emscripten.h>

#include "platform/Device.h"

namespace velmora {

// The browser's own call stack: the wasm frames by their function names.
std::string Device::StackTrace() {
    const int flags = EM_LOG_C_STACK | EM_LOG_FUNC_PARAMS;
    const int size = emscripten_get_callstack(flags, nullptr, 0);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    const int written = emscripten_get_callstack(flags, out.data(), size);
    out.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
    return out;
}

}  // namespace velmora
