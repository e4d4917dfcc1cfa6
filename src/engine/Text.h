#pragma once
// Text: UTF-8 text drawn inside its rectangle with a font size, colour,
// alignment, wrapping and line spacing. The layout is made once by the current
// TextShaper and kept until the text, its settings, its width or the shaper change.

#include <string>
#include <vector>

#include "engine/Graphic.h"
#include "engine/TextShaper.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string text);
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    HorizontalWrapMode horizontalOverflow() const { return _wrap; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    // Multiplies the shaper's line height.
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing; }

    // Shifts the lines left by this much (an input field keeps its caret in
    // view); with clipping on, nothing is drawn outside the rectangle.
    float scrollOffset() const { return _scrollOffset; }
    void SetScrollOffset(float offset) { _scrollOffset = offset; }
    bool clipToRect() const { return _clipToRect; }
    void SetClipToRect(bool value) { _clipToRect = value; }

    // The laid-out lines for the current rectangle width.
    const std::vector<TextLine>& Lines() const;
    float LineHeight() const;
    // Size the text needs: the widest line, and lines × line height.
    float preferredWidth() const;
    float preferredHeight() const;
    // Where a line's box starts (its top-left) in the text's own space.
    Vec2 LineOrigin(std::size_t line) const;
    // Offset of a code point's left edge within its single line, for carets.
    float CaretX(std::size_t codePointIndex) const;

    // Bumped whenever the layout is remade (the renderer caches by it).
    std::uint64_t layoutVersion() const { return _layoutVersion; }

    void CollectDraw(const DrawContext& context, std::vector<DrawItem>& out) const override;

private:
    void Invalidate() { _dirty = true; }
    void EnsureLayout() const;

    std::string _text;
    float _fontSize = 32;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _wrap = HorizontalWrapMode::Wrap;
    float _lineSpacing = 1;
    float _scrollOffset = 0;
    bool _clipToRect = false;

    mutable std::vector<TextLine> _lines;
    mutable float _layoutWidth = 0;
    mutable bool _dirty = true;
    mutable std::uint64_t _layoutShaper = 0;
    mutable std::uint64_t _layoutVersion = 0;
};

}  // namespace engine
