/*
 * Turns content identifiers into engine paths and loads the sprites found there. The named lookups
 * differ only in prefix, suffix and fallback path; each hands its two paths to GetSprite, which
 * tries them in order.
 */
#include "content/ResourceState.h"

namespace velmora {
namespace {

// Returns an owned string, which as a temporary lives until the GetSprite call using it has
// finished.
std::string Join(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string path;
    path.reserve(a.size() + b.size() + c.size());
    path.append(a).append(b).append(c);
    return path;
}

}  // namespace

SpriteRef ResourceState::GetSprite(std::string_view path, std::string_view fallback) {
    if (auto sprite = engine::Assets::Load<engine::Sprite>(path)) return sprite;
    return engine::Assets::Load<engine::Sprite>(fallback);
}

SpriteRef ResourceState::GetCharacterIcon(std::string_view characterKey) {
    return GetSprite(Join("Content/Icons/", characterKey, "_icon"), "Content/Icons/default_icon");
}

SpriteRef ResourceState::GetBoosterIcon(std::string_view boosterName) {
    return GetSprite(Join("UI/Direct Access/boost_", boosterName), "UI/Direct Access/boost_PhilosophicalStone");
}

SpriteRef ResourceState::GetMissionTypeIcon(std::string_view missionType) {
    return GetSprite(Join("UI/Direct Access/mission_icon_", missionType), "UI/Direct Access/mission_icon_battle");
}

// A value without a name is spelled as its number by ToString, so 99 asks for
// "Content/Characters/99" before the fallback.
SpriteRef ResourceState::GetCharacter(Characters character) {
    return GetSprite(Join("Content/Characters/", ToString(character)), "Content/Characters/castle");
}

SpriteRef ResourceState::GetKingdomIcon(std::string_view kingdomId) {
    return GetSprite(Join("UI/Direct Access/", kingdomId, "_icon"), "UI/Direct Access/kingdom1_icon");
}

}  // namespace velmora
