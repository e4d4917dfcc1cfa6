#pragma once
// Automation script commands of the castle:
//   expect-building TYPE finished|unfinished   how the building shows now
//                                              (a building in the middle of its
//                                              reveal is neither)
//   start-mission ID                           starts a mission the way the
//                                              mission map's start button does
//                                              (through the services)

#include <memory>

#include "castle/GameServices.h"

namespace velmora {

void RegisterCastleScriptCommands(std::shared_ptr<GameServices> services);

}  // namespace velmora
