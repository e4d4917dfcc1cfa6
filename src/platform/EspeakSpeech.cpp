/*
 * Speaks texts through espeak-ng on a thread of its own. Speak and Stop only note the newest wish
 * under _mutex, raise _generation and wake the thread. Run takes the wish, cuts the old sound and
 * calls Say, which makes an EspeakSynth; espeak-ng then hands each chunk to OnSynth, which passes
 * it to Say's callback and on to the sink. A changed generation makes that callback refuse the
 * next chunk, which ends the synthesis early. espeak-ng's state is shared by the whole process, so
 * an EspeakSynth holds EngineMutex for as long as it lives.
 */
#include "platform/EspeakSpeech.h"

#include <utility>

#include <SDL.h>
#include <espeak-ng/speak_lib.h>

#include "engine/Log.h"
#include "platform/QuietAlsa.h"
#include "platform/SharedLibrary.h"

namespace velmora {
namespace {

struct LanguageCode {
    std::string_view language;
    std::string_view code;
};

// The game's language names that espeak-ng has a voice for.
constexpr LanguageCode kLanguageCodes[] = {
    {"Afrikaans", "af"},
    {"Arabic", "ar"},
    {"Basque", "eu"},
    {"Belarusian", "be"},
    {"Bulgarian", "bg"},
    {"Catalan", "ca"},
    {"Chinese", "cmn"},
    {"Czech", "cs"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Estonian", "et"},
    {"Finnish", "fi"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "he"},
    {"Hungarian", "hu"},
    {"Icelandic", "is"},
    {"Indonesian", "id"},
    {"Italian", "it"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"Latvian", "lv"},
    {"Lithuanian", "lt"},
    {"Norwegian", "nb"},
    {"Polish", "pl"},
    {"Portuguese", "pt"},
    {"Romanian", "ro"},
    {"Russian", "ru"},
    {"SerboCroatian", "hr"},
    {"Slovak", "sk"},
    {"Slovenian", "sl"},
    {"Spanish", "es"},
    {"Swedish", "sv"},
    {"Turkish", "tr"},
    {"ChineseSimplified", "cmn"},
};

// espeak-ng's state is the process's; these go with it and are guarded by EngineMutex.
struct EngineState {
    // Set before the first attempt, so a failed start is not tried again and its error stays for
    // later synthesisers.
    bool started = false;
    // Above 0 only after a successful start; Ok() rests on this.
    int sampleRate = 0;
    std::string error;
    std::string voice;  // the code of the voice set, empty when unsure
    // The callback of the running Synthesize call, null at other times.
    const EspeakSynth::Samples* samples = nullptr;
    // Tells a stop asked for by the callback from an error of the engine.
    bool stopped = false;
};

std::mutex& EngineMutex() {
    static std::mutex mutex;
    return mutex;
}

EngineState& Engine() {
    static EngineState state;
    return state;
}

// espeak-ng, opened by the first synthesiser (a run that never speaks never maps it).
struct EspeakFunctions {
    // Must stay the first member: the initialisers below look their functions up in it.
    SharedLibrary library{"libespeak-ng.so.1"};
    decltype(&::espeak_Initialize) Initialize = library.Function<decltype(&::espeak_Initialize)>("espeak_Initialize");
    decltype(&::espeak_SetSynthCallback) SetSynthCallback =
        library.Function<decltype(&::espeak_SetSynthCallback)>("espeak_SetSynthCallback");
    decltype(&::espeak_SetVoiceByProperties) SetVoiceByProperties =
        library.Function<decltype(&::espeak_SetVoiceByProperties)>("espeak_SetVoiceByProperties");
    decltype(&::espeak_Synth) Synth = library.Function<decltype(&::espeak_Synth)>("espeak_Synth");

    // One missing function counts as no engine at all.
    bool Complete() const { return Initialize && SetSynthCallback && SetVoiceByProperties && Synth; }
};

// Under EngineMutex.
EspeakFunctions& Espeak() {
    static EspeakFunctions functions;
    return functions;
}

// espeak-ng calls this with each chunk while espeak_Synth runs; 1 stops it.
int OnSynth(short* wav, int count, espeak_EVENT*) {
    EngineState& state = Engine();
    // A null wav is espeak-ng's sign that the text is finished, not an error.
    if (!wav || count <= 0 || !state.samples) return 0;
    if ((*state.samples)(std::span<const std::int16_t>(wav, static_cast<std::size_t>(count)))) return 0;
    state.stopped = true;
    return 1;
}

// Opens the sound device on the first Play and keeps it until destroyed. The sample rate of that
// first call holds for all later ones, which fits an engine whose rate is set once per process.
class SdlSpeechSink final : public SpeechSink {
public:
    ~SdlSpeechSink() override {
        if (_device) SDL_CloseAudioDevice(_device);
        // Tracked apart from the device, since the subsystem can start and the device still fail
        // to open. The device is closed first.
        if (_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Play(std::span<const std::int16_t> samples, int sampleRate) override {
        if (!Open(sampleRate)) return;
        // SDL copies the samples into its queue, so the span need only last for this call. The
        // length is in bytes: 1000 samples are 2000 bytes.
        SDL_QueueAudio(_device, samples.data(), static_cast<Uint32>(samples.size_bytes()));
    }

    void Cut() override {
        if (_device) SDL_ClearQueuedAudio(_device);
    }

    // SDL keeps an error text per thread (set by a device that would not
    // open, say), freed only for threads SDL started itself.
    void ThreadEnds() override { SDL_TLSCleanup(); }

private:
    bool Open(int sampleRate) {
        if (_device) return true;
        if (_failed) return false;
        // Assumed until the end, so either early return leaves it set: one warning, and later
        // chunks are dropped without another try.
        _failed = true;
        QuietAlsa quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::Log::Warning(std::string("Speech stays silent: no sound: ") + SDL_GetError());
            return false;
        }
        _audioStarted = true;
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        // SDL converts to whatever the device takes.
        _device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!_device) {
            engine::Log::Warning(std::string("Speech stays silent: can't open a sound device: ") + SDL_GetError());
            return false;
        }
        _failed = false;
        // SDL opens devices paused; without this the queue would fill and nothing would sound.
        SDL_PauseAudioDevice(_device, 0);
        return true;
    }

    SDL_AudioDeviceID _device = 0;
    bool _audioStarted = false;
    bool _failed = false;
};

}  // namespace

// Names must match exactly, case included. "Chinese" and "ChineseSimplified" share the code "cmn".
std::optional<std::string_view> EspeakLanguageCode(std::string_view language) {
    for (const LanguageCode& entry : kLanguageCodes) {
        if (entry.language == language) return entry.code;
    }
    return std::nullopt;
}

// --- The synthesiser ---

EspeakSynth::EspeakSynth() : _hold(EngineMutex()) {
    EngineState& state = Engine();
    if (state.started) return;
    state.started = true;
    // Synchronous: the samples come to OnSynth and espeak-ng plays nothing itself.
    // Without DONT_EXIT a missing data folder would end the whole game.
    EspeakFunctions& espeak = Espeak();
    if (!espeak.Complete()) {
        state.error = "espeak-ng could not start (is espeak-ng installed?): " + espeak.library.Error();
        return;
    }
    int rate = espeak.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        state.error = "espeak-ng could not start (is espeak-ng-data installed?)";
        return;
    }
    state.sampleRate = rate;
    espeak.SetSynthCallback(&OnSynth);
}

EspeakSynth::~EspeakSynth() = default;

bool EspeakSynth::Ok() const {
    return Engine().sampleRate > 0;
}

const std::string& EspeakSynth::Error() const {
    return Engine().error;
}

int EspeakSynth::SampleRate() const {
    return Engine().sampleRate;
}

EspeakSynth::Result EspeakSynth::Synthesize(std::string_view text, std::string_view language,
                                            const Samples& onSamples) {
    EngineState& state = Engine();
    if (!Ok()) return Result::NoEngine;
    auto code = EspeakLanguageCode(language);
    if (!code) return Result::NoVoice;
    // Setting a voice is skipped while the code stays the same, as from "Chinese" to
    // "ChineseSimplified".
    if (state.voice != *code) {
        std::string languages(*code);
        espeak_VOICE voice{};
        voice.languages = languages.c_str();
        if (Espeak().SetVoiceByProperties(&voice) != EE_OK) {
            // After a failure it is unclear which voice is active, so the next call has to set one
            // again.
            state.voice.clear();
            return Result::NoVoice;
        }
        state.voice = languages;
    }
    // A string_view need not end in a zero, and espeak-ng wants one. The size passed below counts
    // it: "Hi" gives 3.
    const std::string terminated(text);
    state.samples = &onSamples;
    state.stopped = false;
    espeak_ERROR error = Espeak().Synth(terminated.c_str(), terminated.size() + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8, nullptr, nullptr);
    // The callback belongs to the caller and may be gone after the return.
    state.samples = nullptr;
    // Checked before the error code, so a cut text is never reported as an engine failure.
    if (state.stopped) return Result::Stopped;
    return error == EE_OK ? Result::Done : Result::NoEngine;
}

// --- The speech thread ---

std::unique_ptr<SpeechSink> MakeSdlSpeechSink() {
    return std::make_unique<SdlSpeechSink>();
}

EspeakSpeech::EspeakSpeech(std::unique_ptr<SpeechSink> sink) : _sink(sink ? std::move(sink) : MakeSdlSpeechSink()) {}

EspeakSpeech::~EspeakSpeech() {
    {
        std::lock_guard lock(_mutex);
        _quit = true;
        // Ends a running synthesis at its next chunk, so the join doesn't wait for the whole text.
        ++_generation;
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
}

void EspeakSpeech::Speak(const std::string& text, const std::string& language) {
    {
        std::lock_guard lock(_mutex);
        // There is no queue: a text still waiting is replaced.
        _pending = Request{text, language};
        _cut = true;
        ++_generation;
        // The thread starts with the first text. Its Run waits for _mutex until this block ends.
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _wake.notify_one();
}

void EspeakSpeech::Stop() {
    {
        std::lock_guard lock(_mutex);
        // Without a thread nothing was ever spoken, so there is nothing to cut.
        if (!_thread.joinable()) return;
        _pending.reset();
        _cut = true;
        ++_generation;
    }
    _wake.notify_one();
}

// Returns false when the limit passes first. Idle means that synthesis is done and no wish waits;
// sound already queued in the sink may still be playing.
bool EspeakSpeech::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(_mutex);
    return _idle.wait_for(lock, limit, [this] { return !_busy && !_pending && !_cut; });
}

void EspeakSpeech::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _quit || _cut || _pending; });
        // Checked first, so a text still waiting at shutdown is dropped.
        if (_quit) break;
        bool cut = std::exchange(_cut, false);
        std::optional<Request> request = std::exchange(_pending, std::nullopt);
        // Read under the same lock as the request, so the two belong together. If a text starts at
        // generation 5 and Speak makes it 6, its next chunk is refused.
        std::uint64_t generation = _generation.load();
        // Set before unlocking, or WaitIdle could see an empty wish list and report idle while the
        // text is about to be spoken.
        _busy = true;
        lock.unlock();
        // Runs before the new text and outside the lock, so callers of Speak and Stop don't wait
        // for sound or synthesis.
        if (cut) _sink->Cut();
        if (request) Say(*request, generation);
        lock.lock();
        _busy = false;
        if (!_pending && !_cut) _idle.notify_all();
    }
    lock.unlock();
    _sink->ThreadEnds();
}

void EspeakSpeech::Say(const Request& request, std::uint64_t generation) {
    // A missing engine is reported once; later texts end here.
    if (_noEngine) return;
    EspeakSynth synth;
    if (!synth.Ok()) {
        _noEngine = true;
        engine::Log::Warning("Speech stays silent: " + synth.Error());
        return;
    }
    const int rate = synth.SampleRate();
    auto result = synth.Synthesize(request.text, request.language, [&](std::span<const std::int16_t> samples) {
        // A newer text or a stop came: this one ends here.
        if (_generation.load() != generation) return false;
        // A stop can still come between the check and this line. The chunk is then queued, but
        // Stop has set _cut, so Run clears it on its next round.
        _sink->Play(samples, rate);
        return true;
    });
    // insert reports true only for a new entry, which keeps the warning to one per language.
    if (result == EspeakSynth::Result::NoVoice && _voiceless.insert(request.language).second) {
        engine::Log::Warning("Speech stays silent in " + request.language + ": espeak-ng has no voice for it");
    }
}

std::unique_ptr<SpeechOutput> MakeDeviceSpeech() {
    return std::make_unique<EspeakSpeech>();
}

}  // namespace velmora
