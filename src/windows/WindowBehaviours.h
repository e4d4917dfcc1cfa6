#pragma once
// Small behaviours that the window templates carry on their roots:
//
//   OpenWindows         the service that keeps the app-wide list of open windows,
//                       which the screens consult before reacting to the back key
//                       or to clicks on the world.
//   Close               fades the window out and destroys it when a close button
//                       or the back key is pressed, and lists the window with
//                       OpenWindows from its first frame until it is destroyed.
//   WindowFadeIn        fades the window in when it is shown and plays the
//                       window-open sound (Close the closing one) through the
//                       window's services.
//   ScrollRectParallax  moves a decoration against the scrolling of a scroll view.
//   ListFitter          scales a list panel laid out 1440 units wide to the screen
//                       and makes it exactly one screen high.

#include <vector>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ScrollRect.h"
#include "engine/Signal.h"
#include "windows/WindowServices.h"

namespace velmora {

// Follows the service rule (the first instance is kept across scenes, a later
// copy destroys its own object). Start-up makes it; elsewhere the first window
// to open does.
class OpenWindows : public engine::Component {
public:
    static OpenWindows* Instance();
    // The live instance, made now when there is none.
    static OpenWindows& Live();

    // Whether a window has started and is not destroyed yet.
    bool Any();
    void Add(engine::SceneObject& window);
    void Remove(engine::SceneObject& window);

protected:
    void OnCreate() override;

private:
    static engine::Ref<OpenWindows> _instance;
    std::vector<engine::Ref<engine::SceneObject>> _windows;
};

class Close : public engine::Component {
public:
    // Whether a window is open (none without the OpenWindows service).
    static bool IsModalWindowPresent();

    // Runs once, just before the window is destroyed. Starts with one empty
    // handler, so it can always be invoked.
    engine::Signal<> OnClose;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    // What delivers clicks to the window; switched off as it starts closing.
    engine::Ref<engine::GraphicRaycaster> raycaster;
    // Alpha units per second.
    float speed = 4;
    // Plays the closing sound; none when null.
    WindowServices* services = nullptr;
    float currentValue = 0;
    bool isClosing = false;

    Close();

    // The close buttons' handler; the back key calls it too. Closing cannot be
    // cancelled, and a second call does nothing.
    void OnCloseClick();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    bool _closed = false;
};

class WindowFadeIn : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float speed = 4;
    // Plays the opening sound; none when null.
    WindowServices* services = nullptr;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    float _currentValue = 0;
};

class ScrollRectParallax : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> scrollRect;
    // How far the decoration travels over the whole scroll range, on each axis.
    float range = 0;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnScroll(engine::Vec2 normalized);

    engine::Vec2 _startPoint{};
    engine::Signal<engine::Vec2>::Id _listener = 0;
    bool _started = false;
};

class ListFitter : public engine::Component {
public:
    static constexpr float ReferenceWidth = 1440;

protected:
    void OnStart() override;
};

}  // namespace velmora
