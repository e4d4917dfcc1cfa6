#pragma once
// The one card the player handles in a mission. The mission screen makes it
// from the card template (SwipeCardTemplate.h), hands it the Card record and
// connects its springs. The card follows the finger, tilts with its offset,
// fades in the answer it is moving towards, asks the HUD to light the
// parameters that answer would change, and, released far enough aside, is
// flung off by a spring and reports the answer on the bus. It knows nothing of
// the rules.
//
// Sides: thrown to the right the card picks the *left* answer (leftChoices,
// choiceLeftText, OnLeftChoice), thrown to the left the right one.
//
// Its object carries a rigid body and six spring joints in this order: left,
// right, top and bottom anchors (holding it at x = 0), then the left-answer
// throw anchor (off screen right) and the right-answer one (off screen left).
//
// Keys (as a drag would do it): Left/A leans the card left and shows the right
// answer, the same key again or Enter throws it, the other key lets it spring
// back to the middle; Right/D likewise. Keys only move a card that is neither
// being dragged nor thrown.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "content/Records.h"
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine {
class Camera;
class GraphicRaycaster;
class RigidBody2D;
class SpringJoint2D;
class Text;
}  // namespace engine

namespace velmora {

class SwipeCard : public engine::Component,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
public:
    // World units from x = 0 past which an answer's caption shows (and, from
    // the second changed frame on, its parameters light up).
    static constexpr float TextThreshold = 50;
    // Released farther than this from x = 0, the card is thrown.
    static constexpr float ThrowThreshold = 150;
    // Seconds between a throw and the answer on the bus.
    static constexpr float ChoiceDelay = 0.3f;
    // Where a key leans the card (past TextThreshold, short of a throw), and how fast it gets there.
    static constexpr float KeyLeanDistance = 110;
    static constexpr float KeyLeanSpeed = 1200;  // world units per second

    // True once the card was seen beyond ±TextThreshold on a previous changed frame.
    bool isActiveHelper = false;
    // Set by the mission screen; called when a drag (or a key lean) begins and ends.
    std::function<void()> onBeginDrag;
    std::function<void()> onEndDrag;
    // Asked before a key acts (the mission screen says no while a window is
    // open); unset, keys always act.
    std::function<bool()> acceptKeys;

    // Template fields.
    engine::Ref<engine::Text> choiceLeftText;
    engine::Ref<engine::Text> choiceRightText;
    engine::Ref<engine::SceneObject> characterAvatar;  // carries the portrait Image
    engine::Ref<engine::Text> characterName;           // its nearest Image above is the name plate
    engine::Ref<engine::GraphicRaycaster> raycaster;   // switched off once thrown
    // While set and active, the card is glued to this object's world position
    // every frame (the tutorial hand, living in the same world).
    engine::Ref<engine::SceneObject> transformToFollow;

    // The card shown; write it through SetCardData.
    Card* cardData = nullptr;
    // Stores the card and fills the face: captions, name (no name: no plate), portrait.
    void SetCardData(Card* card);

    // Raises the highlight event of every money, fear, magic and might effect
    // in the list, in list order, with "changes" = More, bitMore, bitLess or Less.
    static void HighlightParameters(std::span<const Choice> choices);
    static void HighlightParameters(const ChoiceMap& choices);
    // The size class of a parameter change: ≥ 3 More, 1..2 bitMore, −2..0 bitLess, ≤ −3 Less.
    static ChoiceChanges ChangeOf(int value);
    // Sets the text's alpha, keeping its red, green and blue.
    static void SetTextAlpha(engine::Text& text, float alpha);
    // Both captions to alpha 0.
    void HideChoices();

    void DisableSprings();
    // Joints 0 to 3 only, captions hidden: the card springs back to the middle.
    void ReturnCardToStartPosition();
    // Throw to the left (right answer) and to the right (left answer).
    void EnableLeftSpring();
    void EnableRightSpring();
    // Waits ChoiceDelay, raises the answer of a throw to that side, destroys the card.
    engine::Routine DestroyCard(ChoiceSide side);

    // The engine's drag callbacks of the card's interface element.
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    // Shown: at rest or springing back; Dragged: following the pointer;
    // Leaning: held aside by a key; Thrown: flying off, input off.
    enum class State { Shown, Dragged, Leaning, Thrown };
    State state() const { return _state; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    enum class Outcome { Return, ThrowLeft, ThrowRight };

    engine::Vec3 PointerWorld(engine::Vec2 screen) const;
    // The parts of a drag begin and end that keys share with the pointer.
    void BeginHold();
    void EndHold(Outcome outcome);
    void HandleKeys();
    void SlideToLean();

    // Whether the card moved, turned or was scaled since the previous call
    // (the transform's changed flag, read and cleared). The card's own tilt
    // counts too, so a move is seen once more on the next frame.
    bool TransformChanged();
    // ---

    engine::Ref<engine::Camera> _camera;
    engine::Vec3 _initialDragDelta{};
    engine::Ref<engine::RigidBody2D> _body;
    std::vector<engine::Ref<engine::SpringJoint2D>> _springs;
    State _state = State::Shown;
    float _leanSide = 0;           // −1 or +1 while leaning
    engine::Vec3 _restPosition{};  // where the card was made: the centre its springs hold
};

}  // namespace velmora
