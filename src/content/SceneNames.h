#pragma once
// The names of the game's scenes, as the scene table registers them and as
// config/game.json's "Scenes" entries must spell them. Kept here, below the
// start-up layer that registers them, so the content tool can check the
// settings without the game's scenes.

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora {

struct SceneNames {
    static constexpr std::string_view Prepreloader = "Prepreloader";
    static constexpr std::string_view Preloader = "Preloader";
    static constexpr std::string_view CastleScene = "CastleScene";
    static constexpr std::string_view MissionScene = "MissionScene";

    // Every one of them, in start-up order.
    static constexpr std::array<std::string_view, 4> All() {
        return {Prepreloader, Preloader, CastleScene, MissionScene};
    }
    static constexpr bool IsGameScene(std::string_view name) {
        auto all = All();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
};

}  // namespace velmora
