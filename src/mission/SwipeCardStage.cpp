/*
 * Builds the scene surroundings a swipe card needs and ties the card's spring joints to them.
 * Building finds or makes the camera, then makes the canvas and six static anchors around one rest
 * point and returns references to them all. Connecting is a separate step for each card, run once
 * the card has its joints, and pairs joints and anchors purely by position in their lists. The
 * order given by Anchors() must therefore match the order of the joints on the card.
 */
#include "mission/SwipeCardStage.h"

#include <string>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/RigidBody2D.h"
#include "engine/SceneObject.h"
#include "engine/SpringJoint2D.h"
#include "mission/SwipeCard.h"

namespace velmora {
namespace {

using namespace engine;

Camera& MakeCamera(const SwipeCardStageSettings& settings) {
    auto& object = CreateObject("Main Camera");
    // Set back along z so that the canvas and cards at z = 0 lie in front of the camera.
    object.transform().SetLocalPosition({0, 0, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.backgroundColor = Color::FromRgba8(24, 18, 32);
    camera.orthographicSize = settings.cameraSize;
    // A tall phone shows exactly targetSceneWidth across instead of cutting the sides off.
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Half the height that makes the target width fit. A 1080 × 2400 screen has a ratio of 0.45,
    // so the size becomes 1440 × 2400 / 1080 × 0.5 = 1600, and 3200 × 0.45 is 1440 across. The
    // zero checks guard the division when the screen has no size yet.
    if (w > 0 && h > 0 && w / h < 0.5f) camera.orthographicSize = settings.targetSceneWidth * h / w * 0.5f;
    return camera;
}

Ref<SceneObject> Anchor(SceneObject& parent, const char* name, Vec2 at) {
    auto& object = CreateObject(name, &parent);
    object.transform().SetLocalPosition(at);
    // A static body stays put, so a spring pulls the card towards the anchor and not the anchor
    // towards the card.
    object.AddComponent<RigidBody2D>(RigidbodyType2D::Static);
    return Ref<SceneObject>(&object);
}

}  // namespace

// An anchor that was not set or no longer exists comes out as null, which connecting reports by
// its index.
std::array<SceneObject*, 6> SwipeCardStage::Anchors() const {
    return {leftSpring.Get(),   rightSpring.Get(),     topSpring.Get(),
            bottomSpring.Get(), leftSwipeSpring.Get(), rightSwipeSpring.Get()};
}

SwipeCardStage BuildSwipeCardStage(const SwipeCardStageSettings& settings) {
    SwipeCardStage stage;
    Camera* camera = Camera::main();
    // A camera found in the scene is used as it is; the camera settings apply to a new one.
    stage.camera = Ref<Camera>(camera ? camera : &MakeCamera(settings));

    RectTransform& canvasRect = CreateUIObject("MainCanvas", nullptr);
    Canvas& canvas = canvasRect.Owner().AddComponent<Canvas>();
    // World space lets the card move in the same units as the anchors and as its own text and
    // throw thresholds.
    canvas.SetRenderMode(CanvasRenderMode::WorldSpace);
    canvas.SetSortingOrder(settings.sortingOrder);
    canvasRect.Owner().AddComponent<GraphicRaycaster>();
    canvasRect.SetSizeDelta(settings.canvasSize);
    canvasRect.Owner().transform().SetLocalPosition({0, settings.restY, 0});
    stage.mainCanvas = Ref<Canvas>(&canvas);

    // The anchors sit around the rest point; the left-answer throw anchor is
    // the one on the right, where a card picking the left answer flies.
    auto& springs = CreateObject("CardSprings");
    // Anchor positions are local to this object. With the default settings the left holding anchor
    // lands at (−400, −150) in the world and the left-answer throw anchor at (2400, −150).
    springs.transform().SetLocalPosition({0, settings.restY, 0});
    const float hold = SwipeCardHoldDistance, away = SwipeCardThrowDistance;
    stage.leftSpring = Anchor(springs, "LeftSpring", {-hold, 0});
    stage.rightSpring = Anchor(springs, "RightSpring", {hold, 0});
    stage.topSpring = Anchor(springs, "TopSpring", {0, hold});
    stage.bottomSpring = Anchor(springs, "BottomSpring", {0, -hold});
    stage.leftSwipeSpring = Anchor(springs, "LeftSwipeSpring", {away, 0});
    stage.rightSwipeSpring = Anchor(springs, "RightSwipeSpring", {-away, 0});
    return stage;
}

void ConnectSwipeCardSprings(SwipeCard& card, const std::array<SceneObject*, 6>& anchors) {
    auto joints = card.Owner().GetComponents<SpringJoint2D>();
    // Stops at the shorter list: a card with fewer joints leaves the last anchors unused, and
    // joints past the sixth are not touched.
    for (std::size_t i = 0; i < joints.size() && i < anchors.size(); ++i) {
        RigidBody2D* body = anchors[i] ? anchors[i]->GetComponent<RigidBody2D>() : nullptr;
        if (!body) {
            Log::Error("Swipe card spring " + std::to_string(i) + " has no anchor body to connect to");
            // Moves on to the next joint, so one bad anchor doesn't leave the others unconnected.
            continue;
        }
        joints[i]->SetConnectedBody(body);
    }
}

void ConnectSwipeCardSprings(SwipeCard& card, const SwipeCardStage& stage) {
    ConnectSwipeCardSprings(card, stage.Anchors());
}

}  // namespace velmora
