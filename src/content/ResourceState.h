#pragma once
// Images for content identifiers. Every lookup names a fallback image, so a
// missing picture shows the fallback instead of a blank; the result is null only
// when the fallback is missing too. Paths are engine paths: the argument goes in
// unchanged (no trimming, no case change). No cache: the renderer decodes.

#include <memory>
#include <string>
#include <string_view>

#include "content/Enums.h"
#include "engine/Assets.h"

namespace velmora {

using SpriteRef = std::shared_ptr<engine::Sprite>;

class ResourceState {
public:
    static SpriteRef GetSprite(std::string_view path, std::string_view fallback);
    // "Content/Icons/<key>_icon", else "Content/Icons/default_icon".
    static SpriteRef GetCharacterIcon(std::string_view characterKey);
    // "UI/Direct Access/boost_<name>", else the philosopher's stone icon.
    static SpriteRef GetBoosterIcon(std::string_view boosterName);
    // "UI/Direct Access/mission_icon_<type>", else the battle icon.
    static SpriteRef GetMissionTypeIcon(std::string_view missionType);
    // "Content/Characters/<value name>", else the castle portrait.
    static SpriteRef GetCharacter(Characters character);
    // "UI/Direct Access/<id>_icon", else the first kingdom's icon.
    static SpriteRef GetKingdomIcon(std::string_view kingdomId);
};

}  // namespace velmora
