#include "platform/SdlAudio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace velmora {
namespace {
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints every step of a failed device search to stderr; while SDL opens
// the device, the game's own warning is the one line said about it.
class QuietAlsa {
public:
    QuietAlsa() { snd_lib_error_set_handler(&IgnoreAlsaError); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};
}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning(std::string("No audio device, sound is off: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log::Warning(std::string("Can't open the audio device, sound is off: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    _open = true;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [f, c] : _chunks) Mix_FreeChunk(c);
    for (auto& [f, m] : _music) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::Chunk(const engine::AudioClip& clip) {
    const std::string file = clip.file.string();
    if (auto it = _chunks.find(file); it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) engine::Log::Error("Can't decode sound " + clip.name + ": " + Mix_GetError());
    _chunks[file] = chunk;  // a failure is remembered too: one log line
    return chunk;
}

Mix_Music* SdlMixerAudioBackend::Music(const engine::AudioClip& clip) {
    const std::string file = clip.file.string();
    if (auto it = _music.find(file); it != _music.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    if (!music) engine::Log::Error("Can't decode music " + clip.name + ": " + Mix_GetError());
    _music[file] = music;
    return music;
}

void SdlMixerAudioBackend::PlayOneShot(const engine::AudioClip& clip, float volume) {
    if (!_open) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    // -1: the first free channel; when all are busy the sound is dropped.
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlMixerAudioBackend::PlayMusic(const engine::AudioClip& clip, bool loop, float volume) {
    if (!_open) return;
    Mix_Music* music = Music(clip);
    if (!music) return;
    Mix_HaltMusic();
    Mix_VolumeMusic(MixVolume(volume));
    Mix_PlayMusic(music, loop ? -1 : 1);
}

void SdlMixerAudioBackend::StopMusic() {
    if (_open) Mix_HaltMusic();
}

bool SdlMixerAudioBackend::IsMusicPlaying() const { return _open && Mix_PlayingMusic() != 0; }

}  // namespace velmora
