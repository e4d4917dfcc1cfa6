#pragma once
// The mission scene: the kingdom's background, the swipe card's stage, the
// HUD (flasks, score bar, booster panel), the mission title and the speech
// above the card, the card backs of the deal animation, the tutorial hand,
// and the MissionController that plays the current mission on them.
//
// Layout, in the 1080-wide reference units, from the top: the flasks, the
// score bar, the title, the speech; the card in the middle; the booster
// panel at the bottom. On tall screens the card keeps 1440 world units across.

#include "windows/WindowServices.h"

namespace velmora {

// Builds the scene's objects (the scene's bus is made by the caller); the
// shop and the exit dialog it opens go through `windows`.
void BuildMissionScene(WindowServices& windows);

}  // namespace velmora
