// The platform layer's web side: stand-ins for the native-only files the web
// build leaves out (NATIVE_ONLY in CMakeLists.txt), and the one console line
// that says what a web page goes without.

#include <cstdio>

#include "platform/QuietAlsa.h"

namespace velmora {
namespace {

const bool kToldWhatIsOff = [] {
    std::puts("Velmora (web): no ALSA (the browser's audio has no device messages to quiet)");
    return true;
}();

}  // namespace

// A page has no ALSA to quiet.
QuietAlsa::QuietAlsa() { (void)kToldWhatIsOff; }
QuietAlsa::~QuietAlsa() = default;

}  // namespace velmora
