#pragma once
// CanvasGroup: alpha and input switches for a whole subtree. Alphas of nested
// groups multiply (unless a group ignores its parents); a group that does not
// block raycasts lets the pointer through everything below it; a group that is
// not interactable disables the buttons and fields below it.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = Clamp01(alpha); }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) {
        _blocksRaycasts = value;
        MarkTreeChanged();
    }
    bool interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) {
        _ignoreParentGroups = value;
        MarkTreeChanged();
    }

    // The alpha, raycast and interactable state an object inherits from every
    // enabled group on it and above it.
    struct Inherited {
        float alpha = 1;
        bool blocksRaycasts = true;
        bool interactable = true;
    };
    static Inherited For(const SceneObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _alpha = 1;
    bool _blocksRaycasts = true;
    bool _interactable = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine
