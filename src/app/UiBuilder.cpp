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
    // 0 matches the width alone: a window 540 pixels wide scales the layout by 0.5, whatever its
    // height.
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
    // Negated because anchored positions grow upwards: a y of 100 puts the element's top edge 100
    // units below the parent's.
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

Padding CaptionInset(PlaqueArt art, Vec2 size) {
    // Shares of the art's own 500 × 150 and 440 × 84 pictures: the gold plaque's
    // diamonds end 64 from its sides, its inner rim runs 18 from the top and 28
    // from the bottom (the drop shadow); the toggle's rim is rounded 30 from its
    // ends. A caption keeps 8 more of the art's units clear of them.
    if (art == PlaqueArt::Gold) return {size.x * 72 / 500, size.x * 72 / 500, size.y * 18 / 150, size.y * 28 / 150};
    return {size.x * 38 / 440, size.x * 38 / 440, size.y * 14 / 84, size.y * 18 / 84};
}

Text& Label(SceneObject& on, std::string text, float size, TextAnchor alignment, Color color) {
    return engine::ui::Label(on, std::move(text), size, alignment, color);
}

}  // namespace velmora::ui
