#pragma once
// KeepInsideCanvas: moves its element sideways, from the place it was laid out
// at, just enough to keep it inside its root canvas (less a margin): a
// tooltip near a screen edge stays readable. Fitted when it is enabled and
// every frame while it stays enabled (its holder may move). The pinned child,
// if any, is moved back by the same amount, so it keeps pointing where it
// did (a balloon's tail), but never beyond the element's own edges.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace engine {

class KeepInsideCanvas : public Component {
public:
    float margin = 0;  // in canvas units
    Ref<RectTransform> pinned;

    // Places the element (and the pinned child) now.
    void Fit();

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    Vec2 _home{};
    Vec2 _pinnedHome{};
    Vec2 _placed{};  // where Fit last put the element, to tell our moves from the layout's
    bool _homeTaken = false;
};

}  // namespace engine
