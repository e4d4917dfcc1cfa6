/*
 * Turns content identifiers into engine paths and loads the pictures behind them. A lookup builds
 * its path with the matching path function and hands it to GetSprite together with its default;
 * GetSprite tries the path, notes a miss in the log and then loads the default. The path functions
 * only build text and touch no file, so a caller can ask where a picture belongs without loading
 * it. The one piece of shared state is the set of paths already logged, which a mutex guards.
 */
#include "content/ResourceState.h"

#include <mutex>
#include <set>

#include "engine/Log.h"

namespace velmora {
namespace {

// Adds no separator: slashes and suffixes must be in the parts. "Content/Icons/", "goblin" and
// "_icon" give "Content/Icons/goblin_icon"; without a third part nothing follows the second.
std::string Join(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string path;
    path.reserve(a.size() + b.size() + c.size());
    path.append(a).append(b).append(c);
    return path;
}

// A writer who deleted or misnamed a picture sees it in the log, once a path.
void ReportMissing(std::string_view path, std::string_view fallback) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    std::lock_guard lock(mutex);
    // The path alone is the key, so the same path missed again with another fallback stays quiet.
    // The transparent comparator lets the set be searched by view without building a string.
    if (reported.contains(path)) return;
    reported.emplace(path);
    engine::Log::Warning("Missing art " + std::string(path) + " (.svg or .png); showing " + std::string(fallback));
}

}  // namespace

SpriteRef ResourceState::GetSprite(std::string_view path, std::string_view fallback) {
    if (auto sprite = engine::Assets::Load<engine::Sprite>(path)) return sprite;
    ReportMissing(path, fallback);
    // A missing fallback is not logged here; the caller gets null.
    return engine::Assets::Load<engine::Sprite>(fallback);
}

std::string ResourceState::CharacterIconPath(std::string_view characterKey) {
    return Join("Content/Icons/", characterKey, "_icon");
}

std::string ResourceState::BoosterIconPath(std::string_view boosterName) {
    return Join("UI/Direct Access/boost_", boosterName);
}

std::string ResourceState::MissionTypeIconPath(std::string_view missionType) {
    return Join("UI/Direct Access/mission_icon_", missionType);
}

std::string ResourceState::CharacterPortraitPath(std::string_view characterId) {
    return Join("Content/Characters/", characterId);
}

std::string ResourceState::KingdomIconPath(std::string_view kingdomId) {
    return Join("UI/Direct Access/", kingdomId, "_icon");
}

std::string ResourceState::KingdomEmblemPath(std::string_view kingdomIcon) {
    return Join("Images/", kingdomIcon);
}

std::string ResourceState::KingdomBackgroundPath(std::string_view background) {
    return Join("Content/Backgrounds/", background);
}

std::string ResourceState::BuildingPath(BuildingType building, BuildingArt art) {
    return Join("Images/Buildings/", ToString(building), art == BuildingArt::ruin ? "_ruin" : "");
}

SpriteRef ResourceState::GetCharacterIcon(std::string_view characterKey) {
    return GetSprite(CharacterIconPath(characterKey), DefaultCharacterIcon);
}

SpriteRef ResourceState::GetBoosterIcon(std::string_view boosterName) {
    return GetSprite(BoosterIconPath(boosterName), DefaultBoosterIcon);
}

SpriteRef ResourceState::GetMissionTypeIcon(std::string_view missionType) {
    return GetSprite(MissionTypeIconPath(missionType), DefaultMissionTypeIcon);
}

SpriteRef ResourceState::GetCharacter(Characters character) {
    // Goes through the name of the enum value, so a Characters value and a character id with the
    // same text reach the same file.
    return GetCharacterPortrait(ToString(character));
}

SpriteRef ResourceState::GetCharacterPortrait(std::string_view characterId) {
    return GetSprite(CharacterPortraitPath(characterId), DefaultPortrait);
}

SpriteRef ResourceState::GetKingdomIcon(std::string_view kingdomId) {
    return GetSprite(KingdomIconPath(kingdomId), DefaultKingdomIcon);
}

}  // namespace velmora
