// Speech with espeak-ng, headless: the synthesiser in both shipped languages,
// the speech thread handing samples to a sink, cutting and stopping, a missing
// voice, and the WAV files speech is written to.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/EspeakSpeech.h"
#include "platform/WavFile.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Half a minute of speech: still being made when the next text comes.
std::string LongText() {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        text +=
            "The castle wakes before the sun, and every servant hurries through the halls with news for the "
            "lord, who listens to each of them in turn and decides the fate of the realm. ";
    }
    return text;
}

// Keeps what the speech thread plays; a cut starts a new stretch.
class KeptSink final : public SpeechSink {
public:
    void Play(std::span<const std::int16_t> samples, int sampleRate) override {
        // Play and Cut come from the speech side while the test thread reads, so every access
        // takes the lock.
        std::lock_guard lock(_mutex);
        _rate = sampleRate;
        _stretches.back().insert(_stretches.back().end(), samples.begin(), samples.end());
    }
    void Cut() override {
        std::lock_guard lock(_mutex);
        // Older stretches are kept, so Total still counts what played before a cut while Last sees
        // only what came after it.
        _stretches.emplace_back();
    }
    // The samples played since the last cut.
    std::vector<std::int16_t> Last() const {
        std::lock_guard lock(_mutex);
        // Returns a copy made under the lock, which stays valid while more samples arrive.
        return _stretches.back();
    }
    std::size_t Total() const {
        std::lock_guard lock(_mutex);
        std::size_t total = 0;
        for (const auto& stretch : _stretches) total += stretch.size();
        return total;
    }
    int Rate() const {
        std::lock_guard lock(_mutex);
        return _rate;
    }

private:
    mutable std::mutex _mutex;
    // One empty stretch from the start: the 1 is a count, not a sample. back() in Play and Last
    // needs a stretch even before the first cut.
    std::vector<std::vector<std::int16_t>> _stretches{1};
    int _rate = 0;
};

bool Heard(const std::vector<std::int16_t>& samples) {
    // Both an empty list and pure silence count as not heard.
    return std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
}

// The whole text in the language, synthesised here.
std::vector<std::int16_t> Synthesise(const std::string& text, const std::string& language,
                                     EspeakSynth::Result* result = nullptr) {
    std::vector<std::int16_t> samples;
    EspeakSynth synth;
    auto r = synth.Synthesize(text, language, [&](std::span<const std::int16_t> chunk) {
        // The chunk is only a view, so its samples are copied out before the callback returns.
        samples.insert(samples.end(), chunk.begin(), chunk.end());
        return true;
    });
    if (result) *result = r;
    return samples;
}

// Skips each test on a machine where espeak-ng lacks its data or one of the two voices. A skip in
// SetUp keeps the test body from running.
class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        EspeakSynth::Result result{};
        {
            // The inner block destroys this synthesiser before Synthesise makes its own.
            EspeakSynth synth;
            if (!synth.Ok()) GTEST_SKIP() << "espeak-ng has no data: " << synth.Error();
        }
        for (const char* language : {"Russian", "English"}) {
            // A single full stop is enough to learn whether the voice exists. Results other than
            // NoVoice are left for the tests to judge.
            Synthesise(".", language, &result);
            if (result == EspeakSynth::Result::NoVoice) GTEST_SKIP() << "espeak-ng has no " << language << " voice";
        }
    }
};

TEST_F(SpeechTest, BothShippedLanguagesAreSpokenWithTheirOwnVoice) {
    struct Case {
        std::string language, text;
    };
    for (const Case& test :
         {Case{"Russian", "Замок. Проснись, повелитель!"}, Case{"English", "The Castle. Wake up!"}}) {
        EspeakSynth::Result result{};
        auto samples = Synthesise(test.text, test.language, &result);
        EXPECT_EQ(result, EspeakSynth::Result::Done) << test.language;
        // More than half a second of sound: at 22050 samples a second, for example, over 11025
        // samples.
        EXPECT_GT(samples.size(), static_cast<std::size_t>(EspeakSynth().SampleRate() / 2)) << test.language;
        EXPECT_TRUE(Heard(samples)) << test.language;
    }
}

TEST_F(SpeechTest, SpeakHandsTheTextToTheSpeechThread) {
    auto sink = std::make_unique<KeptSink>();
    // The speech object takes over the sink on the next line, so this reference is good only as
    // long as that object lives.
    KeptSink& kept = *sink;
    EspeakSpeech speech(std::move(sink));
    speech.Speak("Goblin. My lord, the treasury is empty.", "English");
    // Speak only hands the text over. Waiting for idle makes sure the sink has everything before
    // it is measured.
    ASSERT_TRUE(speech.WaitIdle(20s));
    EXPECT_GT(kept.Last().size(), static_cast<std::size_t>(kept.Rate() / 2));
    EXPECT_TRUE(Heard(kept.Last()));
}

