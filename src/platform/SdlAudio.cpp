#include "platform/SdlAudio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/Log.h"
#include "platform/QuietAlsa.h"
#include "platform/SharedLibrary.h"

namespace velmora {

// SDL_mixer, opened with the first window's sound (a headless run never maps it or its codecs).
struct MixerFunctions {
    SharedLibrary library{"libSDL2_mixer-2.0.so.0"};
#define VELMORA_MIX(name) decltype(&::Mix_##name) name = library.Function<decltype(&::Mix_##name)>("Mix_" #name)
    VELMORA_MIX(Init);
    VELMORA_MIX(Quit);
    VELMORA_MIX(OpenAudio);
    VELMORA_MIX(CloseAudio);
    VELMORA_MIX(AllocateChannels);
    VELMORA_MIX(LoadWAV);
    VELMORA_MIX(LoadMUS);
    VELMORA_MIX(FreeChunk);
    VELMORA_MIX(FreeMusic);
    VELMORA_MIX(PlayChannel);
    VELMORA_MIX(HaltChannel);
    VELMORA_MIX(Volume);
    VELMORA_MIX(PlayMusic);
    VELMORA_MIX(HaltMusic);
    VELMORA_MIX(VolumeMusic);
    VELMORA_MIX(PlayingMusic);
#undef VELMORA_MIX

    // Null when SDL_mixer is missing or lacks a function the game calls.
    static const MixerFunctions* Load(std::string& error) {
        static MixerFunctions mixer;
        if (mixer.Complete()) return &mixer;
        error = mixer.library.Error();
        return nullptr;
    }

    bool Complete() const {
        return Init && Quit && OpenAudio && CloseAudio && AllocateChannels && LoadWAV && LoadMUS && FreeChunk &&
               FreeMusic && PlayChannel && HaltChannel && Volume && PlayMusic && HaltMusic && VolumeMusic &&
               PlayingMusic;
    }
};

namespace {
int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
    std::string error;
    _mix = MixerFunctions::Load(error);
    if (!_mix) {
        engine::Log::Warning("No sound library, sound is off: " + error);
        return;
    }
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning(std::string("No audio device, sound is off: ") + SDL_GetError());
        return;
    }
    _mix->Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (_mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log::Warning(std::string("Can't open the audio device, sound is off: ") + SDL_GetError());
        // The subsystem stays up until the process ends: quitting it waits for
        // SDL's ALSA device watcher to finish its 100 ms sleep, which the
        // first frame (or the exit) would wait for too.
        return;
    }
    _mix->AllocateChannels(kChannels);
    _open = true;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!_open) return;
    _mix->HaltChannel(-1);
    _mix->HaltMusic();
    for (auto& [f, c] : _chunks) _mix->FreeChunk(c);
    for (auto& [f, m] : _music) _mix->FreeMusic(m);
    _mix->CloseAudio();
    _mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::Chunk(const engine::AudioClip& clip) {
    const std::string file = clip.file.string();
    if (auto it = _chunks.find(file); it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = _mix->LoadWAV(file.c_str());
    if (!chunk) engine::Log::Error("Can't decode sound " + clip.name + ": " + SDL_GetError());
    _chunks[file] = chunk;  // a failure is remembered too: one log line
    return chunk;
}

Mix_Music* SdlMixerAudioBackend::Music(const engine::AudioClip& clip) {
    const std::string file = clip.file.string();
    if (auto it = _music.find(file); it != _music.end()) return it->second;
    Mix_Music* music = _mix->LoadMUS(file.c_str());
    if (!music) engine::Log::Error("Can't decode music " + clip.name + ": " + SDL_GetError());
    _music[file] = music;
    return music;
}

void SdlMixerAudioBackend::PlayOneShot(const engine::AudioClip& clip, float volume) {
    if (!_open) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    // -1: the first free channel; when all are busy the sound is dropped.
    int channel = _mix->PlayChannel(-1, chunk, 0);
    if (channel >= 0) _mix->Volume(channel, MixVolume(volume));
}

void SdlMixerAudioBackend::PlayMusic(const engine::AudioClip& clip, bool loop, float volume) {
    if (!_open) return;
    Mix_Music* music = Music(clip);
    if (!music) return;
    _mix->HaltMusic();
    _mix->VolumeMusic(MixVolume(volume));
    _mix->PlayMusic(music, loop ? -1 : 1);
}

void SdlMixerAudioBackend::StopMusic() {
    if (_open) _mix->HaltMusic();
}

bool SdlMixerAudioBackend::IsMusicPlaying() const {
    return _open && _mix->PlayingMusic() != 0;
}

}  // namespace velmora
