/*
 * Registers the castle's script commands and judges how a building looks from its two sprites. A
 * building counts as finished or unfinished only when one picture is fully shown and the other
 * fully hidden; anything else is reported as being revealed. Commands return no value on success
 * and a message on failure.
 */
#include "castle/CastleScriptCommands.h"

#include <string>

#include "castle/BuildingController.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "mission/MissionScriptCommands.h"
#include "platform/ScriptRunner.h"
#include "windows/WindowBehaviours.h"

namespace velmora {
namespace {

// Shown: active and fully opaque; hidden: inactive or fully transparent.
bool Shown(const engine::SpriteRenderer* sr) {
    // A missing sprite is not shown, yet counts as hidden below. An alpha strictly between 0 and 1
    // is neither, which is how a running reveal is recognised.
    return sr && sr->Owner().ActiveInHierarchy() && sr->color.a >= 1;
}
bool Hidden(const engine::SpriteRenderer* sr) {
    return !sr || !sr->Owner().ActiveInHierarchy() || sr->color.a <= 0;
}

// Must accept the arguments before ExpectBuilding runs, since that dereferences the parsed type
// without testing it. Both functions index args[0] and args[1] directly and so need two arguments.
std::optional<std::string> CheckBuilding(const std::vector<std::string>& args) {
    if (!ParseEnum<BuildingType>(args[0])) return "'" + args[0] + "' is not a building type";
    if (args[1] != "finished" && args[1] != "unfinished") return "'" + args[1] + "' is not finished or unfinished";
    return std::nullopt;
}

std::optional<std::string> ExpectBuilding(engine::Engine& engine, const std::vector<std::string>& args) {
    auto* controller = engine.FindObjectOfType<BuildingController>();
    if (!controller) return "no castle is shown ('" + engine.ActiveSceneName() + "' is loaded)";
    BuildingSpriteSet* set = controller->GetBuildingSpriteSet(*ParseEnum<BuildingType>(args[0]));
    if (!set) return "the castle has no " + args[0];
    const auto* finished = set->finished.Get();
    const auto* unfinished = set->unfinished.Get();
    // With the unfinished picture at alpha 1 and the finished one at 0.4, the first test fails
    // because finished is not fully shown, and the second because it is not hidden, so the result
    // is "being revealed". Two opaque or two hidden pictures give the same.
    std::string now = Shown(finished) && Hidden(unfinished)   ? "finished"
                      : Shown(unfinished) && Hidden(finished) ? "unfinished"
                                                              : "being revealed";
    if (now != args[1]) return args[0] + ": expected " + args[1] + ", it is " + now;
    return std::nullopt;
}

}  // namespace

void RegisterCastleScriptCommands(std::shared_ptr<GameServices> services) {
    // The lambda holds its own shared_ptr, so the services live at least as long as the registered
    // command.
    auto startMission = [services](engine::Engine&,
                                   const std::vector<std::string>& args) -> std::optional<std::string> {
        Mission* mission = services->FindMission(args[0]);
        if (!mission) return "no mission '" + args[0] + "'";
        services->StartMission(*mission);
        return std::nullopt;
    };
    ScriptRunner::RegisterCommand(
        "expect-building", {2, 2, "a building type and finished or unfinished", CheckBuilding, ExpectBuilding},
        {"TYPE finished|unfinished",
         "how a castle building shows (`Barracks`, `MagicTower`, `Treas`, `Crypt`, `Which_house`, "
         "`Tavern`; one in the middle of its reveal is neither)."});
    // No argument check is given, so an unknown mission id is reported only when the command runs
    // and FindMission returns null.
    RegisterStartupCommand("start-mission", {1, 1, "a mission id", nullptr, startMission},
                           {"ID",
                            "starts a mission as the map's start button does (it does not ask whether the "
                            "mission is open); like `expect-booster`, it waits for the start-up."});
    // A building ignores taps while a window is open (BuildingClick).
    ScriptRunner::SetWorldTapCheck([] { return !Close::IsModalWindowPresent(); });
}

}  // namespace velmora
