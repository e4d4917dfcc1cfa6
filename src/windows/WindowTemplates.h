#pragma once
// Window pieces built in code in the game's look (1080-wide reference units):
//
//   AddWindowBehaviours(root, services)
//                              gives a window root its CanvasGroup, a
//                              GraphicRaycaster, Close, WindowFadeIn and a
//                              NavigationGroup (keyboard focus), wired, the
//                              opening and closing sounds played through
//                              services; call it while building the template.
//   AddCloseButton(parent, close, x, y)
//                              a round gold "CloseButton" of 120 × 120 with its
//                              top-right corner x, y from the parent's top-right,
//                              bound to Close::OnCloseClick.
//   ListWindowRoot(name, parent, sortingOrder, services)
//                              the root of a full-screen list window: stretched
//                              over the parent, or on a screen canvas of its own
//                              without one; its behaviours added and a dark
//                              backdrop that takes the pointer. Returns its Close.
//   ExitWindowTemplate(services)
//                              the exit dialog: a click blocker over the screen and
//                              the 960 × 700 panel ("ExitCaption", "ExitBody", "LeaveButton"
//                              bound to OnLeaveClick, "StayButton" bound to
//                              Close::OnCloseClick, "DialogSettingsButton" that
//                              closes the dialog and opens the settings window
//                              in its place), with ExitWindow's texts for
//                              both kinds. Under a parent it fills it; without one
//                              it brings its own screen canvas. Leaving and
//                              the settings go through services.

#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "windows/WindowBehaviours.h"
#include "windows/WindowServices.h"

namespace velmora::ui {

inline constexpr engine::Vec2 kExitPanelSize{960, 700};
inline constexpr int kExitWindowSortingOrder = 90;

Close& AddWindowBehaviours(engine::SceneObject& root, WindowServices& services);
engine::Button& AddCloseButton(engine::SceneObject* parent, Close& close, float x = 24, float y = 24);
Close& ListWindowRoot(const std::string& name, engine::SceneObject* parent, int sortingOrder, WindowServices& services);
engine::Template ExitWindowTemplate(WindowServices& services);

}  // namespace velmora::ui
