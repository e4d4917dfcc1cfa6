#pragma once
// The swipe card's object template: the card face (frame, portrait, the two
// answer captions on a dark band, the name plate), a dynamic 2D rigid body and
// six spring joints in SwipeCard's order, joints 0 to 3 on and 4 and 5 off.
// Made under a world-space canvas (the stage's mainCanvas, SwipeCardStage.h);
// sizes are world units, and the card appears at its parent's origin.
//
//   auto& card = InstantiateSwipeCard(stage.mainCanvas->Owner());
//   card.SetCardData(cardRecord);
//   ConnectSwipeCardSprings(card, stage);
//
// The card's object is named "SwipeCard" (scripts find it by that name), its
// parts "CharacterAvatar", "ChoiceLeftText", "ChoiceRightText", "NamePlate",
// "CharacterName".

#include "engine/Engine.h"
#include "engine/Math.h"

namespace velmora {

class SwipeCard;

// The card's rectangle in world units.
inline constexpr engine::Vec2 SwipeCardSize{840, 1096};

// For a cardTemplate field: builds one card under the parent.
engine::Template SwipeCardTemplate();
// Instantiates the template under the parent and returns the card's component.
SwipeCard& InstantiateSwipeCard(engine::SceneObject& parent);

}  // namespace velmora
