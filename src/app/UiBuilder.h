#pragma once
// The game's interface palette and canvas, over the engine's helpers for
// building interface trees in code.
// Layouts are authored for a 1080 × 1920 reference screen and scaled to the
// window's width.

#include <string>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/UiFactory.h"

namespace velmora::ui {

inline constexpr engine::Vec2 kReferenceSize{1080, 1920};
inline constexpr engine::Color kInk = engine::Color::FromRgba8(240, 232, 214);
inline constexpr engine::Color kMuted = engine::Color::FromRgba8(180, 170, 160);
inline constexpr engine::Color kNight = engine::Color::FromRgba8(24, 18, 32);
inline constexpr engine::Color kPanel = engine::Color::FromRgba8(52, 40, 62, 235);
inline constexpr engine::Color kError = engine::Color::FromRgba8(255, 150, 140);
// The art's palette: bone for text on dark, gold for captions and frames, the
// dark ink of text on gold buttons.
inline constexpr engine::Color kBone = kInk;
inline constexpr engine::Color kGold = engine::Color::FromRgba8(232, 185, 49);
inline constexpr engine::Color kButtonInk = engine::Color::FromRgba8(36, 26, 51);

// A root screen-space canvas scaled from the reference size, with a raycaster:
// on a new root object, or on one that exists.
engine::Canvas& ScreenCanvas(const std::string& name, int sortingOrder = 0);
engine::Canvas& MakeScreenCanvas(engine::SceneObject& root, int sortingOrder = 0);

// Places an element hanging from its parent's top centre, y counted downwards,
// or standing on the bottom centre, y counted upwards.
void PlaceTop(engine::SceneObject& object, float x, float y);
void PlaceBottom(engine::SceneObject& object, float y);
// A screen canvas behind everything that fills the whole window (beside the
// portrait column too), holding a picture that covers it whatever its shape:
// the reference picture covers the column, mirrored copies of it at the same
// scale the bands beside it (engine::Backdrop); never squeezed; no raycasts.
engine::Image& BackgroundPicture(const std::string& canvasName, int sortingOrder = -1);

// The plaque buttons' art: the gold plaque with a diamond at each end
// (UI/Windows/claim_button) and the dark toggle (UI/Windows/toggle_button).
enum class PlaqueArt { Gold, Toggle };
// The inset from a plaque's edges, at its size, of the part of its face a
// caption may take: inside the rim and clear of the diamonds.
engine::Padding CaptionInset(PlaqueArt art, engine::Vec2 size);

using engine::ui::Box;
using engine::ui::Panel;
using engine::ui::Stretch;
// A label in the game's ink unless told otherwise.
engine::Text& Label(engine::SceneObject& on, std::string text, float size,
                    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft, engine::Color color = kInk);

}  // namespace velmora::ui
