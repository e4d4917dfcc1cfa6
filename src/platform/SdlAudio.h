#pragma once
// The window program's sound: SDL_mixer with one-shots on free channels and
// one music stream. Clips are decoded on first use and kept.

#include <map>
#include <string>

#include <SDL_mixer.h>

#include "engine/Audio.h"

namespace velmora {

struct MixerFunctions;

class SdlMixerAudioBackend final : public engine::AudioBackend {
public:
    static constexpr int kChannels = 16;

    // Opens the audio device; Ok() is false (and sound stays silent) when it can't.
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool Ok() const { return _open; }

    void PlayOneShot(const engine::AudioClip& clip, float volume) override;
    void PlayMusic(const engine::AudioClip& clip, bool loop, float volume) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override;
    bool HasDevice() const override { return _open; }

private:
    Mix_Chunk* Chunk(const engine::AudioClip& clip);
    Mix_Music* Music(const engine::AudioClip& clip);

    const MixerFunctions* _mix = nullptr;
    bool _open = false;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<std::string, Mix_Music*> _music;
};

}  // namespace velmora
