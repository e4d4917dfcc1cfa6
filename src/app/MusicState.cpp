/*
 * Drives one audio source from two remembered facts: the track last asked for and whether music is
 * on. Both play calls go through PlayTrack, and SetEnabled replays what PlayTrack recorded.
 */
#include "app/MusicState.h"

#include "engine/Log.h"

namespace velmora {
namespace {

std::shared_ptr<engine::AudioClip> LoadTrack(const char* path) {
    auto clip = engine::Assets::Load<engine::AudioClip>(path);
    if (!clip) engine::Log::Warning(std::string("No music track ") + path + " among the assets");
    return clip;
}

}  // namespace

void MusicState::PlayMusicOst() {
    PlayTrack(missionOst);
}
void MusicState::PlayCastleOst() {
    PlayTrack(castleOst);
}

void MusicState::PlayTrack(const std::shared_ptr<engine::AudioClip>& track) {
    // Recorded before any check, because SetEnabled(true) can only start a track that was stored
    // while music was off.
    _track = track;
    auto* source = audioSource.Get();
    if (!source) return;
    source->Stop();
    source->clip = track;
    if (track && _enabled) source->Play();
}

void MusicState::SetEnabled(bool on) {
    // Without this return, a repeated SetEnabled(true) would restart the running track.
    if (on == _enabled) return;
    _enabled = on;
    auto* source = audioSource.Get();
    if (!source) return;
    if (!on) {
        source->Stop();
    } else if (_track) {
        source->clip = _track;
        source->Play();
    }
}

std::shared_ptr<engine::AudioClip> LoadMissionOst() {
    return LoadTrack("Sounds/Music/mission_ost");
}
std::shared_ptr<engine::AudioClip> LoadCastleOst() {
    return LoadTrack("Sounds/Music/castle_ost");
}

}  // namespace velmora
