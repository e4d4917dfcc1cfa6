#pragma once
// Images for content identifiers. Every lookup names a fallback image, so a
// missing picture shows the fallback instead of a blank; the result is null only
// when the fallback is missing too. Paths are engine paths: the argument goes in
// unchanged (no trimming, no case change). No cache: the renderer decodes.
//
// The paths are formed here and nowhere else: the screens look art up through
// these, and the content check asks them which files the content names.

#include <memory>
#include <string>
#include <string_view>

#include "content/Enums.h"
#include "engine/Assets.h"

namespace velmora {

using SpriteRef = std::shared_ptr<engine::Sprite>;

enum class BuildingArt { finished, ruin };

class ResourceState {
public:
    // The image at path, else the fallback's; a missing path is logged once.
    static SpriteRef GetSprite(std::string_view path, std::string_view fallback);
    // "Content/Icons/<key>_icon", else "Content/Icons/default_icon".
    static SpriteRef GetCharacterIcon(std::string_view characterKey);
    // "UI/Direct Access/boost_<name>", else the philosopher's stone icon.
    static SpriteRef GetBoosterIcon(std::string_view boosterName);
    // "UI/Direct Access/mission_icon_<type>", else the battle icon.
    static SpriteRef GetMissionTypeIcon(std::string_view missionType);
    // "Content/Characters/<value name>", else the castle portrait.
    static SpriteRef GetCharacter(Characters character);
    static SpriteRef GetCharacterPortrait(std::string_view characterId);
    // "UI/Direct Access/<id>_icon", else the first kingdom's icon.
    static SpriteRef GetKingdomIcon(std::string_view kingdomId);

    static std::string CharacterIconPath(std::string_view characterKey);
    static std::string BoosterIconPath(std::string_view boosterName);
    static std::string MissionTypeIconPath(std::string_view missionType);
    static std::string CharacterPortraitPath(std::string_view characterId);
    static std::string KingdomIconPath(std::string_view kingdomId);
    // A kingdom's emblem (column kingdomIcon) under "Images/"; no screen shows it.
    static std::string KingdomEmblemPath(std::string_view kingdomIcon);
    // A kingdom's mission background (column kingdomBackground) under "Content/Backgrounds/"; no fallback.
    static std::string KingdomBackgroundPath(std::string_view background);
    // "Images/Buildings/<type>", or "…_ruin" for the unfinished building.
    static std::string BuildingPath(BuildingType building, BuildingArt art);

    // The fallbacks of the lookups above.
    static constexpr std::string_view DefaultCharacterIcon = "Content/Icons/default_icon";
    static constexpr std::string_view DefaultBoosterIcon = "UI/Direct Access/boost_PhilosophicalStone";
    static constexpr std::string_view DefaultMissionTypeIcon = "UI/Direct Access/mission_icon_battle";
    static constexpr std::string_view DefaultPortrait = "Content/Characters/castle";
    static constexpr std::string_view DefaultKingdomIcon = "UI/Direct Access/kingdom1_icon";
};

}  // namespace velmora
