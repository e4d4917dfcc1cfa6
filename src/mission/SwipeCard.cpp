/*
 * Moves the mission card by pointer or key and turns its release into an answer. A hold makes the
 * body static and switches the springs off, so the code alone sets the position; its end makes the
 * body dynamic again and hands the card to either the centring springs or one throw spring. The
 * state decides which input is heard, and a thrown card takes no more. Each frame handles keys and
 * movement first, then derives tilt, captions and highlights from the resulting x, so pointer,
 * keys and springs share the same feedback.
 */
#include "mission/SwipeCard.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "app/EventManager.h"
#include "content/ResourceState.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RigidBody2D.h"
#include "engine/SpringJoint2D.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace velmora {
namespace {

using engine::Key;
using engine::RigidbodyType2D;

void RaiseHighlight(const Choice& choice) {
    auto event = HighlightEventOf(choice.modifier);
    if (!event) return;
    auto value = EffectValue(choice.parameter);
    if (!value) {
        // A broken table must not stop the card: this effect simply does not light up.
        engine::Log::Warning("Can't read the " + std::string(ToString(choice.modifier)) + " change '" +
                             choice.parameter + "' of a card");
        return;
    }
    EventPayload payload{{"changes", std::string(ToString(SwipeCard::ChangeOf(*value)))}};
    EventManager::TriggerEvent(*event, payload);
}

}  // namespace

// --- Face ---

void SwipeCard::SetCardData(Card* card) {
    // The pointer is kept and read again in later frames for the highlights, so the record must
    // stay alive as long as the card uses it. Null clears it but leaves the face as it was.
    cardData = card;
    if (!card) return;
    if (auto* text = choiceLeftText.Get()) text->SetText(card->leftChoicesDescription);
    if (auto* text = choiceRightText.Get()) text->SetText(card->rightChoicesDescription);
    if (auto* name = characterName.Get()) {
        name->SetText(card->characterName);
        if (auto* plate = name->Owner().GetComponentInParent<engine::Image>()) {
            // The plate is switched both ways, so a named card after a nameless one gets it back.
            plate->SetEnabled(!card->characterName.empty());
        }
    }
    if (auto* avatar = characterAvatar.Get()) {
        if (auto* portrait = avatar->GetComponent<engine::Image>()) {
            portrait->SetSprite(ResourceState::GetCharacter(card->character));
        }
    }
}

void SwipeCard::SetTextAlpha(engine::Text& text, float alpha) {
    text.SetAlpha(alpha);
}

void SwipeCard::HideChoices() {
    if (auto* text = choiceLeftText.Get()) SetTextAlpha(*text, 0);
    if (auto* text = choiceRightText.Get()) SetTextAlpha(*text, 0);
}

// --- Highlights ---

ChoiceChanges SwipeCard::ChangeOf(int value) {
    if (value >= 3) return ChoiceChanges::More;
    if (value >= 1) return ChoiceChanges::bitMore;
    // Zero counts as bitLess: an effect that changes nothing still lights up as a small decrease.
    if (value >= -2) return ChoiceChanges::bitLess;
    return ChoiceChanges::Less;
}

void SwipeCard::HighlightParameters(std::span<const Choice> choices) {
    for (const Choice& choice : choices) RaiseHighlight(choice);
}

void SwipeCard::HighlightParameters(const ChoiceMap& choices) {
    for (const auto& [modifier, choice] : choices) RaiseHighlight(choice);
}

// --- Springs ---

void SwipeCard::DisableSprings() {
    for (auto& spring : _springs) {
        if (auto* s = spring.Get()) s->SetEnabled(false);
    }
}

void SwipeCard::ReturnCardToStartPosition() {
    // Clears the throw joints as well, so nothing pulls the card sideways while the first four
    // centre it.
    DisableSprings();
    for (std::size_t i = 0; i < _springs.size() && i < 4; ++i) {
        if (auto* s = _springs[i].Get()) s->SetEnabled(true);
    }
    HideChoices();
}

// Counts from the end of the joint list: with six joints this is index 4, and the left throw uses
// index 5. The centring joints are already off, because the hold before a throw disabled them.
void SwipeCard::EnableRightSpring() {
    if (_springs.size() >= 2) {
        if (auto* s = _springs[_springs.size() - 2].Get()) s->SetEnabled(true);
    }
    // With the raycaster off the pointer can't catch the card in flight.
    if (auto* r = raycaster.Get()) r->SetEnabled(false);
    _state = State::Thrown;
    StartRoutine(DestroyCard(ChoiceSide::right));
}

