/*
 * Runs a one-line text editor on top of a Text component. Setters and typing both end in
 * SetTextWithoutNotify, which cleans and cuts the text, clamps the caret and refreshes the
 * display. The caret counts code points and is turned into a byte offset where the string is
 * edited or measured. Focus changes go through ActivateInputField and DeactivateInputField, which
 * keep the engine's count of focused fields for IsAnyFocused. InputCaret reads the field's state
 * to draw the caret.
 */
#include "engine/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"

namespace engine {
namespace {
// How many fields of an engine have the keyboard.
struct FocusedFields {
    int count = 0;
};

int& FocusedCount(Engine& engine) {
    return engine.context().Get<FocusedFields>().count;
}

// Tabs are dropped along with line breaks.
std::string Clean(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
    return text;
}
}  // namespace

bool InputField::IsAnyFocused() {
    Engine* engine = Engine::TryCurrent();
    return engine && FocusedCount(*engine) > 0;
}

void InputField::SetTextWithoutNotify(std::string text) {
    text = Clean(std::move(text));
    // Cleaning comes first so that dropped characters don't use up the limit. The limit counts
    // code points, so the cut is made at a code point's byte offset and never inside a character.
    if (_characterLimit > 0 && Utf8Length(text) > static_cast<std::size_t>(_characterLimit)) {
        text.resize(Utf8Offset(text, static_cast<std::size_t>(_characterLimit)));
    }
    _text = std::move(text);
    _caret = std::min(_caret, Utf8Length(_text));
    Refresh();
}

void InputField::SetText(std::string text) {
    // Compares the stored text, not the argument, so input that is cleaned or cut back to the old
    // text fires nothing.
    std::string before = _text;
    SetTextWithoutNotify(std::move(text));
    if (_text != before) onValueChanged.Invoke(_text);
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    if (text) {
        // Typed text keeps its size and scrolls instead.
        text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        text->SetBestFit(0);
        text->SetClipToRect(true);
        // An existing caret is reused, so setting the same text component again doesn't add a
        // second one.
        auto* caret = text->Owner().GetComponent<InputCaret>();
        if (!caret) caret = &text->Owner().AddComponent<InputCaret>();
        caret->SetField(this);
    }
    Refresh();
}

void InputField::SetPlaceholder(Graphic* graphic) {
    _placeholder = graphic;
    Refresh();
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = std::max(0, limit);
    // Setting the current text again applies the new limit, and fires onValueChanged if that
    // shortens it.
    SetText(_text);
}

void InputField::SetCaretPosition(std::size_t position) {
    _caret = std::min(position, Utf8Length(_text));
    // Restarting the blink shows the caret at once after each move.
    _blinkStart = Time::unscaledTime();
    KeepCaretInView();
}

// Text longer than the field scrolls so that the caret stays inside it.
void InputField::KeepCaretInView() {
    Text* t = _textComponent.Get();
    if (!t) return;
    float width = t->rectTransform().rect().width;
    float textWidth = t->Lines().empty() ? 0 : t->Lines()[0].width;
    float scroll = t->scrollOffset();
    // The caret's distance from the text's start.
    float caret =
        TextShaper::Current().MeasureWidth(std::string_view(_text).substr(0, Utf8Offset(_text, _caret)), t->fontSize());
    if (textWidth <= width) {
        scroll = 0;
    } else {
        // Moves the scroll only as far as needed. With width 100, caret width 2, text width 250
        // and the caret at 180, a scroll of 0 becomes 82, so the caret's right edge meets the
        // field's. The next clamp limits it to 0..152, which leaves no gap after the text when
        // some is deleted.
        scroll = std::clamp(scroll, caret - width + _caretWidth, caret);
        scroll = std::clamp(scroll, 0.0f, textWidth - width + _caretWidth);
    }
    t->SetScrollOffset(scroll);
}

bool InputField::caretVisible() const {
    if (!_focused) return false;
    if (_blinkRate <= 0) return true;
    float period = 1.0f / _blinkRate;
    // Visible in the first half of each period: at rate 0.85 a period is about 1.18 s, so the
    // caret shows for about 0.59 s. A rate of zero or less never reaches this division and means a
    // steady caret.
    return std::fmod(Time::unscaledTime() - _blinkStart, period) < period / 2;
}

void InputField::ActivateInputField() {
    if (_focused || !IsInteractable()) return;
    _focused = true;
    ++FocusedCount(Owner().engine());
    SetCaretPosition(Utf8Length(_text));
}

void InputField::DeactivateInputField() {
    // The early return keeps the count balanced and onEndEdit to one call per edit, even when
    // Enter, deselection and disabling follow each other.
    if (!_focused) return;
    _focused = false;
    --FocusedCount(Owner().engine());
    onEndEdit.Invoke(_text);
}

void InputField::OnStart() {
    Selectable::OnStart();
    Refresh();
}

void InputField::OnDisable() {
    // A field disabled while focused must give up its focus here, or IsAnyFocused would go on
    // answering true.
    DeactivateInputField();
    if (EventSystem* system = EventSystem::current(); system && system->currentSelectedGameObject() == &Owner()) {
        system->SetSelectedGameObject(nullptr);
    }
}

void InputField::Refresh() {
    if (Text* t = _textComponent.Get()) {
        // The component gets the text first, because KeepCaretInView measures its lines.
        t->SetText(_text);
        KeepCaretInView();
    }
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty());
}

