/*
 * Adds the mission's checks to the script runner and decides which cards a scripted swipe may
 * drag. Arguments are tested by a check function, and the matching expect function then compares
 * them with the live game, returning nothing on success or the reason as text. Card and parameter
 * checks read the rules of the running mission's controller; the booster check reads GameManager
 * and needs no mission. The booster command is wrapped to wait for the start-up: there a returned
 * reason means "not yet", while an exception ends the script.
 */
#include "mission/MissionScriptCommands.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "content/Enums.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "mission/MissionController.h"
#include "mission/SwipeCard.h"
#include "platform/ScriptRunner.h"
#include "rules/GameManager.h"

namespace velmora {
namespace {

// The whole text must be one decimal number that fits an int: "-3" gives -3, while "", "12a", "+5"
// and "99999999999" give none. Checking the end pointer is what refuses "12a", since from_chars
// stops after 12 without an error.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Modifiers may parse from names other than these four, so parsing alone does not prove that a
// name is a realm parameter.
bool IsRealmParameter(Modifiers m) {
    return m == Modifiers::money || m == Modifiers::fear || m == Modifiers::magic || m == Modifiers::might;
}

// ExpectParam dereferences both parsed values without testing them, so whatever it relies on must
// be refused here first.
std::optional<std::string> CheckParam(const std::vector<std::string>& args) {
    auto parameter = ParseEnum<Modifiers>(args[0]);
    if (!parameter || !IsRealmParameter(*parameter)) return "'" + args[0] + "' is not money, fear, magic or might";
    if (!WholeNumber(args[1])) return "'" + args[1] + "' is not a whole number";
    return std::nullopt;
}

std::optional<std::string> CheckBooster(const std::vector<std::string>& args) {
    if (!ParseEnum<BoosterType>(args[0])) return "'" + args[0] + "' is not a booster type";
    if (!WholeNumber(args[1])) return "'" + args[1] + "' is not a whole number";
    return std::nullopt;
}

// The live mission's rules, or why there are none.
MissionRules* LiveRules(engine::Engine& engine, std::string& reason) {
    // The controller is looked up anew for each command, because the rules belong to it and go
    // with its scene. The reason is written only when null is returned.
    auto* controller = engine.FindObjectOfType<MissionController>();
    if (!controller) {
        reason = "no mission is running ('" + engine.ActiveSceneName() + "' is loaded)";
        return nullptr;
    }
    return &controller->Rules();
}

std::optional<std::string> ExpectCard(engine::Engine& engine, const std::vector<std::string>& args) {
    std::string reason;
    MissionRules* rules = LiveRules(engine, reason);
    if (!rules) return reason;
    Card* card = rules->CurrentCard();
    // With no current card the id reads "(none)", which keeps the failure message readable and
    // avoids using a null card.
    std::string id = card ? card->name : "(none)";
    if (id != args[0]) return "expected card '" + args[0] + "', got '" + id + "'";
    return std::nullopt;
}

std::optional<std::string> ExpectParam(engine::Engine& engine, const std::vector<std::string>& args) {
    std::string reason;
    MissionRules* rules = LiveRules(engine, reason);
    if (!rules) return reason;
    // A parameter missing from the map is reported as not set and is not taken for 0. Values are
    // not clamped, so 0 or 10 can be a valid expectation.
    const int* value = rules->Parameters.TryGet(*ParseEnum<Modifiers>(args[0]));
    int expected = *WholeNumber(args[1]);
    if (!value) return args[0] + " is not set";
    if (*value != expected) return args[0] + ": expected " + args[1] + ", got " + std::to_string(*value);
    return std::nullopt;
}

std::optional<std::string> ExpectBooster(engine::Engine&, const std::vector<std::string>& args) {
    // The count comes from the player's progress, which is why this command is registered behind
    // the start-up check.
    int count = GameManager::BoosterCount(*ParseEnum<BoosterType>(args[0]));
    if (count != *WholeNumber(args[1])) return args[0] + ": expected " + args[1] + ", got " + std::to_string(count);
    return std::nullopt;
}

}  // namespace

void RegisterStartupCommand(const std::string& verb, ScriptExtension command, ScriptHelp help) {
    // The original function is moved into the lambda before run is overwritten, so the wrapper
    // calls the command and not itself.
    command.run = [run = std::move(command.run)](engine::Engine& engine,
                                                 const std::vector<std::string>& args) -> std::optional<std::string> {
        // Tested before readiness: after a fatal error the content will not arrive, and returning
        // a reason would only use up the waiting time. The message keeps the error's first line,
        // or all of it when it has no line break.
        if (const auto& fatal = engine::Application::FatalError()) {
            throw std::runtime_error("the start-up stopped: " + fatal->substr(0, fatal->find('\n')));
        }
        // Returned and not thrown, so the runner tries again until the start-up is done or the
        // time runs out.
        if (!GameManager::IsReady()) return "the start-up has not loaded the content and the progress";
        // Only the start-up is waited for: the command's own failure ends the script now.
        if (auto reason = run(engine, args)) throw std::runtime_error(*reason);
        return std::nullopt;
    };
    ScriptRunner::RegisterWaitingCommand(
        verb, std::move(command), [](const std::vector<std::string>&) { return ScriptRunner::SwipeWaitSeconds; },
        std::move(help));
}

void RegisterMissionScriptCommands() {
    // The null in place of a check means that an id is not tested beforehand; a mistyped one shows
    // up as a mismatch with the current card.
    ScriptRunner::RegisterCommand("expect-card", {1, 1, "a card id", nullptr, ExpectCard},
                                  {"ID", "the mission's current card (`k1m0p_01`, …)."});
    ScriptRunner::RegisterCommand("expect-param", {2, 2, "a parameter and a value", CheckParam, ExpectParam},
                                  {"NAME VALUE", "a realm parameter (`money`, `fear`, `magic`, `might`)."});
    RegisterStartupCommand("expect-booster", {2, 2, "a booster type and a count", CheckBooster, ExpectBooster},
                           {"TYPE COUNT",
                            "the player's boosters of a type (`MagicStone`, `Oracle`, …); it waits (up to 10 s of "
                            "game time) for the start-up to load the content and the progress, so a script may "
                            "begin with it."});
    ScriptRunner::SetSwipeTargetCheck([](const engine::SceneObject& object) {
        // An object without a SwipeCard passes, so the check restricts cards only. A card must be
        // enabled as well as in one of the two accepted states.
        auto* card = object.GetComponent<SwipeCard>();
        // A drag takes a card over from a key's lean, as a player's finger would.
        return !card || (card->Enabled() &&
                         (card->state() == SwipeCard::State::Shown || card->state() == SwipeCard::State::Leaning));
    });
}

}  // namespace velmora
