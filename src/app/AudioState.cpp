/*
 * Looks up the requested effect in the shared instance's list and plays its clip as a one-shot on
 * the instance's source; the list can be built from the enum's names.
 */
#include "app/AudioState.h"

#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace velmora {

engine::Ref<AudioState> AudioState::_instance;

void AudioState::OnCreate() {
    engine::ClaimInstance(*this, _instance);
}

void AudioState::PlaySound(SoundType type) {
    AudioState* self = _instance.Get();
    if (!self || !self->IsAlive() || !self->enabled) return;
    for (auto& definition : self->sounds) {
        if (definition.SoundType != type) continue;
        if (auto* source = self->soundsSource.Get(); source && definition.Clip) source->PlayOneShot(definition.Clip);
        // The first matching entry ends the search even when it has no clip or there is no source,
        // so a later duplicate is not a fallback.
        return;
    }
}

std::string_view SoundTypeName(SoundType type) {
    return EnumValueName(type).value_or(std::string_view());
}

std::optional<SoundType> ParseSoundType(std::string_view name) {
    return ParseEnum<SoundType>(name);
}

std::vector<AudioState::SoundDefinition> LoadGameSounds() {
    std::vector<AudioState::SoundDefinition> out;
    for (const auto& [type, name] : EnumValues<SoundType>()) {
        auto clip = engine::Assets::Load<engine::AudioClip>("Sounds/" + std::string(name));
        // A missing clip costs only its own effect: without an entry, PlaySound finds no match and
        // stays silent.
        if (!clip) {
            engine::Log::Warning("No sound for " + std::string(name) + " among the assets");
            continue;
        }
        out.push_back({type, std::move(clip)});
    }
    return out;
}

}  // namespace velmora