void InputField::Insert(std::string_view typed) {
    std::string clean = Clean(std::string(typed));
    if (clean.empty()) return;
    std::size_t room = clean.size();
    if (_characterLimit > 0) {
        std::size_t have = Utf8Length(_text);
        std::size_t limit = static_cast<std::size_t>(_characterLimit);
        if (have >= limit) return;
        // Keeps what still fits: with limit 5 and 3 code points present, typing "abcd" inserts
        // "ab".
        room = Utf8Offset(clean, limit - have);
    }
    clean.resize(room);
    std::string next = _text;
    next.insert(Utf8Offset(next, _caret), clean);
    std::size_t caret = _caret + Utf8Length(clean);
    SetText(std::move(next));
    SetCaretPosition(caret);
}

bool InputField::UsesNavigationKey(Key key) const {
    return _focused && (key == Key::Left || key == Key::Right);
}

void InputField::OnUpdateSelected() {
    if (!_focused) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    std::size_t length = Utf8Length(_text);
    if (Input::GetKeyDown(Key::Backspace) && _caret > 0) {
        std::string next = _text;
        std::size_t from = Utf8Offset(next, _caret - 1), to = Utf8Offset(next, _caret);
        next.erase(from, to - from);
        // Taken before SetText, which clamps _caret to the shorter text. With the caret at the end
        // of 5 code points it would already be 4 afterwards, and subtracting then would give 3.
        std::size_t caret = _caret - 1;
        SetText(std::move(next));
        SetCaretPosition(caret);
    }
    if (Input::GetKeyDown(Key::Delete) && _caret < length) {
        std::string next = _text;
        std::size_t from = Utf8Offset(next, _caret), to = Utf8Offset(next, _caret + 1);
        next.erase(from, to - from);
        SetText(std::move(next));
    }
    // Left needs the check because the unsigned caret would wrap below 0; Right relies on
    // SetCaretPosition to stop at the end.
    if (Input::GetKeyDown(Key::Left) && _caret > 0) SetCaretPosition(_caret - 1);
    if (Input::GetKeyDown(Key::Right)) SetCaretPosition(_caret + 1);
    if (Input::GetKeyDown(Key::Home)) SetCaretPosition(0);
    if (Input::GetKeyDown(Key::End)) SetCaretPosition(Utf8Length(_text));
    Insert(Input::textInput());
    // Handled last, so onEndEdit reports text typed in the same frame too.
    if (Input::GetKeyDown(Key::Enter)) {
        DeactivateInputField();
        if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(nullptr);
    }
}

void InputCaret::CollectDraw(const DrawContext& context, std::vector<DrawItem>& out) const {
    InputField* field = _field.Get();
    Text* text = field ? field->textComponent() : nullptr;
    // A caret left on a text object the field no longer uses draws nothing.
    if (!text || &text->Owner() != &Owner() || !field->caretVisible()) return;
    Color c = field->caretColor();
    c.a *= context.alpha;
    float x = text->CaretX(field->caretPosition());
    float top = text->LineOrigin(0).y;
    float h = text->LineHeight();
    float w = field->caretWidth();
    const SceneObject& o = Owner();
    DrawItem item;
    item.space = context.space;
    item.corners = {o.LocalToWorld({x, top - h}), o.LocalToWorld({x, top}), o.LocalToWorld({x + w, top}),
                    o.LocalToWorld({x + w, top - h})};
    item.color = c;
    item.clip = context.clip;
    item.sortingOrder = context.sortingOrder;
    item.source = &o;
    out.push_back(std::move(item));
}

}  // namespace engine
