#pragma once
// Which won mission finishes which castle building, and which character the
// collection shows when that building is tapped. The list is data: the
// "Buildings" section of the game's settings, in order.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Enums.h"

namespace velmora {

struct BuildingUnlockRule {
    BuildingType type = BuildingType::Barracks;
    // The `name` of the mission whose completion finishes the building.
    std::string missionId;
    Characters character = Characters::castle;
};

struct BuildingUnlockRules {
    std::vector<BuildingUnlockRule> list;

    // The rules of a "Buildings" array. An entry the game cannot read (an
    // unknown type or character) is logged and left out: the castle still
    // opens, and `velmora-content check` names the entry.
    static BuildingUnlockRules FromJson(const nlohmann::ordered_json& buildings);
    // The rules of the game's settings file (none when it has no "Buildings").
    static BuildingUnlockRules FromSettings();
};

}  // namespace velmora
