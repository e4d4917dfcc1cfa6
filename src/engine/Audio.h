#pragma once
// Sound: AudioSource components play AudioClips through one process-wide
// AudioBackend, which does the mixing.
//
// The backend has two kinds of output, as the game uses them:
//   - one-shots: a clip played once on a free channel, over everything else;
//     nothing stops it early.
//   - one music stream: starting music replaces whatever music played and
//     always starts the clip from its beginning.
// A source's Play() uses the music stream; the source that started it last is
// its owner, and only the owner's Stop() (or its disabling or destruction)
// stops it.
//
// Without a backend set, sound goes to a silent one, which has no device. The
// headless program and tests use RecordingAudioBackend (it stands for a
// device); the window program sets the SDL_mixer one.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Plays the clip once on a free channel; volume 0..1. When every channel is
    // busy the backend may drop the sound, never another one-shot or the music.
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    // Starts the music stream from the beginning of the clip, replacing
    // whatever music played; loop repeats it until StopMusic.
    virtual void PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void StopMusic() = 0;
    // True while music sounds (a clip that does not loop ends by itself).
    virtual bool IsMusicPlaying() const = 0;
    // Whether the sound reaches a device; false when none could be opened (the
    // game still plays, silently, and may tell the player so).
    virtual bool HasDevice() const { return true; }
};

// The backend in use; a silent one until SetAudioBackend gives another.
AudioBackend& CurrentAudioBackend();
// Null goes back to the silent backend. The caller keeps the backend alive
// while it is set.
void SetAudioBackend(AudioBackend* backend);

// Sets a backend for a scope (tests), restoring the previous one after.
class ScopedAudioBackend {
public:
    explicit ScopedAudioBackend(AudioBackend& backend);
    ~ScopedAudioBackend();
    ScopedAudioBackend(const ScopedAudioBackend&) = delete;
    ScopedAudioBackend& operator=(const ScopedAudioBackend&) = delete;

private:
    AudioBackend* _previous;
};

// Remembers what was asked to play, with the clip names, so tests and scripts
// can check it. Music counts as playing from its start until it is stopped or
// replaced.
class RecordingAudioBackend final : public AudioBackend {
public:
    enum class Kind { OneShot, Music };
    struct Played {
        Kind kind;
        std::string clip;  // the clip's engine path
        float volume;
        bool loop;  // music only
    };

    void PlayOneShot(const AudioClip& clip, float volume) override;
    void PlayMusic(const AudioClip& clip, bool loop, float volume) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return _music.has_value(); }
    // A machine without a sound card, for screens that say so; the log still records.
    bool HasDevice() const override { return hasDevice; }
    bool hasDevice = true;

    // Everything started, one-shots and music, in order.
    const std::vector<Played>& Log() const { return _played; }
    std::vector<std::string> OneShots() const;
    std::vector<std::string> MusicStarts() const;
    // The clip the music stream plays now.
    const std::optional<std::string>& CurrentMusic() const { return _music; }
    int MusicStopCount() const { return _musicStops; }
    void Clear();

private:
    std::vector<Played> _played;
    std::optional<std::string> _music;
    int _musicStops = 0;
};

class AudioSource : public Component {
public:
    AudioSource() = default;

    // The clip that Play starts (scene set-up).
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;  // 0..1

    // Plays clip on the music stream from its beginning; nothing without a clip.
    void Play();
    // Stops the music stream if this source started it last.
    void Stop();
    // Plays a clip once over everything else, at volume × volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    // True while the music stream plays this source's clip.
    bool isPlaying() const;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool OwnsMusic() const;
};

}  // namespace engine
