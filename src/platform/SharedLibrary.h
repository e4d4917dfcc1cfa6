#pragma once
// A shared library opened when first needed rather than at program start:
// sound and speech pull in dozens of libraries (synthesisers, codecs, sound
// servers) that a headless run never uses, and mapping them at start-up cost
// more than the rest of the launch.

#include <string>

namespace velmora {

class SharedLibrary {
public:
    // Opens the library by its file name (its soname); IsOpen() says whether it worked.
    explicit SharedLibrary(const char* soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool IsOpen() const { return _handle != nullptr; }
    // Why the library or a symbol did not load.
    const std::string& Error() const { return _error; }

    // The function named `name`, typed as `F` (decltype of the header's declaration); null when missing.
    template <class F>
    F Function(const char* name) {
        return reinterpret_cast<F>(Address(name));
    }

private:
    void* Address(const char* name);

    void* _handle = nullptr;
    std::string _error;
};

}  // namespace velmora
