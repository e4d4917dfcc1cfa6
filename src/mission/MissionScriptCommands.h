#pragma once
// The mission's automation script commands, for tests and content designers:
//
//   expect-card ID              the card on screen (the mission's current card) is ID
//   expect-param NAME VALUE     a realm parameter (money, fear, magic, might) has VALUE
//   expect-booster TYPE COUNT   the player owns COUNT boosters of TYPE (MagicStone …)
//
// and which "SwipeCard" a script's swipe may drag: a card at rest or springing
// back, not one being dragged, leaning on a key or thrown.

namespace velmora {

// Registers the commands and the swipe check with the script runner; call
// before the script is read.
void RegisterMissionScriptCommands();

}  // namespace velmora
