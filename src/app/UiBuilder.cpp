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

Text& Label(SceneObject& on, std::string text, float size, TextAnchor alignment, Color color) {
    return engine::ui::Label(on, std::move(text), size, alignment, color);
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
