#pragma once
// Background music: switches the music source between the mission track and
// the castle track. The scene switcher holds it and calls it after each load.

#include <memory>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace velmora {

class MusicState : public engine::Component {
public:
    // Scene set-up; whether the music loops is the source's setting.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> missionOst;
    std::shared_ptr<engine::AudioClip> castleOst;

    // Start their track from the beginning; whatever the source played stops.
    // Switched off, the track is only remembered.
    void PlayMusicOst();
    void PlayCastleOst();

    // The player's music setting: off stops the music at once, on starts the
    // track last asked for again from its beginning.
    void SetEnabled(bool on);
    bool Enabled() const { return _enabled; }

private:
    void PlayTrack(const std::shared_ptr<engine::AudioClip>& track);

    std::shared_ptr<engine::AudioClip> _track;
    bool _enabled = true;
};

// The game's two tracks among the assets ("Sounds/Music/mission_ost" and
// "Sounds/Music/castle_ost"); null for one that is missing.
std::shared_ptr<engine::AudioClip> LoadMissionOst();
std::shared_ptr<engine::AudioClip> LoadCastleOst();

}  // namespace velmora
