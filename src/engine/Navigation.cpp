/*
 * Decides which window has the keyboard and where the focus goes next. Enabling a group stamps it
 * with a rising number and puts it in the UiRegistry; Topmost drops the groups that IsOpen refuses
 * and ranks the rest by StackKey. Navigable lists the winner's selectables in tab order, TabStep
 * walks such a list by index, and SpatialStep scores it by screen rectangles. Openness, rank and
 * rectangles are worked out again on each call, so an answer holds only for the layout of that
 * moment.
 */
#include "engine/Navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/RectTransform.h"
#include "engine/UiRegistry.h"

namespace engine {
namespace {

// Counts openings in an engine: the group opened last is on top of its equals.
struct Openings {
    // Raised before it is read, so the first stamp is 1 and two openings in one engine never tie.
    std::uint64_t counter = 0;
};

// The nearest canvas or raycaster switch above decides, as the pointer's walk does.
bool ReachesPointer(const SceneObject& object) {
    // A CanvasGroup that lets the pointer through settles it, whatever the raycasters above say.
    if (!CanvasGroup::For(object).blocksRaycasts) return false;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        auto* caster = o->GetComponent<GraphicRaycaster>();
        auto* canvas = o->GetComponent<Canvas>();
        // An enabled canvas ends the walk: without an enabled raycaster on the same object the
        // answer is no, even if a canvas further up has one. A disabled canvas without a raycaster
        // is passed over.
        if (canvas && canvas->Enabled()) return caster && caster->Enabled();
        if (caster) return caster->Enabled();
    }
    return false;
}

// Layer (screen over world), then the sorting canvas's order, then opening order.
std::tuple<int, int, std::uint64_t> StackKey(const NavigationGroup& group, std::uint64_t openedAt) {
    const Canvas* canvas = group.GetComponentInParent<Canvas>();
    if (!canvas) return {0, 0, openedAt};
    // Tuples compare from the left: a screen canvas of order 0 opened fifth, {2, 0, 5}, beats a
    // world canvas of order 100 opened ninth, {1, 100, 9}.
    return {canvas->space() == DrawSpace::Screen ? 2 : 1, canvas->SortingCanvas().sortingOrder(), openedAt};
}

Vec2 DirectionOf(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Up:
            return {0, -1};
        case MoveDirection::Down:
            return {0, 1};
    }
    return {};
}

// The space between two spans on one axis (0 when they overlap).
float Gap(float aMin, float aMax, float bMin, float bMax) {
    // At most one difference is positive: spans 0..10 and 14..20 give max(0, 14 - 10, 0 - 20) = 4.
    return std::max({0.0f, bMin - aMax, aMin - bMax});
}

}  // namespace

void NavigationGroup::OnEnable() {
    // Each enabling takes a new stamp, so a window switched off and on again rises above its
    // equals.
    _openedAt = ++Owner().engine().context().Get<Openings>().counter;
    UiRegistry<NavigationGroup>::Add(this);
}

void NavigationGroup::OnDisable() {
    UiRegistry<NavigationGroup>::Remove(this);
}

void NavigationGroup::SetFirstSelected(Selectable* selectable) {
    _firstSelected = selectable;
}
void NavigationGroup::SetLastSelected(Selectable* selectable) {
    _lastSelected = selectable;
}

bool NavigationGroup::IsOpen() const {
    // IsAlive turns false as soon as destruction is requested, so a doomed window gives up the
    // keys before it is gone.
    return IsAlive() && IsActiveAndEnabled() && Owner().ActiveInHierarchy() && ReachesPointer(Owner());
}

bool NavigationGroup::HeldDirectionsRepeat() {
    const NavigationGroup* window = Topmost();
    return window && window->arrowKeys;
}

NavigationGroup* NavigationGroup::Topmost() {
    // Shared by all calls to reuse its storage, so two threads must not run this at once.
    static std::vector<NavigationGroup*> groups;
    UiRegistry<NavigationGroup>::Current(groups);
    NavigationGroup* top = nullptr;
    std::tuple<int, int, std::uint64_t> topKey{};
    for (NavigationGroup* group : groups) {
        if (!group->IsOpen()) continue;
        auto key = StackKey(*group, group->_openedAt);
        if (!top || key > topKey) {
            top = group;
            topKey = key;
        }
    }
    return top;
}

NavigationGroup* NavigationGroup::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* group = dynamic_cast<NavigationGroup*>(c.get());
            // A disabled group is passed over, and its selectables then belong to the next enabled
            // group above.
            if (group && group->IsAlive() && group->Enabled()) return group;
        }
    }
    return nullptr;
}

