#pragma once
// The castle scene: the panorama in the world under a camera that pans with
// the finger, the mouse, the arrow keys and the wheel; the six buildings on
// their plots (finished or under construction); the interface canvas with the
// "MapButton", "CollectionButton" and "ShopButton" at the bottom; and the
// CastleController that runs them.
//
// World units are the panorama's pixels (3240 × 1920), y up, origin at its
// bottom-left corner; the camera always shows the picture's full height.

#include "castle/CastleController.h"
#include "castle/GameServices.h"
#include "engine/Math.h"

namespace velmora {

inline constexpr engine::Vec2 kCastlePanoramaSize{3240, 1920};
inline constexpr engine::Vec2 kBuildingSize{480, 560};

// Where a building stands: the middle of its picture in world units.
engine::Vec2 BuildingPosition(BuildingType type);

// Builds the scene's objects over the services (the scene's bus is made by the
// caller; the services outlive the scene) and returns its controller, for the
// caller to give the window templates that live elsewhere (missionsTemplate,
// collectionsTemplate, displayCharacter).
CastleController& BuildCastleScene(GameServices& services);

}  // namespace velmora
