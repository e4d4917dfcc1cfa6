/*
 * Checks effects and music against a backend that records what it is told to play instead of
 * making sound. Effects go through a static call to the one registered player, while music goes
 * through a component that owns the choice of track and hands it to its audio source. The tests
 * read the recorded log, so they see order, loop flag and volume. The music fixture builds on the
 * effects fixture and shares its engine and recorder.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AudioState.h"
#include "app/MusicState.h"
#include "engine/Audio.h"
#include "engine/Engine.h"

namespace velmora {
namespace {

using Sound = AudioState::SoundType;
using Strings = std::vector<std::string>;

// The name is what the recorder reports; the file name is only a label here, as no test in this
// group reads it.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    return std::make_shared<engine::AudioClip>(engine::AudioClip{name, name + ".wav"});
}

class SoundTest : public ::testing::Test {
protected:
    // The registered player is static. This body runs before the engine member is destroyed, so
    // the next test starts without a player.
    ~SoundTest() override { AudioState::_instance.Reset(); }

    // An effect player as the start-up scene sets it up.
    AudioState& MakeAudioState(const std::string& name, std::vector<AudioState::SoundDefinition> sounds) {
        auto& object = engine.CreateObject(name);
        auto& source = object.AddComponent<engine::AudioSource>();
        auto& state = object.AddComponent<AudioState>();
        state.soundsSource = &source;
        state.sounds = std::move(sounds);
        return state;
    }

    // The order matters: members are destroyed from the last to the first, so the engine goes
    // while the backend is still installed, then the backend is uninstalled, and the recorder goes
    // last.
    engine::RecordingAudioBackend audio;
    engine::ScopedAudioBackend scopedAudio{audio};
    engine::Engine engine;
};

TEST_F(SoundTest, EffectsOverlapAndFirstDefinitionWins) {
    MakeAudioState(
        "Audio",
        {{Sound::CardMove, Clip("move")}, {Sound::Purchase, Clip("coins")}, {Sound::Purchase, Clip("coins-2")}});
    AudioState::PlaySound(Sound::CardMove);
    AudioState::PlaySound(Sound::Purchase);
    AudioState::PlaySound(Sound::Purchase);
    // Purchase has two definitions and "coins" is heard both times, so the second one is neither
    // used in turn nor added. The repeated call is a new entry and does not replace the first.
    EXPECT_EQ(audio.OneShots(), (Strings{"move", "coins", "coins"}));
    EXPECT_TRUE(audio.MusicStarts().empty());
}

TEST_F(SoundTest, MissingDefinitionOrInstanceIsSilent) {
    AudioState::PlaySound(Sound::MissionWin);  // before any player exists
    MakeAudioState("Audio", {{Sound::CardMove, Clip("move")}});
    // A player exists now but has no clip for this type, which is the second way to be silent.
    AudioState::PlaySound(Sound::Construction);
    EXPECT_TRUE(audio.Log().empty());
}

TEST_F(SoundTest, LaterCopyRemovesItselfAndEffectsKeepPlayingThroughTheFirst) {
    auto& first = MakeAudioState("Audio", {{Sound::WindowOpen, Clip("open")}});
    // The new scene brings its own player with a different clip, so the clip heard at the end
    // tells which of the two answered.
    engine.RegisterScene("Castle", [&] { MakeAudioState("Audio copy", {{Sound::WindowOpen, Clip("other")}}); });
    engine.LoadScene("Castle");
    // The load is only requested above; these frames carry it out and let the copy remove itself.
    engine.Frame();
    engine.Frame();

    EXPECT_EQ(AudioState::_instance.Get(), &first);
    EXPECT_EQ(engine.FindObject("Audio copy"), nullptr);
    AudioState::PlaySound(Sound::WindowOpen);
    EXPECT_EQ(audio.OneShots(), (Strings{"open"}));
}

TEST_F(SoundTest, DestroyedPlayerIsSilent) {
    auto& state = MakeAudioState("Audio", {{Sound::CardMove, Clip("move")}});
    // The static reference must notice that its player is gone, otherwise the call below would
    // reach a destroyed object.
    engine.DestroyNow(&state.Owner());
    AudioState::PlaySound(Sound::CardMove);
    EXPECT_TRUE(audio.Log().empty());
}

TEST_F(SoundTest, SoundTypeNamesRoundTrip) {
    // Covers the values 0 to 10, the same eleven effects that need a clip; a new effect has to
    // raise this limit.
    for (int i = 0; i <= 10; ++i) {
        auto type = static_cast<Sound>(i);
        ASSERT_FALSE(SoundTypeName(type).empty()) << i;
        EXPECT_EQ(ParseSoundType(SoundTypeName(type)), type);
    }
    EXPECT_EQ(SoundTypeName(Sound::CardMoveBack), "CardMoveBack");
    // Parsing is case-sensitive: "Purchase" is a name, "purchase" gives no value.
    EXPECT_FALSE(ParseSoundType("purchase"));
}

class MusicTest : public SoundTest {
protected:
    MusicTest() {
        auto& object = engine.CreateObject("Music");
        source = &object.AddComponent<engine::AudioSource>();
        // Loop and volume are set to values that the first music test looks for in the log, to
        // show that the source passes them on.
        source->loop = true;
        source->volume = 0.5f;
        music = &object.AddComponent<MusicState>();
        music->audioSource = source;
        music->missionOst = Clip("mission");
        music->castleOst = Clip("castle");
    }
    engine::AudioSource* source = nullptr;
    MusicState* music = nullptr;
};

TEST_F(MusicTest, TracksSwitchAndRestartFromTheBeginning) {
    music->PlayCastleOst();
    music->PlayCastleOst();  // already playing: starts again
    music->PlayMusicOst();
    // Playing the track that is already on is recorded as a second start, not skipped.
    EXPECT_EQ(audio.MusicStarts(), (Strings{"castle", "castle", "mission"}));
    EXPECT_EQ(audio.CurrentMusic(), "mission");
    EXPECT_TRUE(source->isPlaying());
    ASSERT_FALSE(audio.Log().empty());
    EXPECT_TRUE(audio.Log().back().loop);
    EXPECT_FLOAT_EQ(audio.Log().back().volume, 0.5f);
}

TEST_F(MusicTest, MissingTrackStopsTheMusic) {
    music->PlayCastleOst();
    // With the castle track still playing, a request for an absent one must end in silence rather
    // than let the old track run on.
    music->missionOst.reset();
    music->PlayMusicOst();
    EXPECT_FALSE(audio.CurrentMusic());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MusicTest, OnlyTheSourceThatStartedTheMusicStopsIt) {
    auto& other = engine.CreateObject("Other").AddComponent<engine::AudioSource>();
    music->PlayCastleOst();
    // This source never started anything, so its Stop must leave the music of the other one alone.
    other.Stop();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(other.isPlaying());

    other.clip = Clip("jingle");
    // There is one music channel: starting here takes it over, and the former source reports that
    // it no longer plays.
    other.Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(other.isPlaying());
    // The former source has lost the channel, so its Stop no longer has an effect.
    source->Stop();
    EXPECT_EQ(audio.CurrentMusic(), "jingle");

    // A source that goes away takes its music with it.
    engine.DestroyNow(&other.Owner());
    EXPECT_FALSE(audio.CurrentMusic());
}

TEST_F(MusicTest, OneShotsDoNotTouchTheMusic) {
    music->PlayMusicOst();
    source->PlayOneShot(Clip("click"), 0.5f);
    EXPECT_EQ(audio.CurrentMusic(), "mission");
    ASSERT_EQ(audio.OneShots(), (Strings{"click"}));
    // The volume given to the call is multiplied by that of the source: 0.5 × 0.5 = 0.25.
    EXPECT_FLOAT_EQ(audio.Log().back().volume, 0.25f);
}

}  // namespace
}  // namespace velmora
