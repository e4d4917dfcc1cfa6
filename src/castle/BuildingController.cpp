/*
 * Shows a castle building either finished or as a construction site by switching between two
 * sprites. The static Unfinished list remembers which types were shown as sites: SetFinished(type,
 * false) adds a type, and the next SetFinished(type, true) takes it out and starts Reveal. Being
 * static, the list outlives a controller, so the reveal can play in one created later.
 */
#include "castle/BuildingController.h"

#include <algorithm>

#include "app/AudioState.h"
#include "castle/BuildingClick.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace velmora {

std::vector<BuildingType> BuildingController::Unfinished;

// The result points into list itself, so do not keep it across changes to list.
BuildingSpriteSet* BuildingController::GetBuildingSpriteSet(BuildingType type) {
    auto it = std::find_if(list.begin(), list.end(), [type](const BuildingSpriteSet& set) { return set.type == type; });
    return it == list.end() ? nullptr : &*it;
}

void BuildingController::SetFinished(BuildingType type, bool isEnabled) {
    BuildingSpriteSet* set = GetBuildingSpriteSet(type);
    if (!set) return;
    auto shownBefore = std::find(Unfinished.begin(), Unfinished.end(), type);
    if (isEnabled && shownBefore != Unfinished.end()) {
        SetEnabled(set->finished.Get(), false);
        SetEnabled(set->unfinished.Get(), true);
        Unfinished.erase(shownBefore);
        // Reveal takes the set by value, because it runs on across waits and must not depend on a
        // pointer into list.
        StartRoutine(Reveal(*set));
    } else if (isEnabled) {
        SetEnabled(set->finished.Get(), true);
        SetEnabled(set->unfinished.Get(), false);
    } else {
        if (shownBefore == Unfinished.end()) Unfinished.push_back(type);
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
        click->ClickHandler = [handler, type = set.type] {
            if (handler) handler(type);
        };
    }
}

engine::Routine BuildingController::Reveal(BuildingSpriteSet set) {
    co_await engine::Wait{delayBeforeAnimation};
    // Active now, but it keeps the _transparent colour from SetEnabled until the second loop
    // raises its alpha.
    if (auto* finished = set.finished.Get()) finished->Owner().SetActive(true);
    AudioState::PlaySound(AudioState::SoundType::Construction);
    engine::Log::Info("[Castle] " + ToString(set.type) + " is finished");
    // Alpha 1.0, 0.9 … 0.0 on the site, then 0.0 … 1.0 on the building; the
    // colours themselves stay.
    for (int step = 0; step < FadeSteps; ++step) {
        // Dividing by FadeSteps - 1 lets the last step land exactly on 0: with eleven steps, step
        // 3 gives 1 - 3/10 = 0.7 and step 10 gives 0. The sprite is fetched again at each step
        // because it may be destroyed during a wait.
        if (auto* site = set.unfinished.Get()) site->color.a = 1 - static_cast<float>(step) / (FadeSteps - 1);
        co_await engine::Wait{StepSeconds};
    }
    for (int step = 0; step < FadeSteps; ++step) {
        if (auto* building = set.finished.Get()) building->color.a = static_cast<float>(step) / (FadeSteps - 1);
        co_await engine::Wait{StepSeconds};
    }
}

}  // namespace velmora
