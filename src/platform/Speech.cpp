/*
 * Keeps one pointer to the speech output in use and falls back to a do-nothing output while it is
 * null.
 */
#include "platform/Speech.h"

namespace velmora {
namespace {

class SilentSpeech final : public SpeechOutput {
public:
    void Speak(const std::string&, const std::string&) override {}
    void Stop() override {}
};

SilentSpeech silent;
SpeechOutput* current = nullptr;

}  // namespace

SpeechOutput& CurrentSpeechOutput() {
    return current ? *current : silent;
}

void SetSpeechOutput(SpeechOutput* output) {
    current = output;
}

// Scopes may nest: each restores what it found, even null.
ScopedSpeechOutput::ScopedSpeechOutput(SpeechOutput& output) : _previous(current) {
    current = &output;
}

ScopedSpeechOutput::~ScopedSpeechOutput() {
    current = _previous;
}

}  // namespace velmora
