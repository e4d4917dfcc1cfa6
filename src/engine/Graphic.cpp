/*
 * Resolves a graphic's rectangle and canvas, tests pointer hits against that rectangle, and bumps
 * UiEpoch on enable and disable.
 */
#include "engine/Graphic.h"

#include "engine/Canvas.h"
#include "engine/UiRegistry.h"

namespace engine {

RectTransform& Graphic::rectTransform() const {
    // The lookup below runs only while the cached Ref gives null.
    if (RectTransform* rect = _rect.Get()) return *rect;
    RectTransform& rect = RectTransform::Of(Owner());
    _rect = Ref<RectTransform>(&rect);
    return rect;
}

Canvas* Graphic::canvas() const {
    for (const SceneObject* o = &Owner(); o; o = o->Parent()) {
        // A disabled canvas is passed over and the climb continues to its parent.
        if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) return c;
    }
    return nullptr;
}

void Graphic::OnEnable() {
    UiEpoch::Bump();
}
void Graphic::OnDisable() {
    UiEpoch::Bump();
}

bool Graphic::Raycast(Vec2 worldPoint) const {
    return rectTransform().ContainsWorldPoint(worldPoint);
}

}  // namespace engine
