#pragma once
// Keyboard navigation: a NavigationGroup marks a window whose buttons the
// keyboard can reach.
//
// A group is open while it is active and enabled and the pointer can reach it
// (its canvas has an enabled GraphicRaycaster and no CanvasGroup above lets the
// pointer through: a window that has begun to close is no longer open). Of the
// open groups the topmost has the keys: the one whose sorting canvas has the
// higher order, screen canvases over world ones, then the one opened last.
// While the topmost group holds at least one navigable selectable (active,
// enabled, interactable, below the group and not inside a nested group), the
// event system moves the selection with Tab / Shift+Tab (tab order, wrapping)
// and the arrow keys (the nearest selectable in that direction), and Enter or
// Space press the selected one. A selection outside the topmost group is
// dropped when the group opens or closes over it.
// Without an open group the arrows and Tab are left to the game: a scene's
// plain view (the mission card) never sits in one, so its keys keep working.
// A group with arrowKeys off moves the focus with Tab only.
// Game code that reads Tab or the arrows itself asks
// EventSystem::KeyboardNavigationActive() first.
//
// Opting in: put a NavigationGroup on the window's root (the game's window
// templates do), or on a hub screen's canvas so that its buttons are reachable
// while no window is over it. Where the focus starts when the group opens
// with the focus showing, or at the first key: back to the group's last
// keyboard selection, else its firstSelected, else the first in tab order.
// The first Tab frames that start; the first arrow moves from it (it stays
// there when nothing lies that way).
// Selectables need a RectTransform under a canvas (world sprites with only a
// collider cannot be reached by the keyboard).
//
// Tab order is reading order on screen: rows from the top, each left to right
// (an item starts a new row unless its centre lies within the height of the
// row's first item); equal places keep hierarchy order.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Selectable;
class SceneObject;

enum class MoveDirection { Left, Right, Up, Down };

class NavigationGroup : public Component {
public:
    // False: the arrows stay the game's (a hub that pans with them) and only
    // Tab / Shift+Tab move the focus.
    bool arrowKeys = true;

    // Where the keys come in unless the group remembers a selection (see above).
    Selectable* firstSelected() const { return _firstSelected.Get(); }
    void SetFirstSelected(Selectable* selectable);

    bool IsOpen() const;
    // The open group that has the keys, or null.
    static NavigationGroup* Topmost();
    // Whether a held direction (key or pad) should press again and again: only
    // while the topmost window moves its focus with the arrows. Elsewhere the
    // arrows are the game's (the card leans, the castle pans) and holding one
    // is not pressing it twice.
    static bool HeldDirectionsRepeat();
    // The navigable selectables of this group in tab order (clears out first).
    void Navigable(std::vector<Selectable*>& out) const;
    // Where the group's own selection was last (kept while another group is on top).
    Selectable* lastSelected() const { return _lastSelected.Get(); }
    void SetLastSelected(Selectable* selectable);
    // The group an object belongs to: the nearest enabled one at or above it.
    static NavigationGroup* Of(const SceneObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Selectable> _firstSelected;
    Ref<Selectable> _lastSelected;
    std::uint64_t _openedAt = 0;
};

// The selectable's rectangle on screen (pixels, origin top-left, y down); none
// without a canvas or a rectangle.
std::optional<Rect> ScreenRectOf(const SceneObject& object);

// The next selectable from `current` among `candidates` (tab order): one step
// forward or back, wrapping; the first (or last) one when `current` is not there.
Selectable* TabStep(const std::vector<Selectable*>& candidates, const Selectable* current, int step);
// The nearest candidate in a direction from `current` (none: nothing lies that
// way: its centre lies past the current one's edge): the distance along the direction counts once, the
// gap across it (none while the two overlap) 30 times going left or right and
// twice going up or down, so a neighbour in the same row wins over a nearer
// one above or below, and a column is followed less strictly.
Selectable* SpatialStep(const std::vector<Selectable*>& candidates, const Selectable& current, MoveDirection direction);

}  // namespace engine
