/*
 * Collects clickable debug buttons into a list of draw items once a frame. GuiBehaviour objects
 * register in per-context state, and a render hook walks a copy of that list, calling OnGUI on the
 * enabled ones that belong to the engine. Button calls made there test the pointer, track the
 * pressed control and append to the list, which stays readable until the next pass clears it.
 */
#include "engine/Gui.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct GuiState {
    GUISkin skin;
    std::vector<GuiDrawItem> items;
    int nextControl = 0;
    int hotControl = -1;  // the control the pointer went down on
    std::string nextName;
    bool inPass = false;
    // Whether something drawn above covers the pointer, found once a pass.
    std::optional<bool> pointerCovered;
    // Every GuiBehaviour alive, in construction order, and a copy to walk.
    std::vector<GuiBehaviour*> behaviours;
    std::vector<GuiBehaviour*> pass;
};

GuiState& State() {
    return Context::Current().Get<GuiState>();
}

}  // namespace

// The context is remembered so that the destructor unregisters from the same state even when
// another context is current by then.
GuiBehaviour::GuiBehaviour() : _context(&Context::Current()) {
    _context->Get<GuiState>().behaviours.push_back(this);
}

GuiBehaviour::~GuiBehaviour() {
    auto& s = _context->Get<GuiState>();
    std::erase(s.behaviours, this);
    // A pass may be walking the copy: leave a hole rather than shift it.
    std::replace(s.pass.begin(), s.pass.end(), this, static_cast<GuiBehaviour*>(nullptr));
}

GUISkin& GUI::skin() {
    return State().skin;
}

const std::vector<GuiDrawItem>& GUI::DrawList() {
    return State().items;
}

bool GUI::Button(Rect rect, std::string_view text, const GUIStyle& style) {
    auto& s = State();
    // The id is just the call's position in the pass, so a press and its release match only while
    // the buttons before it stay the same.
    const int id = s.nextControl++;
    Vec2 p = Input::pointerPosition();
    bool over = rect.Contains(p);
    if (over) {
        // Asked only once the pointer is inside a control, as the answer costs a canvas update and
        // a raycast.
        if (!s.pointerCovered) s.pointerCovered = IsCoveredAt(p);
        over = !*s.pointerCovered;
    }
    bool clicked = false;
    if (Input::pointerDown() && over) s.hotControl = id;
    if (Input::pointerUp() && s.hotControl == id) {
        clicked = over;
        s.hotControl = -1;
    }
    Color background = style.normal;
    if (s.hotControl == id && Input::pointerHeld()) {
        background = style.active;
    } else if (over) {
        background = style.hover;
    }
    s.items.push_back({rect, background, std::string(text), style.fontSize, style.textColor, std::move(s.nextName)});
    // A moved-from string has no specified value; without this the next control could inherit the
    // name.
    s.nextName.clear();
    return clicked;
}

void GUI::SetNextControlName(std::string_view name) {
    State().nextName = std::string(name);
}

std::optional<Rect> GUI::ControlRect(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (const auto& item : State().items) {
        if (item.name == name) return item.rect;
    }
    return std::nullopt;
}

bool GUI::IsCoveredAt(Vec2 screenPixel) {
    Canvas::ForceUpdateCanvases();
    static std::vector<RaycastResult> hits;
    hits.clear();
    Canvas::Raycast(screenPixel, hits);
    // Strictly above: a hit at order 5 leaves the control its press, one at 6 takes it.
    return std::any_of(hits.begin(), hits.end(),
                       [](const RaycastResult& hit) { return hit.isUI && hit.sortingOrder > SortingOrder; });
}

std::uint64_t GUI::Install(Engine& engine) {
    return engine.AddFrameHook(FramePhase::Render, [&engine] { RunPass(engine); });
}

void GUI::RunPass(Engine& engine) {
    auto& s = engine.context().Get<GuiState>();
    s.items.clear();
    s.nextControl = 0;
    s.nextName.clear();
    s.pointerCovered.reset();
    // Behaviours made during OnGUI wait for the next pass; destroyed ones turn null here, so the
    // indices stay valid.
    s.pass = s.behaviours;
    for (std::size_t i = 0; i < s.pass.size(); ++i) {
        GuiBehaviour* behaviour = s.pass[i];
        auto* component = behaviour ? dynamic_cast<Component*>(behaviour) : nullptr;
        if (!component || !component->IsAlive() || !component->IsActiveAndEnabled() ||
            &component->Owner().engine() != &engine) {
            continue;
        }
        try {
            behaviour->OnGUI();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
    // Ends a press whose button was not drawn this time and so could not see the release.
    if (Input::pointerUp()) s.hotControl = -1;
}

}  // namespace engine
