#pragma once
// Selectable: the interactable flag and the look that follows the pointer
// (colour tint or sprite swap of its target image). A selectable that has the
// keyboard's focus looks highlighted, as under the pointer, and the canvas
// draws the focus frame around it (see EventSystem). Button: a Selectable that
// raises onClick on a click, or on Enter/Space while selected.
// A button is interactable only while every CanvasGroup above it is too.

#include <memory>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Signal.h"

namespace engine {

enum class SelectableTransition { None, ColorTint, SpriteSwap };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Own flag and every canvas group above.
    bool IsInteractable() const;

    SelectableTransition transition() const { return _transition; }
    void SetTransition(SelectableTransition transition) { _transition = transition; }
    // The image that shows the state (the one on this object by default).
    Image* targetGraphic() const;
    void SetTargetGraphic(Image* image) { _target = image; }
    ColorBlock colors() const { return _colors; }
    void SetColors(ColorBlock colors) { _colors = colors; }
    SpriteState spriteState() const { return _sprites; }
    void SetSpriteState(SpriteState state) { _sprites = std::move(state); }

    State CurrentState() const;
    // Selected by the keyboard, its focus frame showing.
    bool HasVisibleFocus() const;
    // Keys this selectable uses itself while selected, which therefore do not
    // move the selection (a field being edited moves its caret with Left/Right).
    virtual bool UsesNavigationKey(Key key) const;

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override {}
    void OnDeselect() override {}

protected:
    void OnUpdate() override;
    void OnStart() override;

private:
    void ApplyState();

    bool _interactable = true;
    SelectableTransition _transition = SelectableTransition::ColorTint;
    mutable Ref<Image> _target;
    ColorBlock _colors;
    SpriteState _sprites;
    std::shared_ptr<Sprite> _normalSprite;
    std::shared_ptr<Sprite> _lastSprite;
    bool _normalSpriteTaken = false;
    bool _hovered = false;
    bool _pressed = false;
    State _shown = State::Normal;
    bool _applied = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Signal<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
};

// Signals for the pointer callbacks of an object, for wiring in templates
// without writing a component (press-and-hold balloons, drag hooks).
class PointerEvents : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    Signal<PointerEventData&> onPointerDown;
    Signal<PointerEventData&> onPointerUp;
    Signal<PointerEventData&> onPointerClick;

    void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { onPointerClick.Invoke(e); }
};

// The same for drags.
class DragEvents : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Signal<PointerEventData&> onBeginDrag;
    Signal<PointerEventData&> onDrag;
    Signal<PointerEventData&> onEndDrag;

    void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace engine