void SwipeCard::EnableLeftSpring() {
    if (!_springs.empty()) {
        if (auto* s = _springs.back().Get()) s->SetEnabled(true);
    }
    if (auto* r = raycaster.Get()) r->SetEnabled(false);
    _state = State::Thrown;
    StartRoutine(DestroyCard(ChoiceSide::left));
}

engine::Routine SwipeCard::DestroyCard(ChoiceSide side) {
    co_await engine::Wait{ChoiceDelay};
    // The sides cross over: a card thrown right reports the left answer. The event goes out before
    // the card is destroyed, so listeners run while it still exists.
    EventManager::TriggerEvent(side == ChoiceSide::right ? Events::OnLeftChoice : Events::OnRightChoice);
    engine::Destroy(&Owner());
}

// --- Lifetime ---

void SwipeCard::OnCreate() {
    _body = engine::Ref<engine::RigidBody2D>(GetComponent<engine::RigidBody2D>());
    _springs.clear();
    // The joints are later picked by index, so their order on the object decides which spring does
    // what.
    for (auto* s : Owner().GetComponents<engine::SpringJoint2D>()) _springs.emplace_back(s);
}

void SwipeCard::OnStart() {
    _camera = engine::Ref<engine::Camera>(engine::Camera::main());
    _restPosition = Owner().WorldPosition();
    HideChoices();
}

// --- Pointer ---

engine::Vec3 SwipeCard::PointerWorld(engine::Vec2 screen) const {
    engine::Camera* camera = _camera.Get();
    if (!camera) camera = engine::Camera::main();  // dragged before its first frame
    // With no camera at all, screen coordinates stand in for world ones.
    if (!camera) return {screen.x, screen.y, 0};
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0});
}

// The followed object is switched off because OnUpdate would otherwise put the card back on it
// every frame. A static body keeps physics from moving the card while it is held.
void SwipeCard::BeginHold() {
    if (auto* follow = transformToFollow.Get()) follow->SetActive(false);
    if (auto* body = _body.Get()) body->SetBodyType(RigidbodyType2D::Static);
}

void SwipeCard::EndHold(Outcome outcome) {
    if (auto* body = _body.Get()) body->SetBodyType(RigidbodyType2D::Dynamic);
    // Set before the switch, since a throw replaces it with Thrown; after the switch it would
    // reopen the card to input.
    _state = State::Shown;
    _leanSide = 0;
    switch (outcome) {
        case Outcome::ThrowRight:
            EnableRightSpring();
            break;
        case Outcome::ThrowLeft:
            EnableLeftSpring();
            break;
        case Outcome::Return:
            ReturnCardToStartPosition();
            break;
    }
    isActiveHelper = false;
    EventManager::TriggerEvent(Events::OnHideHighlight);
    if (onEndDrag) onEndDrag();
}

void SwipeCard::OnBeginDrag(engine::PointerEventData& e) {
    if (_state == State::Thrown) return;
    BeginHold();
    // Offset from the pressed point to the card, measured where the pointer went down rather than
    // where the drag was recognised. Card at x = 0 pressed at x = 30 gives −30, so a pointer at
    // 200 puts the card at 170.
    _initialDragDelta = Owner().WorldPosition() - PointerWorld(e.pressPosition);
    DisableSprings();
    // A drag takes over from a key lean; the end of the drag decides.
    bool wasHeld = _state == State::Leaning;
    _state = State::Dragged;
    _leanSide = 0;
    // A lean has already announced its beginning. Skipping the second call keeps one onBeginDrag
    // for one onEndDrag.
    if (onBeginDrag && !wasHeld) onBeginDrag();
}

void SwipeCard::OnDrag(engine::PointerEventData& e) {
    // Drops the rest of a drag whose beginning was refused because the card was already thrown.
    if (_state != State::Dragged) return;
    Owner().SetWorldPosition(_initialDragDelta + PointerWorld(e.position));
}

