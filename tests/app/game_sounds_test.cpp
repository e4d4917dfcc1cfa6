/*
 * Reads the synthesised sound files from disk and checks that they are well-formed, audible and of
 * a sensible length, then checks the order in which asset folders are searched. The fixture adds
 * the generated folder for the length of a test and clears it afterwards, because the asset roots
 * are static state that would leak into later tests.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "app/AudioState.h"
#include "app/MusicState.h"
#include "engine/Assets.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

// Little-endian, so the loop starts at the highest byte: 44 AC 00 00 gives 0xAC44, which is 44100.
// Without the cast to unsigned char a byte such as 0xAC could be negative and fill the upper bits
// with ones. The caller must make sure that four bytes exist at the offset.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// What a player hears: a playable PCM file that is not silent.
void ExpectPlayableWav(const engine::AudioClip& clip, double minSeconds, double maxSeconds) {
    SCOPED_TRACE(clip.name);
    auto bytes = engine::ReadFile(clip.file);
    ASSERT_TRUE(bytes);
    // Stops here on a short file, since the header reads below reach up to byte 43.
    ASSERT_GT(bytes->size(), 44u);
    EXPECT_EQ(bytes->substr(0, 4), "RIFF");
    EXPECT_EQ(bytes->substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Read32(*bytes, 24), 44100u);
    const std::uint32_t dataBytes = Read32(*bytes, 40);
    ASSERT_EQ(dataBytes + 44, bytes->size());
    // Two bytes a sample and one channel: 88200 data bytes make one second.
    const double seconds = dataBytes / 2.0 / 44100.0;
    EXPECT_GE(seconds, minSeconds);
    EXPECT_LE(seconds, maxSeconds);
    int loud = 0;
    // The bound i + 1 keeps an odd last byte from being read as half a sample.
    for (std::size_t i = 44; i + 1 < bytes->size(); i += 2) {
        std::int16_t s;
        std::memcpy(&s, bytes->data() + i, 2);
        if (s > 8000 || s < -8000) ++loud;
    }
    EXPECT_GT(loud, 100);
}

class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() { engine::Assets::AddSearchRoot(VELMORA_BINARY_DIR "/generated-assets"); }
    ~GameSoundsTest() override { engine::Assets::ClearSearchRoots(); }
};

TEST_F(GameSoundsTest, EveryEffectHasASynthesisedClip) {
    auto sounds = LoadGameSounds();
    ASSERT_EQ(sounds.size(), 11u);
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        // The list must be in enum order, as the position is compared with the enum value.
        EXPECT_EQ(sounds[i].SoundType, static_cast<AudioState::SoundType>(i));
        ASSERT_TRUE(sounds[i].Clip);
        EXPECT_EQ(sounds[i].Clip->name, "Sounds/" + std::string(SoundTypeName(sounds[i].SoundType)));
        ExpectPlayableWav(*sounds[i].Clip, 0.05, 3.0);
    }
}

TEST_F(GameSoundsTest, BothMusicTracksAreLongLoops) {
    auto mission = LoadMissionOst();
    auto castle = LoadCastleOst();
    ASSERT_TRUE(mission);
    ASSERT_TRUE(castle);
    ExpectPlayableWav(*mission, 10.0, 60.0);
    ExpectPlayableWav(*castle, 10.0, 60.0);
}

TEST(GeneratedAssets, MainRootComesFirstAndSearchRootsAreSafeToo) {
    testing_support::TempDir main("velmora-assets"), generated("velmora-generated");
    main.Write("Sounds/CardMove.wav", "edited");
    generated.Write("Sounds/CardMove.wav", "synthesised");
    generated.Write("Sounds/Purchase.wav", "synthesised");
    generated.Write("secret.wav", "outside");
    const auto oldRoot = engine::Assets::Root();
    engine::Assets::SetRoot(main.path());
    engine::Assets::AddSearchRoot(generated.path());

    auto move = engine::Assets::Load<engine::AudioClip>("Sounds/CardMove");
    auto purchase = engine::Assets::Load<engine::AudioClip>("Sounds/Purchase");
    // This path leads to secret.wav, which does exist in the generated folder, so an empty result
    // means the path was refused and not that the file was missing.
    auto escape = engine::Assets::Load<engine::AudioClip>("Sounds/../secret");
    // The roots are put back before the assertions, because a failing ASSERT leaves the test at
    // once and would skip this.
    engine::Assets::ClearSearchRoots();
    engine::Assets::SetRoot(oldRoot);

    ASSERT_TRUE(move);
    EXPECT_EQ(move->file, main / "Sounds/CardMove.wav");
    ASSERT_TRUE(purchase);
    EXPECT_EQ(purchase->file, generated / "Sounds/Purchase.wav");
    EXPECT_FALSE(escape);
}

}  // namespace
}  // namespace velmora
