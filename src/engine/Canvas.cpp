/*
 * Lays out the interface trees, turns them into a draw list and finds what lies under the pointer.
 * CollectDrawList first runs ForceUpdateCanvases, which places root canvases, fits and lays out
 * changed trees, and applies the results to the transforms. Drawing and Raycast then share one
 * walk over each sorting canvas, carrying opacity, clipping and raycast blocking down the tree, so
 * both see the same order. Raycast starts no layout pass itself and works on the geometry it
 * finds. Component lookups, seen trees and the last hits are cached per engine.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/Application.h"
#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/LayoutGroup.h"
#include "engine/RatioFitter.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/UiRegistry.h"

namespace engine {
namespace {

// Either function may be empty; the canvas conversions then fall back to the plain flip of y.
struct Projections {
    Canvas::Projection screenToWorld;
    Canvas::Projection worldToScreen;
};

// Process-wide: the window's presentation sets them, as it sets the screen size.
Projections& WorldProjections() {
    static Projections p;
    return p;
}

// Turns top-left pixels into root space with y upwards, and back again, as it is its own inverse:
// at a height of 800, y 100 becomes 700 and 700 becomes 100.
Vec2 FlipY(Vec2 p) {
    return {p.x, static_cast<float>(Screen::height()) - p.y};
}

// The upright box around the four corners, so a rotated mask clips to a box larger than itself.
Rect Bounds(const std::array<Vec2, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give a zero size, never a negative one: spans 0..10 and 20..30 yield
// x 20 with width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// What one object carries, found once per change of any interface component
// instead of casting every component on every pass.
struct UiNode {
    std::uint64_t epoch = 0;
    // Together with the address of the component array, the count shows that components were added
    // or removed without a new epoch.
    std::size_t count = 0;
    const void* data = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    RectMask2D* mask = nullptr;
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
};

// What an engine's objects carry, found once an epoch.
struct UiNodes {
    std::unordered_map<const SceneObject*, UiNode> cache;
    std::uint64_t cacheEpoch = 0;
};

// The reference stays good while other objects are added to the map, which lets Walk hold it
// during its recursion. A new epoch clears the map, so do not keep it across a change of
// components.
const UiNode& NodeOf(const SceneObject& o) {
    UiNodes& nodes = o.engine().context().Get<UiNodes>();
    auto& cache = nodes.cache;
    auto& cacheEpoch = nodes.cacheEpoch;
    const std::uint64_t epoch = UiEpoch::Current();
    if (epoch != cacheEpoch) {
        cache.clear();  // entries may name freed objects
        cacheEpoch = epoch;
    }
    UiNode& n = cache[&o];
    const auto& components = o.Components();
    if (n.epoch == epoch && n.count == components.size() && n.data == components.data()) return n;
    n = UiNode{};
    n.epoch = epoch;
    n.count = components.size();
    n.data = components.data();
    for (auto& c : components) {
        Component* p = c.get();
        // Each component lands in the first kind that matches. Graphics and groups are all
        // gathered in component order; of the other kinds the first one found is kept.
        if (auto* g = dynamic_cast<Graphic*>(p))
            n.graphics.push_back(g);
        else if (auto* r = dynamic_cast<RectTransform*>(p))
            n.rect = n.rect ? n.rect : r;
        else if (auto* cv = dynamic_cast<Canvas*>(p))
            n.canvas = n.canvas ? n.canvas : cv;
        else if (auto* cg = dynamic_cast<CanvasGroup*>(p))
            n.groups.push_back(cg);
        else if (auto* gr = dynamic_cast<GraphicRaycaster*>(p))
            n.raycaster = n.raycaster ? n.raycaster : gr;
        else if (auto* m = dynamic_cast<RectMask2D*>(p))
            n.mask = n.mask ? n.mask : m;
    }
    return n;
}

bool Usable(const Component* c) {
    return c && c->IsAlive() && c->Enabled();
}

// Passed by value down the tree, so what one branch changes reaches its own descendants and not
// its siblings.
struct WalkState {
    DrawContext draw;
    bool blocksRaycasts = true;
    bool raycaster = false;
};

// Depth first over one canvas's tree in draw order; nested canvases that sort
// themselves are left to their own walk. onLeave sees each object after its subtree.
template <class F, class L>
void Walk(const SceneObject& o, WalkState state, const Canvas& root, F& onGraphic, L& onLeave) {
    if (!o.IsAlive() || !o.ActiveSelf()) return;
    const UiNode& node = NodeOf(o);
    if (Usable(node.canvas)) {
        // The test against root lets a self-sorting canvas start its own walk, while a walk coming
        // from above stops here. Without it such a canvas would be drawn twice.
        if (node.canvas != &root && node.canvas->overrideSorting()) return;
        // The flag is set afresh at each usable canvas: a nested one without a usable raycaster
        // takes no pointer hits, even under a canvas that does.
        state.raycaster = Usable(node.raycaster);
    } else if (node.raycaster && node.raycaster->IsAlive()) {
        state.raycaster = node.raycaster->Enabled();
    }
    for (CanvasGroup* group : node.groups) {
        if (!Usable(group)) continue;
        // Replacing the values drops everything gathered above, whereas the other branch combines:
        // a group at 0.5 inside another at 0.5 draws at 0.25.
        if (group->ignoreParentGroups()) {
            state.draw.alpha = group->alpha();
            state.blocksRaycasts = group->blocksRaycasts();
        } else {
            state.draw.alpha *= group->alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
        }
    }
    // Done before the object's own graphics, so a mask clips those as well as its children. Nested
    // masks narrow the clip further and cannot widen it.
    if (Usable(node.mask) && node.rect) {
        Rect bounds = Bounds(node.rect->GetWorldCorners());
        state.draw.clip = state.draw.clip ? Intersect(*state.draw.clip, bounds) : bounds;
    }
    for (Graphic* graphic : node.graphics) {
        if (Usable(graphic)) onGraphic(*graphic, state);
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Walk(*o.Child(i), state, root, onGraphic, onLeave);
    // The state handed over is this object's own, since the children worked on copies.
    onLeave(o, state);
}

struct NoLeave {
    void operator()(const SceneObject&, const WalkState&) const {}
};

template <class F, class L = NoLeave>
void WalkCanvas(const Canvas& canvas, F&& onGraphic, L&& onLeave = {}) {
    WalkState state;
    state.draw.space = canvas.space();
    state.draw.sortingOrder = canvas.sortingOrder();
    // A nested canvas inherits the groups and masks above it.
    const SceneObject& top = canvas.Owner();
    // The walk begins at the canvas, so whatever its ancestors would have contributed is gathered
    // here. Without this a self-sorting canvas inside a faded or masked panel would show at full
    // strength and unclipped.
    if (const SceneObject* parent = top.Parent()) {
        auto inherited = CanvasGroup::For(*parent);
        state.draw.alpha = inherited.alpha;
        state.blocksRaycasts = inherited.blocksRaycasts;
        for (const SceneObject* o = parent; o; o = o->Parent()) {
            auto* mask = o->GetComponent<RectMask2D>();
            auto* rect = o->GetComponent<RectTransform>();
            if (mask && mask->Enabled() && rect && o->ActiveInHierarchy()) {
                Rect bounds = Bounds(rect->GetWorldCorners());
                state.draw.clip = state.draw.clip ? Intersect(*state.draw.clip, bounds) : bounds;
            }
        }
    }
    if (!top.ActiveInHierarchy()) return;
    Walk(top, state, canvas, onGraphic, onLeave);
}

// One band around a rectangle's corners (bottom-left, top-left, top-right,
// bottom-right), from `inner` to `outer` units outside it (negative: inside),
// as four quads that do not overlap.
void Band(const std::array<Vec2, 4>& c, float inner, float outer, Color color, const DrawContext& context,
          std::vector<DrawItem>& out) {
    // A side of no length has no direction; the fallback axis avoids a division by zero.
    auto unit = [](Vec2 v, Vec2 fallback) {
        float length = v.Length();
        return length > 1e-6f ? v / length : fallback;
    };
    Vec2 ax = unit(c[3] - c[0], {1, 0});
    Vec2 ay = unit(c[1] - c[0], {0, 1});
    std::array<Vec2, 4> o{c[0] - (ax + ay) * outer, c[1] + (ay - ax) * outer, c[2] + (ax + ay) * outer,
                          c[3] + (ax - ay) * outer};
    // The thickness of the band: from -3 to -2 it is 1. The left and right quads start that far in
    // from the bottom and top ones, so a translucent colour is not blended twice at the corners.
    float t = outer - inner;
    const std::array<std::array<Vec2, 4>, 4> quads{{
        {o[0], o[0] + ay * t, o[3] + ay * t, o[3]},                                      // bottom
        {o[1] - ay * t, o[1], o[2], o[2] - ay * t},                                      // top
        {o[0] + ay * t, o[1] - ay * t, o[1] - ay * t + ax * t, o[0] + ay * t + ax * t},  // left
        {o[3] + ay * t - ax * t, o[2] - ay * t - ax * t, o[2] - ay * t, o[3] + ay * t},  // right
    }};
    for (const auto& corners : quads) {
        DrawItem item;
        item.space = context.space;
        item.corners = corners;
        item.color = color.WithAlpha(color.a * context.alpha);
        item.clip = context.clip;
        item.sortingOrder = context.sortingOrder;
        out.push_back(item);
    }
}

// The keyboard focus around a selected element, over it and its children.
void FocusFrame(const RectTransform& rect, const Canvas& canvas, const DrawContext& context, const FocusStyle& style,
                std::vector<DrawItem>& out) {
    auto corners = rect.GetWorldCorners();
    // The style is in screen pixels; world canvases measure through the camera.
    float unitsPerPixel = FocusStyle::PixelScale();
    if (context.space == DrawSpace::World) {
        Vec2 across = corners[3] - corners[0];
        auto a = canvas.WorldToScreen(corners[0]), b = canvas.WorldToScreen(corners[3]);
        float pixels = a && b ? Vec2::Distance(*a, *b) : 0;
        // Compares the bottom edge's length in world units with its length on screen: 4 units
        // shown over 200 pixels make one pixel 0.02 units. When a corner cannot be projected, the
        // scale stays as it was.
        if (pixels > 0) unitsPerPixel *= across.Length() / pixels;
    }
    // Inward from the rectangle's edge (negative: inside), at most half its shorter side.
    float depth = (2 * style.edgeWidth + style.ringWidth) * unitsPerPixel;
    float shorter = std::min(Vec2::Distance(corners[0], corners[3]), Vec2::Distance(corners[0], corners[1]));
    if (depth <= 0 || shorter <= 0) return;
    // A frame too deep for the element shrinks as a whole and keeps its proportions. With a
    // shorter side of 10 and a depth of 8, the unit is multiplied by 10 / 2 / 8 = 0.625.
    float unit = std::min(unitsPerPixel, unitsPerPixel * shorter / 2 / depth);
    float ringFrom = -style.edgeWidth * unit, ringTo = ringFrom - style.ringWidth * unit;
    // The edge colour fills the full depth and the ring is laid over its middle. With widths 1 and
    // 2 at unit 1, the edge runs from 0 to -4 and the ring from -1 to -3, leaving an edge line on
    // both sides.
    Band(corners, ringTo - style.edgeWidth * unit, 0, style.edge, context, out);
    Band(corners, ringTo, ringFrom, style.ring, context, out);
}

}  // namespace

void Canvas::OnCreate() {
    EventSystem::Ensure();
}
void Canvas::OnEnable() {
    UiRegistry<Canvas>::Add(this);
    // A new epoch makes NodeOf look its components up again and drop entries of objects that may
    // be gone.
    UiEpoch::Bump();
}
void Canvas::OnDisable() {
    UiRegistry<Canvas>::Remove(this);
    UiEpoch::Bump();
}
void GraphicRaycaster::OnEnable() {
    UiEpoch::Bump();
}
void GraphicRaycaster::OnDisable() {
    UiEpoch::Bump();
}
void RectMask2D::OnEnable() {
    UiEpoch::Bump();
}
void RectMask2D::OnDisable() {
    UiEpoch::Bump();
}

namespace {
// The area a root canvas covers, in pixels, and its centre in root space.
struct Area {
    float w, h;
    Vec2 centre;
};
Area AreaOf(bool fillWindow) {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    if (!fillWindow) return {sw, sh, {sw / 2, sh / 2}};
    float ww = static_cast<float>(Screen::windowWidth()), wh = static_cast<float>(Screen::windowHeight());
    float ox = static_cast<float>(Screen::offsetX()), oy = static_cast<float>(Screen::offsetY());
    // Root space starts at the screen's lower left corner, so the window's middle is shifted by
    // the offsets. A 1920 by 1080 window around an 800 by 1080 screen at offset 560, 0 has its
    // centre at 400, 540, which is the screen's centre too.
    return {ww, wh, {ww / 2 - ox, sh - (wh / 2 - oy)}};
}
}  // namespace

float Canvas::scaleFactor() const {
    if (_renderMode == CanvasRenderMode::WorldSpace) return 1;
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize) return _scaleFactor;
    float w = static_cast<float>(std::max(1, Screen::width()));
    float h = static_cast<float>(std::max(1, Screen::height()));
    if (_explicitSize && _explicitSize->x > 0 && _explicitSize->y > 0) {
        Area area = AreaOf(_fillWindow);
        // The smaller ratio makes the whole canvas fit: 800 by 600 units in an area of 1600 by 900
        // give min(2, 1.5) = 1.5.
        return std::min(std::max(1.0f, area.w) / _explicitSize->x, std::max(1.0f, area.h) / _explicitSize->y);
    }
    float refW = std::max(1.0f, _referenceResolution.x), refH = std::max(1.0f, _referenceResolution.y);
    float logW = std::log2(w / refW), logH = std::log2(h / refH);
    // Blending logarithms treats doubling and halving alike: a width ratio of 2 and a height ratio
    // of 0.5 at match 0.5 give 1, where a plain average would give 1.25.
    return std::pow(2.0f, Lerp(logW, logH, _match));
}

void Canvas::MatchWidth(float referenceWidth) {
    _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    _referenceResolution.x = referenceWidth;
    _match = 0;
}

void Canvas::MatchHeight(float referenceHeight) {
    _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    _referenceResolution.y = referenceHeight;
    _match = 1;
}

Vec2 Canvas::size() const {
    auto* rect = Owner().GetComponent<RectTransform>();
    return rect ? rect->size() : Vec2{};
}

// Goes on to the top instead of stopping at the first hit, so the outermost enabled canvas wins.
// The object itself counts; the result is null when there is none.
Canvas* Canvas::RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    }
    return root;
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) return false;
    }
    return true;
}

// The nearest canvas that sorts on its own account, or else the root. RootsInOrder starts a walk
// for the same two kinds.
const Canvas& Canvas::SortingCanvas() const {
    if (_overrideSorting) return *this;
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        auto* c = o->GetComponent<Canvas>();
        if (c && c->Enabled() && (c->_overrideSorting || c->isRootCanvas())) return *c;
    }
    return *this;
}

DrawSpace Canvas::space() const {
    // Nested canvases draw where their root canvas does.
    const Canvas* root = this;
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    }
    return root->_renderMode == CanvasRenderMode::WorldSpace ? DrawSpace::World : DrawSpace::Screen;
}

std::optional<Vec2> Canvas::ScreenToWorld(Vec2 screenPixel) const {
    if (space() == DrawSpace::Screen) return FlipY(screenPixel);
    auto& p = WorldProjections();
    // The projection itself may return none, which callers must treat as a point that cannot be
    // mapped.
    return p.screenToWorld ? p.screenToWorld(screenPixel) : std::optional<Vec2>(FlipY(screenPixel));
}

std::optional<Vec2> Canvas::WorldToScreen(Vec2 world) const {
    if (space() == DrawSpace::Screen) return FlipY(world);
    auto& p = WorldProjections();
    return p.worldToScreen ? p.worldToScreen(world) : std::optional<Vec2>(FlipY(world));
}

void Canvas::SetWorldProjection(Projection screenToWorld, Projection worldToScreen) {
    WorldProjections() = {std::move(screenToWorld), std::move(worldToScreen)};
}

// Drives the transform of an outermost screen-space canvas from the screen size. Position,
// rotation, scale, pivot and anchors are overwritten on every pass; a changed size alone is read
// back and kept.
void Canvas::PlaceOnScreen() {
    if (_renderMode != CanvasRenderMode::ScreenSpace || !isRootCanvas()) return;
    RectTransform& rect = RectTransform::Of(Owner());
    if (_placedSize) {
        // The game sized the canvas since the last pass; a size the scale mode
        // gives anyway (up to rounding) is not taken as the game's.
        Vec2 now = rect.sizeDelta();
        // Relative to the larger side: for a canvas 1920 units wide, differences up to 0.192 count
        // as rounding.
        float tolerance = 1e-4f * std::max({1.0f, std::fabs(_placedSize->x), std::fabs(_placedSize->y)});
        if (std::fabs(now.x - _placedSize->x) > tolerance || std::fabs(now.y - _placedSize->y) > tolerance) {
            _explicitSize = now;
        }
    }
    if (_explicitSize && !_fillWindow) {
        // Keeps the size above zero, as scaleFactor divides by it and ignores an explicit size
        // that is not positive.
        _explicitSize->x = std::max(_explicitSize->x, 1e-3f);
        _explicitSize->y = std::max(_explicitSize->y, 1e-3f);
    }
    float s = scaleFactor();
    // Also catches NaN, which fails every comparison.
    if (!(s > 0)) s = 1;
    Area area = AreaOf(_fillWindow);
    // Size times scale covers the area: 1600 by 900 pixels at scale 2 make a canvas of 800 by 450
    // units.
    Vec2 size = _explicitSize ? *_explicitSize : Vec2{area.w / s, area.h / s};
    Transform& t = Owner().transform();
    t.SetLocalScale({s, s, 1});
    t.SetLocalRotation(0);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(area.centre);
    // The next pass compares against this to notice a size set from outside.
    _placedSize = size;
}

namespace {
void RootsInOrder(std::vector<Canvas*>& roots) {
    // Static so that its storage is reused from call to call; this runs for each draw list and for
    // each raycast that is not answered from the kept hits.
    static std::vector<Canvas*> all;
    UiRegistry<Canvas>::Current(all);
    roots.clear();
    for (Canvas* c : all) {
        if (c->isRootCanvas() || c->overrideSorting()) roots.push_back(c);
    }
    // Equal orders keep creation order (std::sort: no scratch allocation).
    std::sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        // std::sort is not stable, so the instance id has to settle ties, or canvases of equal
        // order could swap places between frames.
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->InstanceId() < b->InstanceId();
    });
}
}  // namespace

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> roots;
    RootsInOrder(roots);
    return roots;
}

namespace {
// Process-wide: a switch for measuring, set before an engine is made.
bool g_skipUnchangedTrees = true;

// A tree the last pass saw, and its stamp as that pass found it: the pass's
// own changes move the stamp on, so a tree is laid out until a pass changes
// nothing in it.
struct SeenTree {
    const SceneObject* root;
    std::uint64_t stamp;
    bool changed;
};

const SceneObject& RootOf(const SceneObject& o) {
    const SceneObject* root = &o;
    while (root->Parent()) root = root->Parent();
    return *root;
}
}  // namespace

void Canvas::SetSkipUnchangedTrees(bool on) {
    g_skipUnchangedTrees = on;
}

namespace {
// An engine's layout pass: whether one is on its way, and the trees it saw.
struct LayoutPass {
    bool running = false;
    // What the previous pass recorded, and what this one is recording; they are swapped at the
    // end, which keeps both buffers for reuse.
    std::vector<SeenTree> seen, now;
};
}  // namespace

void Canvas::ForceUpdateCanvases() {
    LayoutPass& pass = Context::Current().Get<LayoutPass>();
    if (pass.running) return;  // asked again from inside the pass: it is on its way
    pass.running = true;
    // Clears the flag on every way out, an exception included; a flag left set would turn all
    // later passes into no-ops.
    struct Done {
        LayoutPass& pass;
        ~Done() { pass.running = false; }
    } done{pass};
    auto& seen = pass.seen;
    auto& now = pass.now;
    now.clear();
    // The first question about a tree fixes the answer for the rest of the pass. Asking the stamps
    // again later would mix in the changes the pass itself has made.
    auto changed = [&](const SceneObject& o) {
        const SceneObject& root = RootOf(o);
        for (const SeenTree& t : now) {
            if (t.root == &root) return t.changed;
        }
        // A tree the last pass did not see counts as changed.
        bool different = true;
        for (const SeenTree& t : seen) {
            if (t.root == &root) different = t.stamp != root.LayoutStamp();
        }
        now.push_back({&root, root.LayoutStamp(), different || !g_skipUnchangedTrees});
        return now.back().changed;
    };
    // Placing and fitting read the screen and the fields of a few components:
    // cheap, and done everywhere as before; their changes mark the trees.
    static std::vector<Canvas*> canvases;
    UiRegistry<Canvas>::Current(canvases);
    // The order matters: canvases get their size first, then ratios are fitted, then groups share
    // out the space, each step building on the one before.
    for (Canvas* c : canvases) c->PlaceOnScreen();
    RatioFitter::MarkEdited();
    RatioFitter::FitAll();
    LayoutGroup::MarkEdited();
    // Records every canvas's tree before the layout groups move anything, so that their changes
    // show up as a newer stamp in the next pass.
    for (Canvas* c : canvases) changed(c->Owner());
    LayoutGroup::LayOutAll(changed);
    // Elements follow their anchors after any resize above them.
    struct Apply {
        static void Tree(SceneObject& o) {
            if (!o.IsAlive() || !o.ActiveSelf()) return;
            if (RectTransform* rect = NodeOf(o).rect; rect && rect->IsAlive()) rect->ApplyToTransform();
            for (std::size_t i = 0; i < o.ChildCount(); ++i) Tree(*o.Child(i));
        }
    };
    for (Canvas* c : canvases) {
        // Root canvases suffice, as the recursion reaches the canvases nested in them.
        if (c->isRootCanvas() && changed(c->Owner())) Apply::Tree(c->Owner());
    }
    ScrollRect::ClampAll();
    seen.swap(now);
}

void Canvas::CollectDrawList(std::vector<DrawItem>& out) {
    // Replaces the contents of out, unlike Raycast, which appends.
    out.clear();
    ForceUpdateCanvases();
    static std::vector<Canvas*> roots;
    RootsInOrder(roots);
    const SceneObject* focused = EventSystem::FocusedObject();
    const EventSystem* events = focused ? EventSystem::current() : nullptr;
    for (Canvas* canvas : roots) {
        auto onLeave = [&](const SceneObject& o, const WalkState& state) {
            // Runs once the focused object's subtree is drawn, which puts the frame over its
            // children. Something fully transparent gets no frame.
            if (&o != focused || state.draw.alpha <= 0) return;
            const UiNode& node = NodeOf(o);
            if (!node.rect) return;
            DrawContext context = state.draw;
            context.sortingOrder = canvas->sortingOrder();
            FocusFrame(*node.rect, *canvas, context, events->focusStyle(), out);
        };
        WalkCanvas(
            *canvas,
            [&](const Graphic& g, const WalkState& state) {
                if (state.draw.alpha <= 0) return;
                DrawContext context = state.draw;
                context.sortingOrder = canvas->sortingOrder();
                // A graphic may add any number of items; remembering where they start lets the
                // loop below mark just those.
                std::size_t first = out.size();
                g.CollectDraw(context, out);
                if (canvas->fillWindow()) {
                    for (std::size_t i = first; i < out.size(); ++i) out[i].fillsWindow = true;
                }
            },
            onLeave);
    }
}

namespace {
// An engine's last pointer hits, kept while nothing moved.
struct KeptHits {
    bool valid = false;
    std::uint64_t stamp = 0;
    Vec2 pixel{};
    int width = 0, height = 0;
    std::vector<RaycastResult> hits;
};
}  // namespace

// Appends the graphics under the pixel in draw order, back to front. An unchanged question is
// answered from the hits of the last call.
void Canvas::Raycast(Vec2 screenPixel, std::vector<RaycastResult>& out) {
    KeptHits& kept = Context::Current().Get<KeptHits>();
    if (g_skipUnchangedTrees && kept.valid && kept.stamp == SceneObject::LatestLayoutStamp() &&
        kept.pixel == screenPixel && kept.width == Screen::width() && kept.height == Screen::height()) {
        out.insert(out.end(), kept.hits.begin(), kept.hits.end());
        return;
    }
    // Dropped before the walk, so that leaving early below cannot keep old hits alive.
    kept.valid = false;
    const std::uint64_t stamp = SceneObject::LatestLayoutStamp();
    const std::size_t first = out.size();
    bool screenOnly = true;
    int depth = 0;
    static std::vector<Canvas*> roots;
    RootsInOrder(roots);
    for (Canvas* canvas : roots) {
        // A world-space canvas meets the pointer through the camera, whose settings are not tracked.
        if (canvas->space() != DrawSpace::Screen) screenOnly = false;
        auto world = canvas->ScreenToWorld(screenPixel);
        // A canvas that the pixel does not map onto is passed over, and its graphics do not
        // advance depth.
        if (!world) continue;
        int layer = canvas->space() == DrawSpace::Screen ? 2 : 1;
        WalkCanvas(*canvas, [&](const Graphic& g, const WalkState& state) {
            // Counted before the tests and on across canvases, so a graphic drawn later has the
            // higher number, whether or not those before it take hits.
            ++depth;
            if (!g.raycastTarget() || !state.raycaster || !state.blocksRaycasts) return;
            // A part cut away by a mask is not hit, even where the graphic's own shape extends.
            if (state.draw.clip && !state.draw.clip->Contains(*world)) return;
            if (!g.Raycast(*world)) return;
            out.push_back({&g.Owner(), *world, layer, canvas->sortingOrder(), depth, true});
        });
    }
    // Kept only when the walk itself moved nothing (reading corners may place elements).
    if (!screenOnly || stamp != SceneObject::LatestLayoutStamp()) return;
    // Skips what the caller already had in out, so a repeated call appends this walk's hits alone.
    kept.hits.assign(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    // Without a current engine nothing is kept, and the next call walks again.
    kept.valid = Engine::TryCurrent() != nullptr;
    kept.stamp = stamp;
    kept.pixel = screenPixel;
    kept.width = Screen::width();
    kept.height = Screen::height();
}

}  // namespace engine
