/*
 * Resizes each registered fitter's RectTransform to its ratio, inside or around the parent's
 * rectangle. Enabling and disabling an element keep the registry current, and FitAll sorts a copy
 * of it by depth before it runs Fit on each entry. Fit records the fields it worked from, and
 * MarkEdited compares those records with the public fields to find the trees whose settings
 * changed since.
 */
#include "engine/RatioFitter.h"

#include <algorithm>

#include "engine/RectTransform.h"
#include "engine/UiRegistry.h"

namespace engine {

void RatioFitter::OnEnable() {
    UiRegistry<RatioFitter>::Add(this);
}
void RatioFitter::OnDisable() {
    UiRegistry<RatioFitter>::Remove(this);
}

void RatioFitter::MarkEdited() {
    static std::vector<RatioFitter*> fitters;
    UiRegistry<RatioFitter>::Current(fitters);
    for (RatioFitter* f : fitters) {
        if (f->aspectMode != f->_fittedMode || f->aspectRatio != f->_fittedRatio) f->Owner().MarkLayoutChanged();
    }
}

void RatioFitter::Fit() {
    // Recorded before the early returns, so a fitter that cannot be sized now does not count as
    // edited on every MarkEdited call.
    _fittedMode = aspectMode;
    _fittedRatio = aspectRatio;
    const SceneObject* parent = Owner().Parent();
    auto* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    // The negated comparison also turns away a NaN ratio, which a test for <= 0 would let through.
    if (!parentRect || !(aspectRatio > 0) || !Owner().ActiveInHierarchy()) return;
    Vec2 room = parentRect->size();
    if (room.x <= 0 || room.y <= 0) return;
    // Width by height, or height by width, whichever the mode wants.
    float byHeight = room.y * aspectRatio;
    // With a 1600 by 900 parent and ratio 1, byHeight is 900: EnvelopeParent fails 900 >= 1600 and
    // gets 1600 by 1600, FitInParent gets 900 by 900.
    bool wide = aspectMode == AspectMode::EnvelopeParent ? byHeight >= room.x : byHeight <= room.x;
    Vec2 size = wide ? Vec2{byHeight, room.y} : Vec2{room.x, room.x / aspectRatio};
    RectTransform& rect = RectTransform::Of(Owner());
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta(size);
}

void RatioFitter::FitAll() {
    static std::vector<RatioFitter*> fitters;
    UiRegistry<RatioFitter>::Current(fitters);
    auto depth = [](const RatioFitter* f) {
        int d = 0;
        for (const SceneObject* o = &f->Owner(); o; o = o->Parent()) ++d;
        return d;
    };
    // std::sort with a full order: no scratch allocation per pass.
    std::sort(fitters.begin(), fitters.end(), [&](RatioFitter* a, RatioFitter* b) {
        // A fitter reads its parent's size, so a parent that is itself a fitter has to come first.
        int da = depth(a), db = depth(b);
        return da != db ? da < db : a->InstanceId() < b->InstanceId();
    });
    for (RatioFitter* f : fitters) f->Fit();
}

}  // namespace engine
