#include "app/UiBuilder.h"

#include "engine/Backdrop.h"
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

void PlaceTop(SceneObject& object, float x, float y) {
    RectTransform& rt = RectTransform::Of(object);
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetAnchoredPosition({x, -y});
}

void PlaceBottom(SceneObject& object, float y) {
    RectTransform& rt = RectTransform::Of(object);
    rt.SetAnchors({0.5f, 0}, {0.5f, 0});
    rt.SetPivot({0.5f, 0});
    rt.SetAnchoredPosition({0, y});
}

Image& BackgroundPicture(const std::string& canvasName, int sortingOrder) {
    Canvas& canvas = ScreenCanvas(canvasName, sortingOrder);
    canvas.SetFillWindow(true);
    RectTransform& rt = CreateUIObject("Background", &canvas.Owner());
    // Covers the column, and a wide window beside it with mirrored copies at the same scale.
    rt.Owner().AddComponent<Backdrop>().aspectRatio = kReferenceSize.x / kReferenceSize.y;
    Image& image = rt.Owner().AddComponent<Image>();
    image.SetRaycastTarget(false);
    return image;
}

Text& Label(SceneObject& on, std::string text, float size, TextAnchor alignment, Color color) {
    return engine::ui::Label(on, std::move(text), size, alignment, color);
}

}  // namespace velmora::ui
