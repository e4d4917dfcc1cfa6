#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace velmora {

SharedLibrary::SharedLibrary(const char* soname) : _handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!_handle) {
        const char* error = dlerror();
        _error = error ? error : std::string("can't open ") + soname;
    }
}

// Kept open: the libraries' own exit handlers and threads may still run at exit.
SharedLibrary::~SharedLibrary() = default;

void* SharedLibrary::Address(const char* name) {
    if (!_handle) return nullptr;
    dlerror();
    void* address = dlsym(_handle, name);
    if (!address) {
        const char* error = dlerror();
        _error = error ? error : std::string("no symbol ") + name;
    }
    return address;
}

}  // namespace velmora
