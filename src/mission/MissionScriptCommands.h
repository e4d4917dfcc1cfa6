#pragma once
// The mission's automation script commands, for tests and content designers:
//
//   expect-card ID              the card on screen (the mission's current card) is ID
//   expect-param NAME VALUE     a realm parameter (money, fear, magic, might) has VALUE
//   expect-booster TYPE COUNT   the player owns COUNT boosters of TYPE (MagicStone …)
//
// and which "SwipeCard" a script's swipe may drag: a card at rest or springing
// back, not one being dragged, leaning on a key or thrown.

#include <string>

#include "platform/ScriptRunner.h"

namespace velmora {

// Registers the commands and the swipe check with the script runner; call
// before the script is read.
void RegisterMissionScriptCommands();

// Registers a command that needs what the start-up loads (the catalog, the
// progress): as swipe waits for a card, it waits up to
// ScriptRunner::SwipeWaitSeconds for the start-up, so a script may begin with
// it; it fails at once when the start-up stopped on an error, and when the
// command itself fails (it does not wait for that).
void RegisterStartupCommand(const std::string& verb, ScriptExtension command, ScriptHelp help = {});

}  // namespace velmora
