#pragma once
// Text: UTF-8 text drawn inside its rectangle with a font size, colour,
// alignment, wrapping and line spacing. The layout is made once by the current
// TextShaper and kept until the text, its settings, its rectangle or the shaper
// change.
//
// Best fit keeps a text inside its rectangle: from its font size it steps down a
// unit at a time, re-wrapping each time (a box with room for more lines takes
// them), until every word and line fits the width and the lines fit the height,
// but not below the minimum size. A text that still does not fit at the minimum
// is drawn at the minimum, clipped to its rectangle, and Fits() says so.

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
    // Best fit down to minSize; 0 (or a minimum at or above the font size) keeps
    // the font size whatever the text.
    float minFontSize() const { return _minFontSize; }
    void SetBestFit(float minSize);
    bool bestFit() const { return _minFontSize > 0 && _minFontSize < _fontSize; }
    // The size the text is laid out and drawn at: the font size, or with best
    // fit the largest step that fits.
    float fittedFontSize() const;
    // Whether the laid-out text lies inside the rectangle: no line wider, no word
    // broken between letters, all lines within its height. Empty text fits.
    bool Fits() const;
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

    // The laid-out lines for the current rectangle.
    const std::vector<TextLine>& Lines() const;
    float LineHeight() const;
    // Size the text needs: the widest line at the font size unwrapped, and the
    // laid-out lines × line height.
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
    float _minFontSize = 0;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _wrap = HorizontalWrapMode::Wrap;
    float _lineSpacing = 1;
    float _scrollOffset = 0;
    bool _clipToRect = false;

    mutable std::vector<TextLine> _lines;
    mutable float _layoutWidth = 0;
    mutable float _layoutHeight = 0;
    mutable float _layoutSize = 0;
    mutable bool _fits = true;
    mutable bool _dirty = true;
    mutable std::uint64_t _layoutShaper = 0;
    mutable std::uint64_t _layoutVersion = 0;
};

}  // namespace engine
