/*
 * Switches each building between its finished sprite and its construction site, and fades from one
 * to the other when a remembered site is done. SetFinished picks the sprites and keeps the
 * services' list of unfinished buildings up to date; a finished building still on that list starts
 * Reveal. Reveal adds the building's rectangle to the shared _revealing list, which BringIntoView
 * reads to aim the camera, then waits out the delay and fades. SetClickHandler wires taps
 * separately, for the records in the list at that moment.
 */
#include "castle/BuildingController.h"

#include <algorithm>
#include <optional>

#include "castle/BuildingClick.h"
#include "castle/CastleCamera.h"
#include "castle/GameServices.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace velmora {

// The pointer leads into the list itself, so adding or removing records can invalidate it.
BuildingSpriteSet* BuildingController::GetBuildingSpriteSet(BuildingType type) {
    auto it = std::find_if(list.begin(), list.end(), [type](const BuildingSpriteSet& set) { return set.type == type; });
    return it == list.end() ? nullptr : &*it;
}

void BuildingController::SetFinished(BuildingType type, bool isEnabled) {
    BuildingSpriteSet* set = GetBuildingSpriteSet(type);
    if (!set) return;
    if (!services) {
        SetEnabled(set->finished.Get(), isEnabled);
        SetEnabled(set->unfinished.Get(), !isEnabled);
        return;
    }
    // A reference: the edits below change the services' own memory, not a copy.
    std::vector<BuildingType>& unfinished = services->UnfinishedBuildings();
    auto shownBefore = std::find(unfinished.begin(), unfinished.end(), type);
    // The type leaves the memory before the reveal starts, so one stay under construction leads to
    // one reveal.
    if (isEnabled && shownBefore != unfinished.end()) {
        SetEnabled(set->finished.Get(), false);
        SetEnabled(set->unfinished.Get(), true);
        unfinished.erase(shownBefore);
        StartRoutine(Reveal(*set));
    } else if (isEnabled) {
        SetEnabled(set->finished.Get(), true);
        SetEnabled(set->unfinished.Get(), false);
    } else {
        if (shownBefore == unfinished.end()) unfinished.push_back(type);
        SetEnabled(set->finished.Get(), false);
        SetEnabled(set->unfinished.Get(), true);
    }
}

void BuildingController::SetEnabled(engine::SpriteRenderer* sr, bool isEnabled) {
    if (!sr) return;
    sr->Owner().SetActive(isEnabled);
    sr->color = isEnabled ? _visible : _transparent;
}

void BuildingController::SetClickHandler(std::function<void(BuildingType)> handler) {
    for (BuildingSpriteSet& set : list) {
        BuildingClick* click = set.click.Get();
        if (!click) continue;
        // The type is captured by value, so the callback does not depend on the record staying in
        // place.
        click->ClickHandler = [handler, type = set.type] {
            if (handler) handler(type);
        };
    }
}

namespace {
// The sprite's rectangle in the world, from its drawn size; none without one.
std::optional<engine::Rect> WorldRect(const engine::SpriteRenderer* sprite) {
    if (!sprite || sprite->size.x == 0 || sprite->size.y == 0) return std::nullopt;
    // Taking the extremes of all corners gives an upright box even when the sprite is rotated.
    auto corners = sprite->WorldCorners(sprite->size);
    engine::Vec2 low = corners[0], high = corners[0];
    for (const engine::Vec2& p : corners) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() && inner.yMax() <= outer.yMax();
}

engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.xMax(), b.xMax()) - x, std::max(a.yMax(), b.yMax()) - y};
}
}  // namespace

void BuildingController::BringIntoView() {
    CameraMovement* movement = camera.Get();
    auto* view = movement ? movement->GetComponent<engine::Camera>() : nullptr;
    if (!view || _revealing.empty()) return;
    const engine::Rect seen = view->WorldBounds();
    engine::Rect wanted = _revealing.front();
    // Grows from the first building and skips any that would make the box larger than the view. In
    // a view 10 wide, boxes at x 0 to 4 and 3 to 9 join into 0 to 9; one reaching 12 is left out.
    for (const engine::Rect& other : _revealing) {
        engine::Rect both = Union(wanted, other);
        if (both.width <= seen.width && both.height <= seen.height) wanted = both;
    }
    if (Inside(wanted, seen)) return;
    // Only as far as it takes: an axis already in view stays.
    engine::Vec2 target = seen.center();
    if (wanted.x < seen.x || wanted.xMax() > seen.xMax()) target.x = wanted.center().x;
    if (wanted.y < seen.y || wanted.yMax() > seen.yMax()) target.y = wanted.center().y;
    // Capped by the delay, so the camera has time to arrive before the fade begins.
    movement->GlideTo(target, std::min(glideSeconds, delayBeforeAnimation));
}

// The record is taken by value because the routine outlives the call and the list may change while
// it waits. The sprite references are looked up again after each wait, since a sprite can be gone
// by then.
engine::Routine BuildingController::Reveal(BuildingSpriteSet set) {
    if (auto rect = WorldRect(set.finished.Get())) {
        _revealing.push_back(*rect);
        BringIntoView();
    }
    co_await engine::Wait{delayBeforeAnimation};
    _revealing.clear();
    if (auto* finished = set.finished.Get()) finished->Owner().SetActive(true);
    if (services) services->PlaySound(SoundType::Construction);
    engine::Log::Info("[Castle] " + ToString(set.type) + " is finished");
    // Alpha 1.0, 0.9 … 0.0 on the site, then 0.0 … 1.0 on the building; the
    // colours themselves stay.
    for (int step = 0; step < FadeSteps; ++step) {
        // Dividing by FadeSteps - 1 makes the 11 steps reach both ends: step 3 gives 0.7, step 10
        // gives 0.
        if (auto* site = set.unfinished.Get()) site->color.a = 1 - static_cast<float>(step) / (FadeSteps - 1);
        co_await engine::Wait{StepSeconds};
    }
    for (int step = 0; step < FadeSteps; ++step) {
        if (auto* building = set.finished.Get()) building->color.a = static_cast<float>(step) / (FadeSteps - 1);
        co_await engine::Wait{StepSeconds};
    }
}

}  // namespace velmora
