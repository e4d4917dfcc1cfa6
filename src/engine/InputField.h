#pragma once
// InputField: one line of editable text. Pressing it selects and focuses it;
// while focused, typed text goes in at the caret, Backspace/Delete remove a
// code point, Left/Right/Home/End move the caret, Enter ends the edit. The
// caret blinks; its quad is drawn by an InputCaret graphic on the text object.
// onValueChanged fires on every change of the text; onEndEdit when focus ends.

#include <string>

#include "engine/Button.h"
#include "engine/Graphic.h"
#include "engine/Signal.h"
#include "engine/Text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    const std::string& text() const { return _text; }
    // Newlines are dropped and the limit applied; fires onValueChanged on a change.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    Text* textComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* text);
    // Shown while the text is empty.
    Graphic* placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* graphic);
    // Code points; 0 means no limit.
    int characterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    bool isFocused() const { return _focused; }
    std::size_t caretPosition() const { return _caret; }
    void SetCaretPosition(std::size_t position);
    float caretBlinkRate() const { return _blinkRate; }
    void SetCaretBlinkRate(float perSecond) { _blinkRate = perSecond; }
    Color caretColor() const { return _caretColor; }
    void SetCaretColor(Color color) { _caretColor = color; }
    float caretWidth() const { return _caretWidth; }
    void SetCaretWidth(float width) { _caretWidth = width; }
    // Focused and in the visible half of the blink.
    bool caretVisible() const;

    void ActivateInputField();
    void DeactivateInputField();

    // Whether any field is taking typed text (the window backend keeps text input on meanwhile).
    static bool IsAnyFocused();

    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    void OnSelect() override { ActivateInputField(); }
    void OnDeselect() override { DeactivateInputField(); }
    void OnPointerClick(PointerEventData&) override {}
    void OnUpdateSelected() override;
    bool UsesNavigationKey(Key key) const override;

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    void Refresh();
    void KeepCaretInView();
    void Insert(std::string_view typed);

    std::string _text;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    int _characterLimit = 0;
    bool _focused = false;
    std::size_t _caret = 0;  // code points
    float _blinkRate = 0.85f;
    float _blinkStart = 0;
    Color _caretColor{0.2f, 0.2f, 0.2f, 1};
    float _caretWidth = 2;
};

// Draws the caret of the field it belongs to (added by SetTextComponent).
class InputCaret : public Graphic {
public:
    void SetField(InputField* field) { _field = field; }
    bool Raycast(Vec2) const override { return false; }
    void CollectDraw(const DrawContext& context, std::vector<DrawItem>& out) const override;

private:
    Ref<InputField> _field;
};

}  // namespace engine
