#include "app/UiBuilder.h"

#include "engine/Engine.h"

namespace velmora::ui {

using namespace engine;

Canvas& ScreenCanvas(const std::string& name, int sortingOrder) {
    auto& object = CreateObject(name);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution(kReferenceSize);
    canvas.SetMatchWidthOrHeight(0);
    canvas.SetSortingOrder(sortingOrder);
    object.AddComponent<GraphicRaycaster>();
    RectTransform::Of(object);
    return canvas;
}

RectTransform& Box(const std::string& name, SceneObject* parent, float x, float y, float width, float height) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({width, height});
    rt.SetAnchoredPosition({x, -y});
    return rt;
}

RectTransform& Stretch(const std::string& name, SceneObject* parent, Padding inset) {
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({inset.left, inset.bottom});
    rt.SetOffsetMax({-inset.right, -inset.top});
    return rt;
}

Text& Label(SceneObject& on, std::string text, float size, TextAnchor alignment, Color color) {
    Text& t = on.AddComponent<Text>();
    t.SetText(std::move(text));
    t.SetFontSize(size);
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

Button& TextButton(const std::string& name, SceneObject* parent, float x, float y, float width, float height,
                   const std::string& caption, std::function<void()> onClick) {
    RectTransform& rt = Box(name, parent, x, y, width, height);
    Panel(rt.Owner(), kButton);
    Button& button = rt.Owner().AddComponent<Button>();
    Label(Stretch("Caption", &rt.Owner()).Owner(), caption, height * 0.42f, TextAnchor::MiddleCenter);
    if (onClick) button.onClick.Add([onClick = std::move(onClick)] { onClick(); });
    return button;
}

}  // namespace velmora::ui
