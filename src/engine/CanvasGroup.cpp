#include "engine/CanvasGroup.h"

namespace engine {

CanvasGroup::Inherited CanvasGroup::For(const SceneObject& object) {
    Inherited state;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (auto* group : o->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            state.alpha *= group->_alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->_blocksRaycasts;
            state.interactable = state.interactable && group->_interactable;
            stop = stop || group->_ignoreParentGroups;
        }
        if (stop) break;
    }
    return state;
}

}  // namespace engine
