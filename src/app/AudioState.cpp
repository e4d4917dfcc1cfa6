#include "app/AudioState.h"

#include <array>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace velmora {
namespace {

using SoundType = AudioState::SoundType;

constexpr std::array<std::pair<SoundType, std::string_view>, 11> kSoundNames{{
    {SoundType::WindowOpen, "WindowOpen"},
    {SoundType::WindowClose, "WindowClose"},
    {SoundType::CardMove, "CardMove"},
    {SoundType::CardMoveBack, "CardMoveBack"},
    {SoundType::CardRotate, "CardRotate"},
    {SoundType::CardDistribute, "CardDistribute"},
    {SoundType::MissionWin, "MissionWin"},
    {SoundType::MissionFail, "MissionFail"},
    {SoundType::BoosterUse, "BoosterUse"},
    {SoundType::Purchase, "Purchase"},
    {SoundType::Construction, "Construction"},
}};

}  // namespace

engine::Ref<AudioState> AudioState::_instance;

void AudioState::OnCreate() {
    engine::ClaimInstance(*this, _instance);
}

void AudioState::PlaySound(SoundType type) {
    AudioState* self = _instance.Get();
    if (!self || !self->IsAlive()) return;
    for (auto& definition : self->sounds) {
        if (definition.SoundType != type) continue;
        if (auto* source = self->soundsSource.Get(); source && definition.Clip) source->PlayOneShot(definition.Clip);
        return;
    }
}

std::string_view SoundTypeName(SoundType type) {
    for (auto& [value, name] : kSoundNames) {
        if (value == type) return name;
    }
    return {};
}

std::optional<SoundType> ParseSoundType(std::string_view name) {
    for (auto& [value, text] : kSoundNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

std::vector<AudioState::SoundDefinition> LoadGameSounds() {
    std::vector<AudioState::SoundDefinition> out;
    for (auto& [type, name] : kSoundNames) {
        auto clip = engine::Assets::Load<engine::AudioClip>("Sounds/" + std::string(name));
        if (!clip) {
            engine::Log::Warning("No sound for " + std::string(name) + " among the assets");
            continue;
        }
        out.push_back({type, std::move(clip)});
    }
    return out;
}

}  // namespace velmora
