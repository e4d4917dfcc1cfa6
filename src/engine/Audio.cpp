/*
 * Sends what AudioSource components play to the current backend, or to a built-in silent one while
 * none is set. Play starts the music stream and records its source as owner in the process-wide
 * globals. Stop, isPlaying and the disable and destroy hooks check that record first, so a source
 * that has lost the stream leaves the newer music alone. Changing the backend clears the record.
 */
#include "engine/Audio.h"

#include <algorithm>

namespace engine {
namespace {

// No clip length is tracked here, so even music that does not loop counts as playing until
// StopMusic.
class SilentAudioBackend final : public AudioBackend {
public:
    void PlayOneShot(const AudioClip&, float) override {}
    void PlayMusic(const AudioClip&, bool, float) override { _playing = true; }
    void StopMusic() override { _playing = false; }
    bool IsMusicPlaying() const override { return _playing; }
    bool HasDevice() const override { return false; }

private:
    bool _playing = false;
};

struct AudioGlobals {
    SilentAudioBackend silent;
    AudioBackend* current = nullptr;
    // The source that started the music stream last.
    Ref<AudioSource> musicOwner;
};

// Process-wide: a process has one sound device and one music stream.
AudioGlobals& Globals() {
    static AudioGlobals globals;
    return globals;
}

// A source at 0.8 with a volumeScale of 1.5 asks for 1.2 and gets 1.
float ClampVolume(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

AudioBackend& CurrentAudioBackend() {
    auto& globals = Globals();
    return globals.current ? *globals.current : globals.silent;
}

void SetAudioBackend(AudioBackend* backend) {
    auto& globals = Globals();
    // Music ownership belongs to the stream of the old backend.
    globals.musicOwner.Reset();
    globals.current = backend;
}

// The initialiser reads the old pointer before SetAudioBackend overwrites it. It may be null,
// which brings back the silent backend, and nested scopes must end in reverse order.
ScopedAudioBackend::ScopedAudioBackend(AudioBackend& backend) : _previous(Globals().current) {
    SetAudioBackend(&backend);
}

ScopedAudioBackend::~ScopedAudioBackend() {
    SetAudioBackend(_previous);
}

void RecordingAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    _played.push_back({Kind::OneShot, clip.name, volume, false});
}

void RecordingAudioBackend::PlayMusic(const AudioClip& clip, bool loop, float volume) {
    _played.push_back({Kind::Music, clip.name, volume, loop});
    _music = clip.name;
}

void RecordingAudioBackend::StopMusic() {
    // Counts stops that ended some music; a stop with nothing playing, or a replacement by
    // PlayMusic, adds nothing.
    if (_music) ++_musicStops;
    _music.reset();
}

std::vector<std::string> RecordingAudioBackend::OneShots() const {
    std::vector<std::string> out;
    for (auto& p : _played) {
        if (p.kind == Kind::OneShot) out.push_back(p.clip);
    }
    return out;
}

std::vector<std::string> RecordingAudioBackend::MusicStarts() const {
    std::vector<std::string> out;
    for (auto& p : _played) {
        if (p.kind == Kind::Music) out.push_back(p.clip);
    }
    return out;
}

void RecordingAudioBackend::Clear() {
    _played.clear();
    _music.reset();
    _musicStops = 0;
}

void AudioSource::Play() {
    if (!clip) return;
    CurrentAudioBackend().PlayMusic(*clip, loop, ClampVolume(volume));
    // Taking ownership last makes the previous owner's Stop a no-op from here on.
    Globals().musicOwner = Ref<AudioSource>(this);
}

void AudioSource::Stop() {
    if (!OwnsMusic()) return;
    CurrentAudioBackend().StopMusic();
    Globals().musicOwner.Reset();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (oneShot) PlayOneShot(*oneShot, volumeScale);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    CurrentAudioBackend().PlayOneShot(oneShot, ClampVolume(volume * volumeScale));
}

bool AudioSource::isPlaying() const {
    return OwnsMusic() && CurrentAudioBackend().IsMusicPlaying();
}

bool AudioSource::OwnsMusic() const {
    return Globals().musicOwner.Get() == this;
}

// A source that goes away takes its music with it.
void AudioSource::OnDisable() {
    Stop();
}
// After a disabling that already stopped the music the owner is empty, so this second Stop does
// nothing.
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
