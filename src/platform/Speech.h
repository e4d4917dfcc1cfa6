#pragma once
// Speech output: the game hands over a text and the language it is written in,
// the output says it aloud. A new text cuts the one being said. Speak and Stop
// only hand the work over; they never wait for sound or synthesis.
//
// Without an output set, speech goes nowhere. The window program sets the
// device's one (MakeDeviceSpeech: espeak-ng, EspeakSpeech.h); tests and scripted runs a recording one.
// Main thread only.

#include <memory>
#include <string>

namespace velmora {

class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;

    // Says the UTF-8 text in the language, by its name ("Russian", "English"),
    // cutting whatever was being said.
    virtual void Speak(const std::string& text, const std::string& language) = 0;
    // Cuts what is being said; nothing when silent.
    virtual void Stop() = 0;
};

// The device's own voice for the window program: espeak-ng natively; null
// where the platform has none (a web page).
std::unique_ptr<SpeechOutput> MakeDeviceSpeech();

// The output in use; a silent one until SetSpeechOutput gives another.
SpeechOutput& CurrentSpeechOutput();
// Null goes back to the silent output. The caller keeps the output alive while it is set.
void SetSpeechOutput(SpeechOutput* output);

// Sets an output for a scope, restoring the previous one after.
class ScopedSpeechOutput {
public:
    explicit ScopedSpeechOutput(SpeechOutput& output);
    ~ScopedSpeechOutput();
    ScopedSpeechOutput(const ScopedSpeechOutput&) = delete;
    ScopedSpeechOutput& operator=(const ScopedSpeechOutput&) = delete;

private:
    SpeechOutput* _previous;
};

}  // namespace velmora
