#pragma once
// Tap detection on one castle building's shape (its 2D collider). A press
// counts as a tap when the pointer travels no more than Delta screen pixels
// before it is released; a press that starts over the interface or while a
// window is open is ignored to its release. Panning the castle by dragging
// over a building therefore opens nothing.

#include <functional>

#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace velmora {

class BuildingClick : public engine::Component, public engine::PointerHandler2D {
public:
    // The largest pointer travel, in screen pixels, for a press to be a tap.
    static constexpr float Delta = 10;

    // Runs on a tap (when set).
    std::function<void()> ClickHandler;

    bool IsClickStarted() const { return _isClickStarted; }

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

private:
    bool Travelled() const;

    bool _isClickStarted = false;
    bool _isDeltaExceeded = false;
    engine::Vec3 _startPosition{};
};

}  // namespace velmora
