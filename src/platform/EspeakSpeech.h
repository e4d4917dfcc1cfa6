#pragma once
// Speech with espeak-ng: the real SpeechOutput of the window program.
//
// espeak-ng runs on a thread of its own, started (and espeak-ng initialised
// there) with the first text; Speak and Stop only hand the text over. The
// synthesiser makes 16-bit mono samples into a callback (espeak-ng's
// synchronous output), and a sink plays them: in the game a second SDL audio
// device fed through its queue, so a cut is immediate (the queue is cleared
// and the synthesis stops at its next chunk) and no other audio library
// opens the sound card behind SDL's back.
//
// With no engine (its data missing) or no voice for a language, one log line
// says so and the game plays on silently.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Speech.h"

namespace velmora {

// espeak-ng's voice code for a language name ("Russian" → "ru"); none for a
// language espeak-ng has no voice for.
std::optional<std::string_view> EspeakLanguageCode(std::string_view language);

// The process's espeak-ng synthesiser, held by one caller at a time (others
// wait): espeak-ng keeps global state. It is initialised on the first hold and
// never shut down, because its shutdown hangs once it has been started twice.
class EspeakSynth {
public:
    enum class Result { Done, Stopped, NoEngine, NoVoice };
    // Gets each chunk of samples; false stops the synthesis there.
    using Samples = std::function<bool(std::span<const std::int16_t>)>;

    EspeakSynth();
    ~EspeakSynth();
    EspeakSynth(const EspeakSynth&) = delete;
    EspeakSynth& operator=(const EspeakSynth&) = delete;

    // False, with the reason, when espeak-ng could not start.
    bool Ok() const;
    const std::string& Error() const;
    int SampleRate() const;

    // Synthesises the UTF-8 text with the voice of the language (by name).
    Result Synthesize(std::string_view text, std::string_view language, const Samples& onSamples);

private:
    std::unique_lock<std::mutex> _hold;
};

// Where synthesised speech goes. Called on the speech thread only.
class SpeechSink {
public:
    virtual ~SpeechSink() = default;
    virtual void Play(std::span<const std::int16_t> samples, int sampleRate) = 0;
    // Drops whatever was handed over and is not heard yet.
    virtual void Cut() = 0;
    // Called on the thread that plays, when it ends: for what the sink keeps per thread.
    virtual void ThreadEnds() {}
};

// Plays speech on an SDL audio device of its own, opened at the first samples.
std::unique_ptr<SpeechSink> MakeSdlSpeechSink();

class EspeakSpeech final : public SpeechOutput {
public:
    // Without a sink, speech plays through SDL.
    explicit EspeakSpeech(std::unique_ptr<SpeechSink> sink = nullptr);
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    void Speak(const std::string& text, const std::string& language) override;
    void Stop() override;

    // Tests: waits until everything handed over has been spoken or cut; false at the limit.
    bool WaitIdle(std::chrono::milliseconds limit);

private:
    struct Request {
        std::string text;
        std::string language;
    };
    void Run();
    void Say(const Request& request, std::uint64_t generation);

    std::unique_ptr<SpeechSink> _sink;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::optional<Request> _pending;
    bool _cut = false;
    bool _quit = false;
    bool _busy = false;
    // Bumped by every Speak and Stop: the utterance being made stops when it moves.
    std::atomic<std::uint64_t> _generation{0};
    // Speech thread only: whether espeak-ng failed to start, and the languages already reported voiceless.
    bool _noEngine = false;
    std::set<std::string> _voiceless;
};

}  // namespace velmora