TEST_F(SpeechTest, ANewTextCutsTheOneBeingSaidAndStopCutsEverything) {
    const std::string longText = LongText();
    // Both texts are first synthesised directly, to give the lengths that the spoken output is
    // measured against.
    const auto shortSamples = Synthesise("Yes", "English");
    const auto longSamples = Synthesise(longText, "English");
    // The total below also includes the short text. With the long one over four times its size,
    // "Yes" takes up less than half of the allowed half. For example, with 10000 and 100000
    // samples, the last stretch must be near 10000 and the total under 50000.
    ASSERT_GT(longSamples.size(), 4 * shortSamples.size());

    auto sink = std::make_unique<KeptSink>();
    KeptSink& kept = *sink;
    EspeakSpeech speech(std::move(sink));
    speech.Speak(longText, "English");
    // Cut while the long text is being made.
    for (auto until = std::chrono::steady_clock::now() + 20s; kept.Total() == 0;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the long text never started";
    }
    speech.Speak("Yes", "English");
    ASSERT_TRUE(speech.WaitIdle(20s));
    // espeak-ng's output varies by a few samples from one run to the next.
    EXPECT_NEAR(static_cast<double>(kept.Last().size()), static_cast<double>(shortSamples.size()),
                0.1 * static_cast<double>(shortSamples.size()))
        << "after the cut only the new text plays";
    EXPECT_LT(kept.Total(), longSamples.size() / 2) << "the long text stopped where it was cut";

    speech.Speak(longText, "English");
    // Stop may come before or after the thread has begun the text. Either way the last stretch
    // must end up empty, so no samples may follow the final cut.
    speech.Stop();
    ASSERT_TRUE(speech.WaitIdle(20s));
    EXPECT_TRUE(kept.Last().empty()) << "nothing plays after a stop";
}

TEST_F(SpeechTest, ALanguageWithoutAVoiceIsReportedOnceAndStaysSilent) {
    engine::Log::Capture log;
    auto sink = std::make_unique<KeptSink>();
    KeptSink& kept = *sink;
    EspeakSpeech speech(std::move(sink));
    for (int i = 0; i < 3; ++i) {
        speech.Speak("Qapla'", "Unknown");
        // Waiting each round lets all three texts be dealt with. Otherwise a later one could
        // replace an earlier one, and a single warning would prove little.
        ASSERT_TRUE(speech.WaitIdle(20s));
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Unknown"));
    EXPECT_EQ(kept.Total(), 0u);
    speech.Speak("Still here", "English");
    ASSERT_TRUE(speech.WaitIdle(20s));
    EXPECT_TRUE(Heard(kept.Last())) << "other languages still speak";
}

// Whether or not the machine has a sound card, opening the speech's own device
// says nothing on stderr but the game's one warning.
TEST(SdlSpeechSinkTest, OpensItsDeviceWithoutAlsaMessages) {
    // Zero samples, so a machine with a sound card plays nothing audible.
    const std::vector<std::int16_t> silence(256, 0);
    ::testing::internal::CaptureStderr();
    {
        // The sink is destroyed inside the block, so messages from closing the device are captured
        // as well.
        auto sink = MakeSdlSpeechSink();
        sink->Play(silence, 22050);
        sink->Cut();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}

TEST(WavFileTest, HoldsMonoSixteenBitSamplesAfterAStandardHeader) {
    // Zero, both signs and both ends of the 16-bit range, so a lost sign or a clipped value shows
    // up when the samples are read back.
    const std::vector<std::int16_t> samples{0, 1, -1, 32767, -32768};
    const std::string bytes = WavBytes(samples, 22050);
    ASSERT_EQ(bytes.size(), 44u + 2 * samples.size());
    // Builds the number from its lowest byte up, whatever the machine's byte order. The step
    // through unsigned char keeps bytes above 127 from turning negative. 22050 is stored as 34,
    // 86, 0, 0: 34 + 86 × 256.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // Five samples make 44 + 10 = 54 bytes, so the size field holds 46 and the data size at byte
    // 40 holds 10.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(28), 44100u) << "bytes per second";
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), 2 * samples.size());
    std::vector<std::int16_t> back(samples.size());
    std::memcpy(back.data(), bytes.data() + 44, 2 * samples.size());  // little-endian, as this machine
    EXPECT_EQ(back, samples);
}

}  // namespace
}  // namespace velmora