void SwipeCard::OnEndDrag(engine::PointerEventData&) {
    if (_state != State::Dragged) return;
    float x = Owner().WorldPosition().x;
    // Both comparisons are strict: 170 throws right, while exactly 150 springs back.
    EndHold(x > ThrowThreshold ? Outcome::ThrowRight : x < -ThrowThreshold ? Outcome::ThrowLeft : Outcome::Return);
}

// --- Keys ---

void SwipeCard::HandleKeys() {
    if (_state == State::Dragged || _state == State::Thrown) return;
    float pressed = 0;
    if (engine::Input::GetKeyDown(Key::Left) || engine::Input::GetKeyDown(Key::A)) pressed = -1;
    // Left and right pressed in the same frame cancel each other to 0.
    if (engine::Input::GetKeyDown(Key::Right) || engine::Input::GetKeyDown(Key::D)) pressed = pressed ? 0 : 1;
    bool enter = engine::Input::GetKeyDown(Key::Enter);
    if (!pressed && !(enter && _state == State::Leaning)) return;
    // Asked after a relevant key was found, so idle frames don't call it.
    if (acceptKeys && !acceptKeys()) return;

    if (_state != State::Leaning) {
        if (!pressed) return;
        BeginHold();
        DisableSprings();
        _state = State::Leaning;
        _leanSide = pressed;
        if (onBeginDrag) onBeginDrag();
    } else if (enter || pressed == _leanSide) {
        EndHold(_leanSide < 0 ? Outcome::ThrowLeft : Outcome::ThrowRight);
    } else {
        EndHold(Outcome::Return);
    }
}

void SwipeCard::SlideToLean() {
    engine::Vec3 at = Owner().WorldPosition();
    // The lean is measured from x = 0 and uses the height where the card started, so a card caught
    // while springing back also slides to that height. Depth is kept.
    engine::Vec3 target{_leanSide * KeyLeanDistance, _restPosition.y, at.z};
    engine::Vec3 way = target - at;
    float length = std::sqrt(way.x * way.x + way.y * way.y);
    if (length == 0) return;
    float step = KeyLeanSpeed * engine::Time::deltaTime();
    // At 60 frames per second a step is 20 units, so a lean from the middle takes six frames: five
    // full steps to 100, then the last one lands on 110 without overshooting.
    Owner().SetWorldPosition(step >= length ? target : at + way * (step / length));
}

// --- Every frame ---

bool SwipeCard::TransformChanged() {
    engine::Transform& transform = Owner().transform();
    bool changed = transform.hasChanged();
    transform.SetHasChanged(false);
    return changed;
}

void SwipeCard::OnUpdate() {
    HandleKeys();
    if (_state == State::Leaning) SlideToLean();

    if (auto* follow = transformToFollow.Get(); follow && follow->ActiveInHierarchy()) {
        engine::Vec3 p = follow->WorldPosition();
        Owner().SetWorldPosition({p.x, p.y, Owner().WorldPosition().z});
    }
    if (!TransformChanged()) return;

    float x = Owner().WorldPosition().x;
    // Tilt is proportional to the offset and opposite in sign: x = 150 gives −3.
    Owner().transform().SetLocalRotation(x / -50);
    engine::Text* left = choiceLeftText.Get();
    engine::Text* right = choiceRightText.Get();
    if (x > TextThreshold) {
        // Fades in from 0 at x = 50 through 0.5 at 75 to 1 at 100, so the caption is full before
        // the throw distance of 150.
        if (left) SetTextAlpha(*left, (x - TextThreshold) / 50);
        if (right) SetTextAlpha(*right, 0);
        // isActiveHelper still holds the value from the previous changed frame here, so it must be
        // set after this test. Highlights are then raised again on each further changed frame on
        // this side.
        if (isActiveHelper && cardData) HighlightParameters(cardData->leftChoices);
        isActiveHelper = true;
    } else if (x < -TextThreshold) {
        if (right) SetTextAlpha(*right, (-TextThreshold - x) / 50);
        if (left) SetTextAlpha(*left, 0);
        if (isActiveHelper && cardData) HighlightParameters(cardData->rightChoices);
        isActiveHelper = true;
    } else {
        // Back in the middle band, ±50 included: the next move outward has to pass a first changed
        // frame again before it lights anything.
        isActiveHelper = false;
        EventManager::TriggerEvent(Events::OnHideHighlight);
        if (left) SetTextAlpha(*left, 0);
        if (right) SetTextAlpha(*right, 0);
    }
}

}  // namespace velmora
