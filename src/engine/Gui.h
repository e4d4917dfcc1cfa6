#pragma once
// Immediate-mode debug buttons. A component that also derives from
// GuiBehaviour gets OnGUI once per frame, in the GUI pass, after the frame's
// updates and animations; inside it GUI::Button draws a button and answers
// whether it was clicked (pressed and released on it). Rectangles are screen
// pixels from the top-left corner. A control may be named first
// (SetNextControlName) so that scripts can find where it was drawn.
//
// The controls are drawn as a root canvas of GUI::SortingOrder would be: over
// the canvases of that order or lower (a scene's own interface), under those
// above it (windows, overlays). Where an interface element drawn above them
// takes the pointer, a control takes no press: a tap on a window's button never
// also presses the debug button under it.
//
//     engine::GUIStyle style = engine::GUI::skin().button;
//     style.fontSize = 50;
//     if (engine::GUI::Button({10, 10, 500, 100}, "win mission", style)) Win();

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Context;

class Engine;

class GuiBehaviour {
public:
    GuiBehaviour();
    virtual ~GuiBehaviour();
    GuiBehaviour(const GuiBehaviour&) = delete;
    GuiBehaviour& operator=(const GuiBehaviour&) = delete;
    virtual void OnGUI() = 0;

private:
    Context* _context;  // the engine's it was made in
};

struct GUIStyle {
    float fontSize = 14;
    Color textColor = Color::White();
    Color normal = Color{0.25f, 0.25f, 0.28f, 0.9f};
    Color hover = Color{0.35f, 0.35f, 0.4f, 0.95f};
    Color active = Color{0.15f, 0.15f, 0.18f, 1.0f};
};

struct GUISkin {
    GUIStyle button;
};

// One thing the GUI pass asks the renderer to draw, in order.
struct GuiDrawItem {
    Rect rect;  // screen pixels, top-left origin
    Color background;
    std::string text;  // centred in the rectangle
    float fontSize = 14;
    Color textColor = Color::White();
    std::string name;  // as given by SetNextControlName; empty when unnamed
};

class GUI {
public:
    // Canvases of a higher sorting order are drawn over the controls and take the pointer from them.
    static constexpr int SortingOrder = 5;

    static GUISkin& skin();
    static bool Button(Rect rect, std::string_view text, const GUIStyle& style);
    static bool Button(Rect rect, std::string_view text) { return Button(rect, text, skin().button); }
    // Names the next control drawn in this pass.
    static void SetNextControlName(std::string_view name);
    // Where the last pass drew the first control so named.
    static std::optional<Rect> ControlRect(std::string_view name);
    // Whether an interface element drawn over the controls takes the pointer at
    // this screen pixel (as the canvases stand now).
    static bool IsCoveredAt(Vec2 screenPixel);

    // Adds the GUI pass to the engine's Render phase; returns the hook's id.
    static std::uint64_t Install(Engine& engine);
    // Runs OnGUI of every active, enabled GuiBehaviour; Install calls it each frame.
    static void RunPass(Engine& engine);
    // What the last pass drew.
    static const std::vector<GuiDrawItem>& DrawList();
};

}  // namespace engine
