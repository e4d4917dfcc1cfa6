#pragma once
// Building interface trees in code: boxes placed from the parent's top-left
// corner, stretched rectangles, labels and flat panels. Shared by every screen
// that lays itself out in code.

#include <string>
#include <string_view>

#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace engine::ui {

// A rectangle placed from the top-left corner of its parent, in its units.
RectTransform& Box(const std::string& name, SceneObject* parent, float x, float y, float width, float height);
// A rectangle filling its parent, less the inset.
RectTransform& Stretch(const std::string& name, SceneObject* parent, Padding inset = {});
// Labels keep to their boxes: best fit down to this share of their size, unless
// the caller sets its own minimum (Text::SetBestFit).
inline constexpr float kLabelMinFontShare = 0.75f;
// A text that does not take the pointer, best fit to its box.
Text& Label(SceneObject& on, std::string text, float size, TextAnchor alignment = TextAnchor::UpperLeft,
            Color color = Color::White());
Image& Panel(SceneObject& on, Color color);
// A picture of the asset at path (none for an empty path) that takes the pointer
// only when asked.
Image& Picture(SceneObject& on, std::string_view path, bool takesPointer = false);

}  // namespace engine::ui
