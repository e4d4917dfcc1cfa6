/*
 * The rectangle helpers create a new object under the given parent, while the text and picture
 * helpers add a component to an object the caller already has; all return references for further
 * adjustment.
 */
#include "engine/UiFactory.h"

#include <cmath>

#include "engine/Assets.h"

namespace engine::ui {

RectTransform& Box(const std::string& name, SceneObject* parent, float x, float y, float width, float height) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({width, height});
    // Callers measure y downwards but the anchored position runs upwards, so the sign changes.
    rt.SetAnchoredPosition({x, -y});
    return rt;
}

RectTransform& Stretch(const std::string& name, SceneObject* parent, Padding inset) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({inset.left, inset.bottom});
    // Measured from the parent's top-right corner, so a positive inset becomes a negative offset.
    rt.SetOffsetMax({-inset.right, -inset.top});
    return rt;
}

Text& Label(SceneObject& on, std::string text, float size, TextAnchor alignment, Color color) {
    Text& t = on.AddComponent<Text>();
    t.SetText(std::move(text));
    t.SetFontSize(size);
    // A size of 34 gives 25.5, rounded to a minimum of 26.
    t.SetBestFit(std::round(size * kLabelMinFontShare));
    t.SetAlignment(alignment);
    t.SetColor(color);
    t.SetRaycastTarget(false);
    return t;
}

Image& Panel(SceneObject& on, Color color) {
    Image& image = on.AddComponent<Image>();
    image.SetColor(color);
    return image;
}

Image& Picture(SceneObject& on, std::string_view path, bool takesPointer) {
    Image& image = on.AddComponent<Image>();
    if (!path.empty()) image.SetSprite(Assets::Load<Sprite>(path));
    image.SetRaycastTarget(takesPointer);
    return image;
}

}  // namespace engine::ui
