#pragma once
// Canvas: the root of an interface, and the draw list the renderer reads.
//
// A screen-space canvas covers the screen. With ScaleWithScreenSize its
// rectangle is the reference size stretched to the screen's aspect: the scale
// factor is 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight), so
// match 0 keeps the reference width (MatchWidth) and 1 the reference height
// (MatchHeight). Its root space is screen pixels, origin bottom-left, y up;
// the canvas object itself should be a root object (the canvas places it on
// every layout pass).
// A size the game gives a root canvas, through SetSize or by writing its
// RectTransform's size delta (a mission sizes its windows canvas at scene
// start), is kept from then on, through later passes and screen changes: the
// canvas is then scaled to fit that size on the screen (the smaller of the two
// ratios) and centred. A size equal to what the scale mode gives anyway keeps
// following the screen. ClearSize hands the size back to the scale mode.
// A canvas that fills the window (SetFillWindow: backgrounds) covers the whole
// window beyond the screen's column, at the scale the screen gives it, and is
// drawn there; every other canvas is clipped to the screen.
// A world-space canvas is an ordinary object in the 2D world; its rectangle
// size is its own. Pointer positions reach it through the world projection
// (the main camera sets it, see SetWorldProjection).
//
// Draw order: root canvases by sortingOrder (then creation order), and inside
// a canvas depth first in sibling order. A nested canvas with overrideSorting
// is drawn as a root canvas of its own order. The pointer hits the topmost
// item in that order.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Graphic;
class SceneObject;
struct RaycastResult;

enum class CanvasRenderMode { ScreenSpace, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Where the corners of a draw item are: screen pixels (origin bottom-left,
// y up: flip y against the screen height) or 2D world units (through the camera).
enum class DrawSpace { Screen, World };

// One thing to draw. Corners are bottom-left, top-left, top-right,
// bottom-right in the item's space (already rotated and scaled).
struct DrawItem {
    enum class Kind {
        Quad,  // a sprite (or, without one, a solid colour) over the corners
        Text,  // one line of text filling the corners' box
    };
    Kind kind = Kind::Quad;
    DrawSpace space = DrawSpace::Screen;
    std::array<Vec2, 4> corners{};
    // Final colour: the graphic's colour with the canvas groups' alpha applied.
    Color color = Color::White();
    // Quad: the sprite (none: solid colour), and the part of it shown in
    // 0..1 texture coordinates (x grows right, y grows up; a horizontal fill
    // shows 0..fill). silhouette: draw the sprite's shape in the flat colour.
    std::shared_ptr<const Sprite> sprite;
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    bool silhouette = false;
    // Text: the UTF-8 line (valid until the next frame's layout) and the
    // font size in the item's space (a world-space canvas scales it through the camera).
    std::string_view text;
    float fontSize = 0;
    // Axis-aligned clip in the item's space (scroll viewports); none: unclipped.
    std::optional<Rect> clip;
    int sortingOrder = 0;                 // of the root canvas drawing it
    bool fillsWindow = false;             // drawn beyond the screen's column too
    const SceneObject* source = nullptr;  // the graphic's object, for debugging
};

// What a graphic knows while collecting: its canvas's space, the inherited
// alpha and clip.
struct DrawContext {
    DrawSpace space = DrawSpace::Screen;
    float alpha = 1;
    std::optional<Rect> clip;
    int sortingOrder = 0;
};

class Canvas : public Component {
public:
    CanvasRenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode) {
        _renderMode = mode;
        MarkTreeChanged();
    }
    CanvasScaleMode scaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    Vec2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 size) { _referenceResolution = size; }
    float matchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = Clamp01(match); }
    // Scale with the screen, keeping this many units across (or up).
    void MatchWidth(float referenceWidth);
    void MatchHeight(float referenceHeight);
    // The game's size in canvas units (see above); none: the scale mode's.
    void SetSize(Vec2 units) { _explicitSize = units; }
    void ClearSize() { _explicitSize.reset(); }
    const std::optional<Vec2>& explicitSize() const { return _explicitSize; }
    // The rectangle in canvas units, as of the last layout pass.
    Vec2 size() const;
    bool fillWindow() const { return _fillWindow; }
    void SetFillWindow(bool fill) { _fillWindow = fill; }
    // Used by ConstantPixelSize; the computed one for ScaleWithScreenSize.
    float scaleFactor() const;
    void SetScaleFactor(float factor) { _scaleFactor = factor; }
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) {
        _sortingOrder = order;
        MarkTreeChanged();
    }
    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) {
        _overrideSorting = value;
        MarkTreeChanged();
    }

    bool isRootCanvas() const;
    // The outermost enabled canvas at or above the object, or null.
    static Canvas* RootCanvasOf(const SceneObject& object);
    // The canvas that sorts this one: itself when root or overriding.
    const Canvas& SortingCanvas() const;
    DrawSpace space() const;

    // Screen pixel (origin top-left, y down) to this canvas's root space.
    std::optional<Vec2> ScreenToWorld(Vec2 screenPixel) const;
    std::optional<Vec2> WorldToScreen(Vec2 world) const;

    // How world-space canvases meet the screen; the main camera sets these.
    // Without them the world is taken as screen pixels, y up.
    using Projection = std::function<std::optional<Vec2>(Vec2)>;
    static void SetWorldProjection(Projection screenToWorld, Projection worldToScreen);

    // Places screen-space canvases, lays out groups and scroll views, and moves
    // every element to its anchors. Runs before pointer events and before
    // drawing; call it to read final positions in between.
    static void ForceUpdateCanvases();
    // On (the default): the layout pass leaves alone the object trees that did
    // not change since the last pass (see SceneObject::LayoutStamp); off, it
    // lays every tree out (and the pointer's hits are found anew, see
    // Raycast), to compare results and times.
    static void SetSkipUnchangedTrees(bool on);

    // Every visible graphic of every canvas, in draw order (clears out first).
    static void CollectDrawList(std::vector<DrawItem>& out);

    // Root canvases in draw order.
    static std::vector<Canvas*> RootCanvasesInOrder();

    // Every graphic under the screen pixel that takes the pointer, bottom first.
    // With only screen-space canvases, the hits of the last call are kept for
    // as long as the pixel, the screen and every object tree stay the same.
    static void Raycast(Vec2 screenPixel, std::vector<RaycastResult>& out);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlaceOnScreen();

    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpace;
    CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 _referenceResolution{1440, 2560};
    float _match = 0;
    float _scaleFactor = 1;
    std::optional<Vec2> _explicitSize;
    std::optional<Vec2> _placedSize;  // what the last pass wrote into the rect
    bool _fillWindow = false;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
};

// Lets the pointer reach the graphics of the canvas it sits on. On an object
// without a canvas it switches the pointer on or off for that subtree (a
// thrown card turns its own off).
class GraphicRaycaster : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Clips everything below it to its rectangle (axis-aligned bounds in root
// space), for drawing and for the pointer. Scroll views put one on their viewport.
class RectMask2D : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
