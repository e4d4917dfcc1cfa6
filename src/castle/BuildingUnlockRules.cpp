/*
 * Turns the "Buildings" array of the settings into typed rules: FromSettings finds the array and
 * FromJson reads it entry by entry, so an entry that cannot be read costs only itself and the rest
 * keep their order.
 */
#include "castle/BuildingUnlockRules.h"

#include "content/GameConfig.h"
#include "engine/Log.h"

namespace velmora {

BuildingUnlockRules BuildingUnlockRules::FromJson(const nlohmann::ordered_json& buildings) {
    BuildingUnlockRules rules;
    if (!buildings.is_array()) return rules;
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const auto& entry = buildings[i];
        // The end iterator stands for a missing key and for an entry that is not an object alike,
        // so either gives an empty string, as does a value of another type.
        auto text = [&entry](const char* key) {
            auto it = entry.is_object() ? entry.find(key) : entry.end();
            return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        auto type = ParseEnum<BuildingType>(text("type"));
        auto character = ParseEnum<Characters>(text("character"));
        if (!type || !character) {
            engine::Log::Error(std::string(GameConfig::FileName) + ": Buildings[" + std::to_string(i) +
                               "] is left out: unknown " + (type ? "character" : "type") + " in " + entry.dump());
            continue;
        }
        rules.list.push_back({*type, text("missionId"), *character});
    }
    return rules;
}

BuildingUnlockRules BuildingUnlockRules::FromSettings() {
    const auto& root = GameConfig::Root();
    auto it = root.find("Buildings");
    return it == root.end() ? BuildingUnlockRules{} : FromJson(*it);
}

}  // namespace velmora
