#pragma once
// Where swipe cards live in a scene: the main camera (made when the scene has
// none), the world-space canvas the cards are made under (mainCanvas) and the
// six spring anchors, static bodies placed so that joints 0 to 3 hold a card at
// the rest point (x = 0) and joints 4 and 5 carry a thrown card off screen to
// the right and to the left.
//
// The canvas's origin is the rest point, so a card made under it (at its
// parent's origin) starts where the springs hold it.

#include <array>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class Canvas;
class SceneObject;
}  // namespace engine

namespace velmora {

class SwipeCard;

struct SwipeCardStageSettings {
    // Where a card rests, in world units; x is 0, the card's thresholds count from there.
    float restY = -150;
    // The card canvas's rectangle around the rest point.
    engine::Vec2 canvasSize{1440, 2560};
    int sortingOrder = 0;
    // For a camera the stage makes: half the visible height, and the world
    // width kept in view on screens narrower than 1:2.
    float cameraSize = 1280;
    float targetSceneWidth = 1440;
};

struct SwipeCardStage {
    engine::Ref<engine::Camera> camera;  // the main camera, made or found
    engine::Ref<engine::Canvas> mainCanvas;
    // Anchors in the order of the card's joints.
    engine::Ref<engine::SceneObject> leftSpring, rightSpring, topSpring, bottomSpring, leftSwipeSpring,
        rightSwipeSpring;

    std::array<engine::SceneObject*, 6> Anchors() const;
};

// Distances of the anchors from the rest point.
inline constexpr float SwipeCardHoldDistance = 400;
inline constexpr float SwipeCardThrowDistance = 2400;

// Builds the stage as root objects of the current scene.
SwipeCardStage BuildSwipeCardStage(const SwipeCardStageSettings& settings = {});

// Connects the card's six joints, in their order, to the rigid bodies of the
// six anchors (leftSpring, rightSpring, topSpring, bottomSpring,
// leftSwipeSpring, rightSwipeSpring). A missing anchor, or one without a
// rigid body, is a scene error: it is logged and that joint is left alone.
void ConnectSwipeCardSprings(SwipeCard& card, const std::array<engine::SceneObject*, 6>& anchors);
void ConnectSwipeCardSprings(SwipeCard& card, const SwipeCardStage& stage);

}  // namespace velmora
