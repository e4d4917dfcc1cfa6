#pragma once
// The app-wide sound-effect player: any code plays a named effect with one
// static call, and the effect overlaps whatever else is sounding. The first
// AudioState becomes the instance and survives scene loads; a later copy
// removes its own object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace velmora {

class AudioState : public engine::Component {
public:
    enum class SoundType : std::int32_t {
        WindowOpen = 0,
        WindowClose = 1,
        CardMove = 2,
        CardMoveBack = 3,
        CardRotate = 4,
        CardDistribute = 5,
        MissionWin = 6,
        MissionFail = 7,
        BoosterUse = 8,
        Purchase = 9,
        Construction = 10,
    };

    struct SoundDefinition {
        AudioState::SoundType SoundType = AudioState::SoundType::WindowOpen;
        std::shared_ptr<engine::AudioClip> Clip;
    };

    // Plays the effect once; silent without an instance or a definition.
    static void PlaySound(SoundType type);

    // Scene set-up: the source effects play on, and the effects; when several
    // entries name one effect, the first counts.
    engine::Ref<engine::AudioSource> soundsSource;
    std::vector<SoundDefinition> sounds;

    static engine::Ref<AudioState> _instance;

protected:
    void OnCreate() override;
};

// "WindowOpen" … "Construction"; empty for a number that names no effect.
std::string_view SoundTypeName(AudioState::SoundType type);
std::optional<AudioState::SoundType> ParseSoundType(std::string_view name);

// The game's effect clips: one definition for each effect whose clip is found
// at "Sounds/<effect name>" among the assets, in effect order.
std::vector<AudioState::SoundDefinition> LoadGameSounds();

}  // namespace velmora