void NavigationGroup::Navigable(std::vector<Selectable*>& out) const {
    out.clear();
    struct Item {
        Selectable* selectable;
        Rect rect;
        std::size_t index;
    };
    std::vector<Item> items;
    for (Selectable* s : Owner().GetComponentsInChildren<Selectable>()) {
        // The Of test leaves out what sits in an enabled nested group. It also empties the list
        // when this group itself is disabled.
        if (!s->IsActiveAndEnabled() || !s->IsInteractable() || Of(s->Owner()) != this) continue;
        if (auto rect = ScreenRectOf(s->Owner())) items.push_back({s, *rect, items.size()});
    }
    // std::sort does not keep equal items in order, so the index, taken in hierarchy order, breaks
    // ties.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return std::tie(a.rect.y, a.index) < std::tie(b.rect.y, b.index); });
    // Rows: an item whose centre lies within the first item's height joins its row.
    for (std::size_t start = 0; start < items.size();) {
        // Items are compared with the row's first one, not with their neighbour, so a slanting
        // line of buttons cannot chain into one row. With a first item at y 100 and height 40, a
        // centre at 130 joins and one at 145 starts a new row.
        std::size_t end = start + 1;
        const Rect& first = items[start].rect;
        while (end < items.size() && items[end].rect.center().y <= first.yMax()) ++end;
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(start), items.begin() + static_cast<std::ptrdiff_t>(end),
                  [](const Item& a, const Item& b) {
                      // std::tie needs named variables, hence the two locals.
                      float ax = a.rect.center().x, bx = b.rect.center().x;
                      return std::tie(ax, a.index) < std::tie(bx, b.index);
                  });
        start = end;
    }
    for (const Item& item : items) out.push_back(item.selectable);
}

std::optional<Rect> ScreenRectOf(const SceneObject& object) {
    auto* rect = object.GetComponent<RectTransform>();
    Canvas* canvas = Canvas::RootCanvasOf(object);
    if (!rect || !canvas) return std::nullopt;
    // The extremes start reversed so that the first corner replaces all four. Taking the minimum
    // and maximum of the corners gives an upright box even for a rotated rectangle.
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    for (Vec2 corner : rect->GetWorldCorners()) {
        auto p = canvas->WorldToScreen(corner);
        // One corner that cannot be placed on screen voids the whole rectangle, and the object
        // drops out of navigation.
        if (!p) return std::nullopt;
        x0 = std::min(x0, p->x);
        y0 = std::min(y0, p->y);
        x1 = std::max(x1, p->x);
        y1 = std::max(y1, p->y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Selectable* TabStep(const std::vector<Selectable*>& candidates, const Selectable* current, int step) {
    if (candidates.empty()) return nullptr;
    auto at = std::find(candidates.begin(), candidates.end(), current);
    auto n = static_cast<std::ptrdiff_t>(candidates.size());
    if (at == candidates.end()) return step >= 0 ? candidates.front() : candidates.back();
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: from index 0 of 3, step -1 gives (-1 + 3) % 3 = 2.
    std::ptrdiff_t i = ((at - candidates.begin() + step) % n + n) % n;
    return candidates[static_cast<std::size_t>(i)];
}

Selectable* SpatialStep(const std::vector<Selectable*>& candidates, const Selectable& current,
                        MoveDirection direction) {
    auto from = ScreenRectOf(current.Owner());
    if (!from) return nullptr;
    Vec2 d = DirectionOf(direction);
    bool horizontal = d.y == 0;
    Selectable* best = nullptr;
    float bestScore = 0, bestOffset = 0;
    for (Selectable* candidate : candidates) {
        if (candidate == &current) continue;
        auto to = ScreenRectOf(candidate->Owner());
        if (!to) continue;
        Vec2 v = to->center() - from->center();
        // The direction is a unit vector, so this is the signed distance that way: going up, a
        // centre 50 pixels higher has v.y = -50 and along = 50.
        float along = Vec2::Dot(v, d);
        // That way means past the current one's edge, centre to edge.
        if (along <= (horizontal ? from->width : from->height) / 2 + 0.5f) continue;
        float across =
            horizontal ? Gap(from->y, from->yMax(), to->y, to->yMax()) : Gap(from->x, from->xMax(), to->x, to->xMax());
        // Going right, a button 300 away in the same row scores 300, while one 100 away with a gap
        // of 10 scores 100 + 30 * 10 = 400 and loses.
        float score = along + (horizontal ? 30.0f : 2.0f) * across;
        float offset = std::fabs(horizontal ? v.y : v.x);
        // Overlapping candidates all have a gap of 0, so equal scores are settled by how far the
        // centres are out of line; if that ties too, the earlier candidate stays.
        if (!best || score < bestScore || (score == bestScore && offset < bestOffset)) {
            best = candidate;
            bestScore = score;
            bestOffset = offset;
        }
    }
    return best;
}

}  // namespace engine
