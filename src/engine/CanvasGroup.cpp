/*
 * Folds the groups on an object and its ancestors into one state, computed anew at each call, so
 * nothing here can go stale.
 */
#include "engine/CanvasGroup.h"

#include "engine/UiRegistry.h"

namespace engine {

void CanvasGroup::OnEnable() {
    UiEpoch::Bump();
}
void CanvasGroup::OnDisable() {
    UiEpoch::Bump();
}

CanvasGroup::Inherited CanvasGroup::For(const SceneObject& object) {
    Inherited state;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (auto& c : o->Components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (!group || !group->IsAlive() || !group->Enabled()) continue;
            state.alpha *= group->_alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->_blocksRaycasts;
            state.interactable = state.interactable && group->_interactable;
            // Stops only after this object's groups are all folded in. With alpha 0.5 here and 0.5
            // on the parent the result is 0.25, or 0.5 when this group ignores its parents.
            stop = stop || group->_ignoreParentGroups;
        }
        if (stop) break;
    }
    return state;
}

}  // namespace engine
