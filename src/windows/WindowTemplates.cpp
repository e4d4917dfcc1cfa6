/*
 * Builds window objects out of UI pieces and connects them to their behaviours. Each root first
 * gets its canvas or is stretched over a parent, then receives the shared behaviours, and only
 * then its contents, because the buttons need the Close that this step returns. Button handlers
 * hold Refs to the components and check them on each click, so a click that comes after the window
 * is gone does nothing. The services are kept by pointer or reference and must outlive both the
 * windows and the templates.
 */
#include "windows/WindowTemplates.h"

#include "app/UiBuilder.h"
#include "content/InterfaceArt.h"
#include "engine/Localization.h"
#include "engine/Navigation.h"
#include "windows/ExitWindow.h"
#include "windows/SettingsWindow.h"

namespace velmora::ui {

using namespace engine;

namespace {

constexpr Color kBlocker = Color::FromRgba8(8, 6, 12, 210);

// A box given from the panel's top-left corner but anchored at its centre, so
// that it stays in place while the panel grows open around it.
RectTransform& Centred(const std::string& name, SceneObject* panel, Vec2 panelSize, float x, float y, float w,
                       float h) {
    RectTransform& rt = CreateUIObject(name, panel);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetSizeDelta({w, h});
    // Turns a top-left box with y growing downwards into an offset between centres with y growing
    // upwards. The exit caption at 90, 52 sized 780 × 110 in the 960 × 700 panel gets x = 90 + 390
    // - 480 = 0 and y = 350 - (52 + 55) = 243.
    rt.SetAnchoredPosition({x + w / 2 - panelSize.x / 2, panelSize.y / 2 - (y + h / 2)});
    return rt;
}

using engine::ui::Picture;

Button& PlaqueButton(RectTransform& rect, std::string_view art, const std::string& caption, Color ink) {
    Image& face = Picture(rect.Owner(), art, true);
    Button& button = rect.Owner().AddComponent<Button>();
    button.SetTargetGraphic(&face);
    // The art is matched by its exact path: only this one takes the gold plaque's inset, worked
    // out from the button's size, so the rect must have its size before the call. Other art gets
    // the fixed padding.
    const Padding inset =
        art == "UI/Windows/claim_button" ? CaptionInset(PlaqueArt::Gold, rect.sizeDelta()) : Padding{24, 24, 6, 18};
    Label(Stretch("Caption", &rect.Owner(), inset).Owner(), caption, 50, TextAnchor::MiddleCenter, ink);
    return button;
}

}  // namespace

// Call this once per root, after any canvas has been added: it looks for an existing raycaster but
// adds the other components without checking. Close and WindowFadeIn share one CanvasGroup, which
// is why Close switches the fade-in off before it starts lowering the alpha.
Close& AddWindowBehaviours(SceneObject& root, WindowServices& services) {
    auto& group = root.AddComponent<CanvasGroup>();
    // A window with its own canvas has its raycaster already.
    GraphicRaycaster* existing = root.GetComponent<GraphicRaycaster>();
    auto& caster = existing ? *existing : root.AddComponent<GraphicRaycaster>();
    auto& close = root.AddComponent<Close>();
    close.canvasGroup = Ref<CanvasGroup>(&group);
    close.raycaster = Ref<GraphicRaycaster>(&caster);
    close.services = &services;
    auto& fadeIn = root.AddComponent<WindowFadeIn>();
    fadeIn.canvasGroup = Ref<CanvasGroup>(&group);
    fadeIn.services = &services;
    // Tab / arrows / Enter reach the window's buttons while it is the topmost.
    root.AddComponent<NavigationGroup>();
    return close;
}

Button& AddCloseButton(SceneObject* parent, Close& close, float x, float y) {
    RectTransform& rect = CreateUIObject("CloseButton", parent);
    rect.SetAnchors({1, 1}, {1, 1});
    rect.SetPivot({1, 1});
    rect.SetSizeDelta({120, 120});
    // Anchor and pivot are both the top-right corner, so the insets are negated to point into the
    // parent: the default 24, 24 becomes -24, -24.
    rect.SetAnchoredPosition({-x, -y});
    Image& face = Picture(rect.Owner(), InterfaceArt::CloseButton, true);
    Button& button = rect.Owner().AddComponent<Button>();
    button.SetTargetGraphic(&face);
    button.onClick.Add([ref = Ref<Close>(&close)] {
        if (Close* c = ref.Get()) c->OnCloseClick();
    });
    return button;
}

Close& ListWindowRoot(const std::string& name, SceneObject* parent, int sortingOrder, WindowServices& services) {
    SceneObject* root = nullptr;
    if (parent) {
        root = &Stretch(name, parent).Owner();
    } else {
        root = &CreateObject(name);
        // The canvas has to come before AddWindowBehaviours, which reuses a raycaster found on the
        // root. The sorting order matters only here; under a parent it is ignored.
        MakeScreenCanvas(*root, sortingOrder);
    }
    Close& close = AddWindowBehaviours(*root, services);
    // The backdrop takes the pointer: nothing below the window can be pressed.
    Panel(Stretch("Backdrop", root).Owner(), Color::FromRgba8(18, 13, 26));
    return close;
}

Template ExitWindowTemplate(WindowServices& services) {
    // The lambda runs once per window made, possibly long after this function has returned, and
    // holds the services by reference.
    return [&services](SceneObject* parent) -> SceneObject& {
        SceneObject* rootObject = nullptr;
        if (parent) {
            rootObject = &Stretch("ExitWindow", parent).Owner();
        } else {
            rootObject = &CreateObject("ExitWindow");
            MakeScreenCanvas(*rootObject, kExitWindowSortingOrder);
        }
        SceneObject& root = *rootObject;
        Close& close = AddWindowBehaviours(root, services);

        // Swallows every click outside the panel; tapping it does not dismiss.
        Image& blocker = Panel(Stretch("ClickBlocker", &root).Owner(), kBlocker);

        RectTransform& panel = CreateUIObject("Container", &root);
        panel.SetSizeDelta(kExitPanelSize);
        // The panel reveals its contents as it grows.
        panel.Owner().AddComponent<RectMask2D>();
        Picture(Stretch("Frame", &panel.Owner()).Owner(), InterfaceArt::DialogFrame, true);
        const Vec2 size = kExitPanelSize;
        // Both labels start empty; ExitWindow receives them below together with the text keys for
        // each kind of exit.
        Text& caption = Label(Centred("ExitCaption", &panel.Owner(), size, 90, 52, 780, 110).Owner(), "", 58,
                              TextAnchor::MiddleCenter, kGold);
        Text& body = Label(Centred("ExitBody", &panel.Owner(), size, 90, 176, 780, 170).Owner(), "", 44,
                           TextAnchor::MiddleCenter, kBone);
        // Settings take the dialog's place: one window at a time, so the back key closes just that one.
        RectTransform& settingsRect = Centred("DialogSettingsButton", &panel.Owner(), size, 260, 358, 440, 84);
        Image& settingsFace = Picture(settingsRect.Owner(), InterfaceArt::ToggleButton, true);
        Button& settings = settingsRect.Owner().AddComponent<Button>();
        settings.SetTargetGraphic(&settingsFace);
        Label(Stretch("Caption", &settingsRect.Owner(), CaptionInset(PlaqueArt::Toggle, settingsRect.sizeDelta()))
                  .Owner(),
              Localization::Translate("button_settings"), 38, TextAnchor::MiddleCenter, kBone);

        // The two answers mirror each other in the 960-wide panel: 80 to 460 and 500 to 880, which
        // leaves margins of 80 and a gap of 40.
        Button& leave = PlaqueButton(Centred("LeaveButton", &panel.Owner(), size, 80, 500, 380, 136),
                                     InterfaceArt::LeaveButton, Localization::Translate("button_leave"), kBone);
        Button& stay = PlaqueButton(Centred("StayButton", &panel.Owner(), size, 500, 500, 380, 136),
                                    InterfaceArt::ClaimButton, Localization::Translate("button_stay"), kButtonInk);

        auto& window = root.AddComponent<ExitWindow>();
        window.services = &services;
        window.caption = Ref<Text>(&caption);
        window.body = Ref<Text>(&body);
        window.container = Ref<RectTransform>(&panel);
        window.clickBlocker = Ref<Image>(&blocker);
        // One entry per kind of exit: the kind, its caption key and its body key. They are stored
        // as keys, unlike the button captions, which are translated while the window is built.
        window.texts = {{ExitWindow::Types::Mission, "exit_mission_caption", "exit_mission_body"},
                        {ExitWindow::Types::Game, "exit_game_caption", "exit_game_body"}};
        leave.onClick.Add([ref = Ref<ExitWindow>(&window)] {
            if (ExitWindow* w = ref.Get()) w->OnLeaveClick();
        });
        stay.onClick.Add([ref = Ref<Close>(&close)] {
            if (Close* c = ref.Get()) c->OnCloseClick();
        });
        settings.onClick.Add([ref = Ref<Close>(&close), &services] {
            Close* c = ref.Get();
            // OnCloseClick ignores a second call by itself, but the Instantiate below would still
            // run, so without this check a second click during the fade would open another
            // settings window.
            if (!c || c->isClosing) return;
            // Closing only starts the fade here. The dialog's object lives on until a later
            // update, so its parent can still be read on the next line, and both windows exist for
            // a short while.
            c->OnCloseClick();
            Instantiate(SettingsWindowTemplate(services), c->Owner().Parent());
        });
        // The keyboard starts on the safe answer.
        root.GetComponent<NavigationGroup>()->SetFirstSelected(&stay);
        return root;
    };
}

}  // namespace velmora::ui
