// What the real program reads aloud in the first mission, headless, with the
// speech recorded (VELMORA_SPEECH_RECORD): the card as it comes, the answer a
// drag or a key leans it towards, the status on S, the cut before the next
// card, in the player's language; nothing with --speech off. Then the first
// card's words spoken by espeak-ng into a WAV file.

#include <algorithm>
#include <cstring>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/program.h"
#include "platform/EspeakSpeech.h"
#include "platform/WavFile.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// At 540 × 960 the card rests at (270, 574): 1 pixel is 8/3 world units.
const char* kScript =
    "wait 2\n"
    "drag 270 574 320 574 0.3\n"  // 133 units right: the left answer shows, then the card springs back
    "wait 1.5\n"
    "key s\n"
    "frames 2\n"
    "key left\n"  // leans left: the right answer
    "frames 15\n"
    "key enter\n"  // and throws it
    "wait 1.5\n"
    "quit\n";

class SpeechProgramTest : public ::testing::Test {
protected:
    // The record's lines: "stop", or the text and its language.
    std::vector<std::string> Run(const std::string& locale, std::vector<std::string> extra = {}) {
        auto script = data.Write("script.txt", kScript);
        std::vector<std::string> arguments{
            "--headless", "--seed", "3",        "--window",     "540x960", "--data-dir", (data / "data").string(),
            "--assets",   kAssets,  "--script", script.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::filesystem::remove(data / "speech.jsonl");
        auto run =
            RunVelmora(arguments, {"LANG=" + locale, "VELMORA_SPEECH_RECORD=" + (data / "speech.jsonl").string()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> said;
        std::istringstream lines(ReadText(data / "speech.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            auto call = nlohmann::json::parse(line);
            said.push_back(call.contains("stop")
                               ? std::string("stop")
                               : call["language"].get<std::string>() + ": " + call["speak"].get<std::string>());
        }
        return said;
    }

    TempDir data{"velmora-speech"};
};

TEST_F(SpeechProgramTest, TheFirstMissionIsReadInThePlayersLanguage) {
    struct Case {
        std::string locale;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"en_US.UTF-8",
         {"English: The Castle. Wake up, my lord! I’m your Castle, creaks and all. Swipe this card right or left "
          "to answer.",
          "English: I’m awake", "English: Treasury 5, Fear 5, Magic 5, Might 5. No boosters.",
          "English: Five more minutes", "stop",
          "English: The Castle. Swipe right for one answer, left for the other. Hold the card to read what you’re "
          "picking."}},
        {"ru_RU.UTF-8",
         {"Russian: Замок. Проснись, Повелитель! Я — твой Замок, со всеми моими скрипами. Смахни эту карту вправо "
          "или влево, чтобы ответить.",
          "Russian: Я проснулся", "Russian: Казна 5, Страх 5, Магия 5, Сила 5. Усилителей нет.",
          "Russian: Ещё пять минут", "stop",
          "Russian: Замок. Смахнёшь вправо — один ответ, влево — другой. Придержи карту и прочти, что выбираешь."}},
    };
    for (const Case& test : cases) {
        std::filesystem::remove_all(data / "data");
        EXPECT_EQ(Run(test.locale), test.said) << test.locale;
    }
}

TEST_F(SpeechProgramTest, SpeechOffSaysNothing) {
    EXPECT_EQ(Run("en_US.UTF-8", {"--speech", "off"}), std::vector<std::string>{});
}

// A window with no sound device: the speech stays silent and the game ends
// cleanly, with nothing left behind for the leak checker of a sanitised build.
TEST_F(SpeechProgramTest, NoSoundDeviceLeavesTheSpeechSilentAndTheExitClean) {
    auto script = data.Write("script.txt", "wait 3\nquit\n");
    auto run = RunVelmora(
        {"--speech", "on", "--data-dir", (data / "data").string(), "--assets", kAssets, "--script", script.string()},
        {"LANG=en_US.UTF-8", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=no-such-driver"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(ReadText(data / "data/velmora.log").find("Speech stays silent"), std::string::npos) << run.output;
}

TEST_F(SpeechProgramTest, EspeakWritesTheFirstCardsSpeechToAWavFile) {
    auto said = Run("ru_RU.UTF-8");
    ASSERT_FALSE(said.empty());
    const std::string prefix = "Russian: ";
    ASSERT_TRUE(said[0].starts_with(prefix)) << said[0];
    const std::string text = said[0].substr(prefix.size());

    std::vector<std::int16_t> samples;
    int rate = 0;
    {
        EspeakSynth synth;
        if (!synth.Ok()) GTEST_SKIP() << "espeak-ng has no data: " << synth.Error();
        rate = synth.SampleRate();
        auto result = synth.Synthesize(text, "Russian", [&](std::span<const std::int16_t> chunk) {
            samples.insert(samples.end(), chunk.begin(), chunk.end());
            return true;
        });
        if (result == EspeakSynth::Result::NoVoice) GTEST_SKIP() << "espeak-ng has no Russian voice";
        ASSERT_EQ(result, EspeakSynth::Result::Done);
    }
    const auto file = data / "first_card.wav";
    WriteWav(file, samples, rate);

    // Read back as any player would: the header's rate and the data chunk.
    const std::string bytes = ReadText(file);
    ASSERT_GE(bytes.size(), 44u);
    ASSERT_EQ(bytes.substr(0, 4), "RIFF");
    ASSERT_EQ(bytes.substr(36, 4), "data");
    std::uint32_t fileRate = 0, dataBytes = 0;
    std::memcpy(&fileRate, bytes.data() + 24, 4);
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    ASSERT_EQ(bytes.size(), 44u + dataBytes);
    std::vector<std::int16_t> back(dataBytes / 2);
    std::memcpy(back.data(), bytes.data() + 44, dataBytes);
    const double seconds = static_cast<double>(back.size()) / fileRate;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 60.0);
    EXPECT_TRUE(std::any_of(back.begin(), back.end(), [](std::int16_t s) { return s != 0; })) << "not silence";
}

}  // namespace
}  // namespace velmora::testing
