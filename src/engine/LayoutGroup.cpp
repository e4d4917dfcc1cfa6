/*
 * Stacks children along one axis and writes their anchors, sizes and positions. Groups are in a
 * registry while enabled; LayOutAll collects them from there, sorts them by depth and runs
 * SetLayout on each. SetLayout keeps a snapshot of the settings it used, which MarkEdited later
 * compares with the present ones to find groups that need another pass.
 */
#include "engine/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/RectTransform.h"
#include "engine/UiRegistry.h"

namespace engine {

void LayoutGroup::OnEnable() {
    UiRegistry<LayoutGroup>::Add(this);
}
void LayoutGroup::OnDisable() {
    UiRegistry<LayoutGroup>::Remove(this);
}

// Turns the settings into one array so that a single comparison notices a change. A new setting
// must be added here and the array size raised, or editing it would not mark the layout.
std::array<float, 10> LayoutGroup::Settings() const {
    return {static_cast<float>(_axis),
            _padding.left,
            _padding.right,
            _padding.top,
            _padding.bottom,
            _spacing,
            static_cast<float>(_alignment),
            static_cast<float>(_controlChildSize),
            static_cast<float>(_useChildScale),
            static_cast<float>(_fitToContent)};
}

void LayoutGroup::MarkEdited() {
    static std::vector<LayoutGroup*> groups;
    UiRegistry<LayoutGroup>::Current(groups);
    for (LayoutGroup* g : groups) {
        // A new group with default settings differs too: its snapshot is all zeros, while
        // _useChildScale counts as 1.
        if (g->Settings() != g->_laidOutWith) g->Owner().MarkLayoutChanged();
    }
}

void LayoutGroup::SetLayout() {
    _laidOutWith = Settings();
    RectTransform& self = RectTransform::Of(Owner());
    const bool vertical = _axis == LayoutAxis::Vertical;
    Rect own = self.rect();
    // Measured once before the loop; fitting to content at the end changes only the stacking axis,
    // so this width or height stays right.
    float crossRoom =
        vertical ? own.width - _padding.left - _padding.right : own.height - _padding.top - _padding.bottom;
    float along = vertical ? _padding.top : _padding.left;
    bool first = true;
    for (std::size_t i = 0; i < Owner().ChildCount(); ++i) {
        SceneObject& child = *Owner().Child(i);
        if (!child.IsAlive() || !child.ActiveSelf()) continue;
        auto* rect = child.GetComponent<RectTransform>();
        if (!rect) continue;
        Vec3 scale3 = rect->localScale();
        // Absolute values, so that a mirrored child (negative scale) still takes positive room.
        Vec2 scale = _useChildScale ? Vec2{std::abs(scale3.x), std::abs(scale3.y)} : Vec2{1, 1};
        // Both anchors go to the parent's top-left corner before sizing and placing, since the
        // positions below are offsets from that corner.
        rect->SetAnchors({0, 1}, {0, 1});
        if (_controlChildSize) {
            // Divided by the scale so that the scaled child fills the room: 200 at scale 2 gives a
            // size of 100. A zero scale is left out, as it can't be divided by.
            if (vertical && scale.x != 0) rect->SetSizeWithCurrentAnchors(Axis::Horizontal, crossRoom / scale.x);
            if (!vertical && scale.y != 0) rect->SetSizeWithCurrentAnchors(Axis::Vertical, crossRoom / scale.y);
        }
        Vec2 size = rect->size();
        Vec2 taken{size.x * scale.x, size.y * scale.y};
        Vec2 pivot = rect->pivot();
        // Spacing goes between placed children only; skipped ones add none.
        if (!first) along += _spacing;
        first = false;
        float crossSize = vertical ? taken.x : taken.y;
        float crossStart = 0;
        switch (_alignment) {
            case ChildAlignment::Start:
                crossStart = 0;
                break;
            case ChildAlignment::Center:
                crossStart = (crossRoom - crossSize) / 2;
                break;
            case ChildAlignment::End:
                crossStart = crossRoom - crossSize;
                break;
        }
        Vec2 position;
        if (vertical) {
            position.x = _padding.left + crossStart + pivot.x * taken.x;
            // The position is that of the pivot, and y falls going down. With top padding 10,
            // height 40 and pivot 0.5 this is -(10 + 20) = -30; along becomes 50, and with spacing
            // 5 the next child starts at 55.
            position.y = -(along + (1 - pivot.y) * taken.y);
            along += taken.y;
        } else {
            position.x = along + pivot.x * taken.x;
            position.y = -(_padding.top + crossStart + (1 - pivot.y) * taken.y);
            along += taken.x;
        }
        rect->SetAnchoredPosition(position);
    }
    // Without placed children the total is just the two paddings along the axis.
    along += vertical ? _padding.bottom : _padding.right;
    if (_fitToContent) self.SetSizeWithCurrentAnchors(vertical ? Axis::Vertical : Axis::Horizontal, along);
}

void LayoutGroup::LayOutAll(const std::function<bool(const SceneObject&)>& include) {
    // The list is shared by all calls, so laying out a group must not lead back into LayOutAll:
    // that would change the list while it is being walked.
    static std::vector<LayoutGroup*> groups;
    UiRegistry<LayoutGroup>::Current(groups);
    if (include) std::erase_if(groups, [&](LayoutGroup* g) { return !include(g->Owner()); });
    auto depth = [](LayoutGroup* g) {
        int d = 0;
        for (const SceneObject* o = &g->Owner(); o; o = o->Parent()) ++d;
        return d;
    };
    std::sort(groups.begin(), groups.end(), [&](LayoutGroup* a, LayoutGroup* b) {
        // Equal depths go by instance id, which keeps the order the same from one pass to the
        // next.
        int da = depth(a), db = depth(b);
        return da != db ? da > db : a->InstanceId() < b->InstanceId();
    });
    for (LayoutGroup* g : groups) g->SetLayout();
}

}  // namespace engine
