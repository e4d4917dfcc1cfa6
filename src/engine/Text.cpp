/*
 * Lays text out lazily and turns it into draw items, one per non-empty line. Setters that affect
 * wrapping only mark the layout dirty; the const getters go through EnsureLayout, which rewraps
 * when the cached inputs no longer match. Positions, fitted size, fit result and drawing all read
 * that one cached layout, so a getter can replace the stored lines.
 */
#include "engine/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"

namespace engine {

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Invalidate();
}

void Text::SetFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    Invalidate();
}

void Text::SetBestFit(float minSize) {
    // A negative minimum becomes 0, which bestFit() reads as off.
    minSize = std::max(0.0f, minSize);
    if (minSize == _minFontSize) return;
    _minFontSize = minSize;
    Invalidate();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == _wrap) return;
    _wrap = mode;
    Invalidate();
}

namespace {

// Whether lines laid out at a size lie inside a box, no word broken between letters.
bool LinesFit(const TextShaper& shaper, std::string_view text, const std::vector<TextLine>& lines, float size,
              float lineHeight, Vec2 box) {
    if (text.empty()) return true;
    constexpr float slack = 0.01f;  // measured widths are sums of floats
    if (static_cast<float>(lines.size()) * lineHeight > box.y + slack) return false;
    for (const TextLine& line : lines) {
        if (line.width > box.x + slack) return false;
    }
    // Wrapping splits an overlong word into pieces that each pass the line check above, so whole
    // words are measured again from the source text. Consecutive separators give end == at and are
    // skipped.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of(" \n", at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at && shaper.MeasureWidth(text.substr(at, end - at), size) > box.x + slack) return false;
        at = end + 1;
    }
    return true;
}

}  // namespace

// Remakes the cached lines only when something they depend on has changed. Best fit is a search:
// wrap, test, step the size down, and wrap again, until the text fits or the minimum is reached.
void Text::EnsureLayout() const {
    const Rect r = rectTransform().rect();
    const bool wraps = _wrap == HorizontalWrapMode::Wrap;
    const bool fitting = bestFit();
    // Dimensions the layout does not depend on are keyed as 0, so resizing the rectangle of
    // unwrapped text without best fit causes no new layout.
    const float width = wraps || fitting ? r.width : 0;
    const float height = fitting ? r.height : 0;
    if (!_dirty && width == _layoutWidth && height == _layoutHeight && _layoutShaper == TextShaper::Generation())
        return;
    const TextShaper& shaper = TextShaper::Current();
    // WrapText takes a width of 0 as no wrapping, so an empty rectangle is given a tiny positive
    // width to keep wrapping on.
    const float wrapWidth = wraps ? std::max(r.width, 0.001f) : 0;
    float size = _fontSize;
    while (true) {
        _lines = WrapText(shaper, _text, size, wrapWidth);
        if (!fitting) break;
        _fits = LinesFit(shaper, _text, _lines, size, shaper.LineHeight(size) * _lineSpacing, {r.width, r.height});
        // A box not laid out yet has no size to fit to.
        if (_fits || size <= _minFontSize || r.width <= 0 || r.height <= 0) break;
        // Lands on whole sizes after the first step: 20.5 goes to 20, then 19. The max keeps the
        // last step from passing a fractional minimum such as 18.5.
        size = std::max(_minFontSize, std::ceil(size) - 1);
    }
    _layoutSize = size;
    _layoutWidth = width;
    _layoutHeight = height;
    _layoutShaper = TextShaper::Generation();
    _dirty = false;
    ++_layoutVersion;
}

float Text::fittedFontSize() const {
    EnsureLayout();
    return _layoutSize;
}

bool Text::Fits() const {
    // Without best fit the layout does not follow the height; measure it now.
    EnsureLayout();
    // _fits is written only by the best-fit search, so it can be used only in that mode.
    if (bestFit()) return _fits;
    Rect r = rectTransform().rect();
    const TextShaper& shaper = TextShaper::Current();
    return LinesFit(shaper, _text, _lines, _layoutSize, LineHeight(), {r.width, r.height});
}

const std::vector<TextLine>& Text::Lines() const {
    EnsureLayout();
    return _lines;
}

