/*
 * Works out one visual state from the interactable flag, canvas groups, pointer and keyboard
 * focus, and shows it on a target image. Pointer callbacks only record flags; they and the
 * per-frame update then call ApplyState, which touches the image only when the state differs from
 * the one last shown. Button raises its signal by click or submit, after checking interactability
 * at that moment.
 */
#include "engine/Button.h"

#include "engine/CanvasGroup.h"
#include "engine/Image.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    _interactable = value;
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::For(Owner()).interactable;
}

Image* Selectable::targetGraphic() const {
    if (Image* image = _target.Get()) return image;
    if (Image* own = Owner().GetComponent<Image>()) {
        // Remembered for later calls; once the reference no longer yields an image, the lookup
        // runs again.
        _target = own;
        return own;
    }
    return nullptr;
}

Selectable::State Selectable::CurrentState() const {
    // The order is the priority: a disabled element looks disabled even while pressed, and a
    // pressed one does not look merely highlighted.
    if (!IsInteractable()) return State::Disabled;
    if (_pressed) return State::Pressed;
    if (_hovered || HasVisibleFocus()) return State::Highlighted;
    return State::Normal;
}

bool Selectable::HasVisibleFocus() const {
    return EventSystem::FocusedObject() == &Owner();
}

bool Selectable::UsesNavigationKey(Key) const {
    return false;
}

void Selectable::ApplyState() {
    State state = CurrentState();
    if (_applied && state == _shown) return;
    Image* image = targetGraphic();
    // Leaves before the state is marked as shown, so a later call tries again once there is an
    // image.
    if (!image) return;
    // A sprite the game set since our last swap is the new normal look.
    if (!_normalSpriteTaken || image->sprite() != _lastSprite) {
        _normalSprite = image->sprite();
        _normalSpriteTaken = true;
    }
    _shown = state;
    _applied = true;
    if (_transition == SelectableTransition::ColorTint) {
        Color tint = state == State::Disabled      ? _colors.disabledColor
                     : state == State::Pressed     ? _colors.pressedColor
                     : state == State::Highlighted ? _colors.highlightedColor
                                                   : _colors.normalColor;
        image->SetStateTint(tint);
    } else if (_transition == SelectableTransition::SpriteSwap) {
        std::shared_ptr<Sprite> sprite = state == State::Disabled      ? _sprites.disabledSprite
                                         : state == State::Pressed     ? _sprites.pressedSprite
                                         : state == State::Highlighted ? _sprites.highlightedSprite
                                                                       : nullptr;
        // A state without its own sprite falls back to the normal one, as Normal itself does.
        image->SetSprite(sprite ? sprite : _normalSprite);
        // Lets the next change tell our own swap from a sprite the game has set.
        _lastSprite = image->sprite();
    }
}

// The state may also change through canvas groups, which tell nobody.
void Selectable::OnStart() {
    ApplyState();
}
void Selectable::OnUpdate() {
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _hovered = true;
    ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    _hovered = false;
    ApplyState();
}
void Selectable::OnPointerDown(PointerEventData&) {
    // A press that begins while disabled is not remembered, so enabling the element mid-press does
    // not make it look pressed.
    _pressed = IsInteractable();
    ApplyState();
}
void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
    ApplyState();
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnSubmit() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
