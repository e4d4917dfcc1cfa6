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

#include "content/Enums.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace velmora {

// The game's sound effects; the names are also the effects' file names.
// clang-format cannot settle on a layout for a list macro.
// clang-format off
#define VELMORA_SOUND_TYPES(X)                                                                       \
    X(WindowOpen, 0) X(WindowClose, 1) X(CardMove, 2) X(CardMoveBack, 3) X(CardRotate, 4)            \
    X(CardDistribute, 5) X(MissionWin, 6) X(MissionFail, 7) X(BoosterUse, 8) X(Purchase, 9)          \
    X(Construction, 10)
// clang-format on
VELMORA_ENUM(SoundType, VELMORA_SOUND_TYPES)

class AudioState : public engine::Component {
public:
    using SoundType = velmora::SoundType;

    struct SoundDefinition {
        AudioState::SoundType SoundType = AudioState::SoundType::WindowOpen;
        std::shared_ptr<engine::AudioClip> Clip;
    };

    // Plays the effect once; silent without an instance or a definition, and
    // while the instance is switched off.
    static void PlaySound(SoundType type);

    // Scene set-up: the source effects play on, and the effects; when several
    // entries name one effect, the first counts.
    engine::Ref<engine::AudioSource> soundsSource;
    std::vector<SoundDefinition> sounds;
    // Off, effects are not played (the player's setting); music is not affected.
    bool enabled = true;

    // The one live sound player, or null.
    static AudioState* Instance() { return _instance.Get(); }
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