float Text::LineHeight() const {
    return TextShaper::Current().LineHeight(fittedFontSize()) * _lineSpacing;
}

float Text::preferredWidth() const {
    // Unwrapped: the width the text would like, not the one it is given.
    float widest = 0;
    for (auto& line : WrapText(TextShaper::Current(), _text, _fontSize, 0)) widest = std::max(widest, line.width);
    return widest;
}

float Text::preferredHeight() const {
    return static_cast<float>(Lines().size()) * LineHeight();
}

Vec2 Text::LineOrigin(std::size_t line) const {
    const auto& lines = Lines();
    Rect r = rectTransform().rect();
    float lineHeight = LineHeight();
    float total = static_cast<float>(lines.size()) * lineHeight;
    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, giving
    // column 2 and row 1. Reordering the enum would break this.
    int column = static_cast<int>(_alignment) % 3;
    int row = static_cast<int>(_alignment) / 3;
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total / 2 : r.y + total;
    float width = line < lines.size() ? lines[line].width : 0;
    float x = column == 0 ? r.x : column == 1 ? r.center().x - width / 2 : r.xMax() - width;
    return {x - _scrollOffset, top - static_cast<float>(line) * lineHeight};
}

float Text::CaretX(std::size_t codePointIndex) const {
    const auto& lines = Lines();
    float x = LineOrigin(0).x;
    if (lines.empty()) return x;
    std::string_view first = lines[0].text;
    // The index counts code points, so it is turned into a byte offset before the prefix is cut
    // and measured at the fitted size.
    return x + TextShaper::Current().MeasureWidth(first.substr(0, Utf8Offset(first, codePointIndex)), _layoutSize);
}

void Text::CollectDraw(const DrawContext& context, std::vector<DrawItem>& out) const {
    Color c = DrawColor(context.alpha);
    if (c.a <= 0 || _text.empty()) return;
    // Must come before the _fits and _layoutSize reads below, since it brings the layout up to
    // date. Later calls to LineOrigin find it current and leave this reference's lines untouched.
    const auto& lines = Lines();
    float lineHeight = LineHeight();
    const SceneObject& o = Owner();
    float scale = std::abs(o.WorldScale().y);
    Affine2D m = Affine2D::Of(o);
    std::optional<Rect> clip = context.clip;
    // A text best fit could not shrink enough still keeps to its box.
    const Rect r = rectTransform().rect();
    if (_clipToRect || (bestFit() && !_fits && r.width > 0 && r.height > 0)) {
        Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                     m.Apply({r.xMax(), r.y})};
        // Under rotation the transformed rectangle is no longer axis-aligned, so the clip is the
        // box that encloses its four corners.
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (Vec2 p : c) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        Rect own{x0, y0, x1 - x0, y1 - y0};
        if (clip) {
            float ax = std::max(clip->x, own.x), ay = std::max(clip->y, own.y);
            float bx = std::min(clip->xMax(), own.xMax()), by = std::min(clip->yMax(), own.yMax());
            // Clips that do not overlap give a negative extent, which becomes 0: spans 0..10 and
            // 20..30 leave a width of 0 at 20.
            clip = Rect{ax, ay, std::max(0.0f, bx - ax), std::max(0.0f, by - ay)};
        } else {
            clip = own;
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A blank line draws nothing but keeps its index, so the lines below it stay in place.
        if (lines[i].text.empty()) continue;
        Vec2 topLeft = LineOrigin(i);
        Rect box{topLeft.x, topLeft.y - lineHeight, lines[i].width, lineHeight};
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.space = context.space;
        item.corners = {m.Apply({box.x, box.y}), m.Apply({box.x, box.yMax()}), m.Apply({box.xMax(), box.yMax()}),
                        m.Apply({box.xMax(), box.y})};
        item.color = c;
        item.text = lines[i].text;
        // The corners already carry the object's transform; the font size has to be scaled
        // separately, by the vertical world scale.
        item.fontSize = _layoutSize * scale;
        item.clip = clip;
        item.sortingOrder = context.sortingOrder;
        item.source = &o;
        out.push_back(std::move(item));
    }
}

}  // namespace engine
