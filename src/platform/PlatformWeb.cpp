// The platform layer's web side: stand-ins for the native-only files the web
// build leaves out (NATIVE_ONLY in CMakeLists.txt), and the one console line
// that says what a web page goes without.

#include <cstdio>
#include <memory>

#include "platform/QuietAlsa.h"
#include "platform/Speech.h"

namespace velmora {
namespace {

const bool kToldWhatIsOff = [] {
    std::puts("Velmora (web): no speech (espeak-ng is native-only)");
    return true;
}();

}  // namespace

// A page has no ALSA to quiet.
QuietAlsa::QuietAlsa() {
    (void)kToldWhatIsOff;
}
QuietAlsa::~QuietAlsa() = default;

std::unique_ptr<SpeechOutput> MakeDeviceSpeech() {
    (void)kToldWhatIsOff;
    return nullptr;
}

}  // namespace velmora
