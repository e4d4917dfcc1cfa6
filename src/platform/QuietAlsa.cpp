#include "platform/QuietAlsa.h"

#include <mutex>

#include <alsa/asoundlib.h>

namespace velmora {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA's handler is the process's: the last one alive puts the default back.
std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}
int quietCount = 0;

}  // namespace

QuietAlsa::QuietAlsa() {
    std::lock_guard lock(HandlerMutex());
    if (quietCount++ == 0) snd_lib_error_set_handler(&IgnoreAlsaError);
}

QuietAlsa::~QuietAlsa() {
    std::lock_guard lock(HandlerMutex());
    if (--quietCount == 0) snd_lib_error_set_handler(nullptr);
}

}  // namespace velmora
