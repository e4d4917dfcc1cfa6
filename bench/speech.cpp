// Speech: what a Speak costs the main thread (the hand-over to the speech
// thread, which then synthesises into a sink that drops the samples), and how
// fast espeak-ng synthesises a card's words compared with the time they take
// to hear.

#include <benchmark/benchmark.h>

#include "platform/EspeakSpeech.h"

namespace {

const std::string kCard =
    "Замок. Проснись, повелитель! Я — твой Замок. Потащи эту карту вправо или влево, чтобы ответить.";

class DroppingSink final : public velmora::SpeechSink {
public:
    void Play(std::span<const std::int16_t>, int) override {}
    void Cut() override {}
};

void SpeakHandOver(benchmark::State& state) {
    velmora::EspeakSpeech speech(std::make_unique<DroppingSink>());
    speech.Speak(kCard, "Russian");  // the thread and espeak-ng start once
    speech.WaitIdle(std::chrono::seconds(10));
    for (auto _ : state) speech.Speak(kCard, "Russian");
    speech.Stop();
    speech.WaitIdle(std::chrono::seconds(10));
}
BENCHMARK(SpeakHandOver);

void SynthesiseCard(benchmark::State& state) {
    double heard = 0;
    velmora::EspeakSynth synth;
    for (auto _ : state) {
        std::size_t samples = 0;
        synth.Synthesize(kCard, "Russian", [&](std::span<const std::int16_t> chunk) {
            samples += chunk.size();
            return true;
        });
        heard += static_cast<double>(samples) / synth.SampleRate();
    }
    // Seconds of speech made per second of work.
    state.counters["realtime_factor"] = benchmark::Counter(heard, benchmark::Counter::kIsRate);
}
BENCHMARK(SynthesiseCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
