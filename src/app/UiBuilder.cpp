#include "app/UiBuilder.h"

#include "engine/Engine.h"

namespace velmora::ui {

using namespace engine;

Canvas& ScreenCanvas(const std::string& name, int sortingOrder) {
    return MakeScreenCanvas(CreateObject(name), sortingOrder);
}

Canvas& MakeScreenCanvas(SceneObject& object, int sortingOrder) {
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

}  // namespace velmora::ui
