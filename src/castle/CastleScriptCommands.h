#pragma once
// Automation script commands of the castle:
//   expect-building TYPE finished|unfinished   how the building shows now
//                                              (a building in the middle of its
//                                              reveal is neither)
//   start-mission ID                           starts a mission the way the
//                                              mission map's start button does

namespace velmora {

void RegisterCastleScriptCommands();

}  // namespace velmora
