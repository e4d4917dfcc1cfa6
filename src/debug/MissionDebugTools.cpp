/*
 * Builds the testers' panel in code, on a canvas of its own: a toggle button and a scrolling
 * column of rows. Small helpers create each row and return its pieces, which AddMissionDebugTools
 * stores in the component that runs the row. Parameter and booster rows each get their own
 * component, while the remaining rows are all served by one MissionDebugWindow on the canvas root.
 * Clicks reach these components through Bind, which checks that the target still exists.
 */
#include "debug/MissionDebugTools.h"

#include <array>
#include <string>

#include "app/UiBuilder.h"
#include "debug/AdminMissionManage.h"
#include "debug/MissionDebugControls.h"
#include "debug/MissionDebugWindow.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/SceneObject.h"
#include "engine/ScrollRect.h"
#include "mission/MissionController.h"

namespace velmora {
namespace {

using namespace engine;

// Above the mission's windows: the panel stays reachable while one is open.
constexpr int kSortingOrder = 20;
constexpr float kRowHeight = 84;
constexpr float kRowWidth = 960;
constexpr float kFontSize = 34;
constexpr Color kButtonFace = Color::FromRgba8(120, 70, 140);
// Nearly opaque: the speech behind would blur the rows.
constexpr Color kPanelFace = Color::FromRgba8(44, 34, 54, 250);
constexpr Color kFieldFace = Color::FromRgba8(240, 232, 214);
constexpr Color kFieldInk = Color::FromRgba8(40, 30, 50);
constexpr Color kFieldHint = Color::FromRgba8(120, 110, 100);

// Pass captionText when the caption has to change later; it receives the label, which lives as
// long as the button's object. Callers with a fixed caption leave it null.
Button& MakeButton(const std::string& name, SceneObject* parent, float x, float y, float w, float h,
                   const std::string& caption, Text** captionText = nullptr) {
    RectTransform& rt = ui::Box(name, parent, x, y, w, h);
    ui::Panel(rt.Owner(), kButtonFace);
    Button& button = rt.Owner().AddComponent<Button>();
    ColorBlock colors;
    colors.highlightedColor = Color{1.15f, 1.15f, 1.15f, 1};
    colors.disabledColor = Color{0.55f, 0.55f, 0.55f, 0.6f};
    button.SetColors(colors);
    Text& text = ui::Label(ui::Stretch("Caption", &rt.Owner(), {8, 8, 4, 4}).Owner(), caption, kFontSize,
                           TextAnchor::MiddleCenter);
    if (captionText) *captionText = &text;
    return button;
}

InputField& MakeField(const std::string& name, SceneObject* parent, float x, float y, float w, float h,
                      const std::string& hint) {
    RectTransform& rt = ui::Box(name, parent, x, y, w, h);
    ui::Panel(rt.Owner(), kFieldFace);
    InputField& field = rt.Owner().AddComponent<InputField>();
    // The typed text first: scripts read a field's first text.
    Text& typed = ui::Label(ui::Stretch("Text", &rt.Owner(), {16, 16, 4, 4}).Owner(), "", kFontSize,
                            TextAnchor::MiddleLeft, kFieldInk);
    // Shares the box and insets of the typed text, so the hint stands exactly where the input will
    // appear.
    Text& placeholder = ui::Label(ui::Stretch("Placeholder", &rt.Owner(), {16, 16, 4, 4}).Owner(), hint, kFontSize,
                                  TextAnchor::MiddleLeft, kFieldHint);
    field.SetTextComponent(&typed);
    field.SetPlaceholder(&placeholder);
    field.SetCaretColor(kFieldInk);
    return field;
}

// Sets only the size. The row's place comes from the layout group on the content object, so rows
// appear in the order they are created.
RectTransform& Row(const std::string& name, SceneObject* content) {
    RectTransform& row = CreateUIObject(name, content);
    row.SetSizeDelta({kRowWidth, kRowHeight});
    return row;
}

// − caption amount +, as both kinds of row show them.
struct RowParts {
    Button* minus;
    Button* plus;
    Text* caption;
    Text* amount;
};

// The prefix names the row and starts the names of its children, as in debug/param/money/plus.
// Across the 960 units lie the caption at 20 to 460, minus at 480 to 610, the amount at 620 to 790
// and plus at 800 to 930. Buttons are 84 − 12 = 72 high and start at 6, which leaves 6 on both
// sides. Caption and amount stay empty until the row's component starts.
RowParts PlusMinusRow(const std::string& prefix, SceneObject* content) {
    SceneObject* row = &Row(prefix, content).Owner();
    RowParts parts{};
    parts.caption = &ui::Label(ui::Box(prefix + "/caption", row, 20, 0, 440, kRowHeight).Owner(), "", kFontSize,
                               TextAnchor::MiddleLeft);
    parts.minus = &MakeButton(prefix + "/minus", row, 480, 6, 130, kRowHeight - 12, "−");
    parts.amount = &ui::Label(ui::Box(prefix + "/amount", row, 620, 0, 170, kRowHeight).Owner(), "", kFontSize,
                              TextAnchor::MiddleCenter, ui::kGold);
    parts.plus = &MakeButton(prefix + "/plus", row, 800, 6, 130, kRowHeight - 12, "+");
    return parts;
}

// Caption, field and apply button of one advertisement counter.
struct CounterParts {
    Text* description;
    InputField* field;
    Button* apply;
};

// Has no component of its own: the caller hands the pieces to the debug window. The "0" is only
// the field's hint, not a value; the stored counter is written in when the panel is toggled.
CounterParts CounterRow(const std::string& prefix, SceneObject* content) {
    SceneObject* row = &Row(prefix, content).Owner();
    CounterParts parts{};
    parts.description =
        &ui::Label(ui::Box(prefix + "-text", row, 20, 0, 500, kRowHeight).Owner(), "", 30, TextAnchor::MiddleLeft);
    parts.field = &MakeField(prefix + "-field", row, 530, 6, 150, kRowHeight - 12, "0");
    parts.apply = &MakeButton(prefix + "-apply", row, 690, 6, 240, kRowHeight - 12, "Применить");
    return parts;
}

template <class T, class F>
void Bind(Button& button, T& target, F method) {
    // The listener keeps a Ref instead of the reference passed in, so a click that arrives after
    // the target is gone does nothing. The method must take no arguments.
    Ref<T> ref(&target);
    button.onClick.Add([ref, method] {
        if (T* t = ref.Get()) (t->*method)();
    });
}

}  // namespace

void AddMissionDebugTools(MissionController& controller) {
    Ref<MissionController> mission(&controller);
    // Only this component depends on the build here. The canvas below is built in either case, and
    // the window's OnCreate removes it outside development builds.
    if (Application::isDevelopmentBuild()) controller.Owner().AddComponent<AdminMissionManage>();

    Canvas& canvas = ui::ScreenCanvas("MissionDebugCanvas", kSortingOrder);
    SceneObject* root = &canvas.Owner();

    // The toggle in the lower left corner, clear of the booster panel and the shop button.
    RectTransform& toggleRect = ui::Box("debug/toggle", root, 0, 0, 280, 96);
    // Anchors and pivot all move to the lower left corner, so the position set below is the
    // distance of the button's own corner from the screen's: 16 across and 12 up. The 280 by 96
    // size from Box stays.
    toggleRect.SetAnchors({0, 0}, {0, 0});
    toggleRect.SetPivot({0, 0});
    toggleRect.SetAnchoredPosition({16, 12});
    ui::Panel(toggleRect.Owner(), kButtonFace);
    Button& toggle = toggleRect.Owner().AddComponent<Button>();
    ui::Label(ui::Stretch("Caption", &toggleRect.Owner(), {8, 8, 4, 4}).Owner(), "Отладка", 38,
              TextAnchor::MiddleCenter);

    // The panel: a scroll view over the upper part of the screen.
    RectTransform& view = ui::Box("debug/panel", root, 40, 250, 1000, 1300);
    ui::Panel(view.Owner(), kPanelFace);
    ScrollRect& scroll = view.Owner().AddComponent<ScrollRect>();
    // The inset makes the rows fit exactly: 1000 less 12 on each side is 976, and less the
    // layout's padding of 8 on each side it is 960, the row width.
    RectTransform& viewport = ui::Stretch("Viewport", &view.Owner(), {12, 12, 12, 12});
    viewport.Owner().AddComponent<RectMask2D>();
    RectTransform& content = CreateUIObject("Content", &viewport.Owner());
    // Stretched along the viewport's top edge with the pivot at the top, the content takes the
    // viewport's width and grows downwards as the layout fits its height to the rows.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto& layout = content.Owner().AddComponent<VerticalLayoutGroup>();
    layout.SetSpacing(8);
    layout.SetPadding({8, 8, 8, 8});
    layout.SetControlChildSize(true);
    layout.SetFitToContent(true);
    scroll.SetContent(&content);
    scroll.SetViewport(&viewport);
    scroll.SetHorizontal(false);
    scroll.SetVertical(true);
    scroll.SetMovementType(ScrollMovement::Clamped);
    SceneObject* rows = &content.Owner();

    for (Modifiers parameter : {Modifiers::money, Modifiers::fear, Modifiers::magic, Modifiers::might}) {
        RowParts parts = PlusMinusRow("debug/param/" + ToString(parameter), rows);
        // PlusMinusRow returns only the children, so the row object is reached as the caption's
        // parent.
        auto& row = parts.caption->Owner().Parent()->AddComponent<MissionDebugParameterControl>();
        row.type = parameter;
        row.missionController = mission;
        row.plus = Ref<Button>(parts.plus);
        row.minus = Ref<Button>(parts.minus);
        row.caption = Ref<Text>(parts.caption);
        row.amount = Ref<Text>(parts.amount);
        Bind(*parts.plus, row, &MissionDebugParameterControl::OnPlusClick);
        Bind(*parts.minus, row, &MissionDebugParameterControl::OnMinusClick);
    }
    // Walks the enum's own table, so a booster type listed there gets its row without a change
    // here.
    for (const auto& entry : EnumValues<BoosterType>()) {
        RowParts parts = PlusMinusRow("debug/booster/" + std::string(entry.name), rows);
        auto& row = parts.caption->Owner().Parent()->AddComponent<MissionDebugBoosterControl>();
        row.type = entry.value;
        row.plus = Ref<Button>(parts.plus);
        row.minus = Ref<Button>(parts.minus);
        row.caption = Ref<Text>(parts.caption);
        row.amount = Ref<Text>(parts.amount);
        Bind(*parts.plus, row, &MissionDebugBoosterControl::OnPlusClick);
        Bind(*parts.minus, row, &MissionDebugBoosterControl::OnMinusClick);
    }

    // Sits on the canvas root and not on the panel for two reasons: closing the panel does not
    // deactivate the window's own object, and destroying its owner outside development builds
    // takes the toggle and all rows along.
    auto& window = root->AddComponent<MissionDebugWindow>();
    window.missionController = mission;
    window.scrollView = Ref<SceneObject>(&view.Owner());
    CounterParts swipes = CounterRow("debug/swipes", rows);
    window.swipesDescription = Ref<Text>(swipes.description);
    window.swipesField = Ref<InputField>(swipes.field);
    Bind(*swipes.apply, window, &MissionDebugWindow::OnApplySwipesClick);
    CounterParts rescue = CounterRow("debug/rescue", rows);
    window.loosingCountDescription = Ref<Text>(rescue.description);
    window.loosingField = Ref<InputField>(rescue.field);
    Bind(*rescue.apply, window, &MissionDebugWindow::OnApplyLoosingCountClick);

    Text* languageText = nullptr;
    // The caption is empty at first. The window writes it through toggleLanguageText when the
    // panel is toggled, and again after each click; the general cards button below works the same
    // way.
    Button& language =
        MakeButton("debug/language", &Row("LanguageRow", rows).Owner(), 20, 6, 910, kRowHeight - 12, "", &languageText);
    window.toggleLanguageText = Ref<Text>(languageText);
    Bind(language, window, &MissionDebugWindow::OnToggleLanguageClick);
    Text* generalText = nullptr;
    Button& general = MakeButton("debug/general-cards", &Row("GeneralCardsRow", rows).Owner(), 20, 6, 910,
                                 kRowHeight - 12, "", &generalText);
    window.toggleGeneralCardsText = Ref<Text>(generalText);
    Bind(general, window, &MissionDebugWindow::OnToggleGeneralCardsClick);

    SceneObject* cardRow = &Row("CardRow", rows).Owner();
    InputField& cardId = MakeField("debug/card-id", cardRow, 20, 6, 600, kRowHeight - 12, "id карты");
    Button& add = MakeButton("debug/card-add", cardRow, 630, 6, 300, kRowHeight - 12, "Добавить");
    // The state is recalculated only when the id field changes, so it has to start disabled here.
    add.SetInteractable(false);
    window.addGeneralCardIdField = Ref<InputField>(&cardId);
    window.addGeneralCard = Ref<Button>(&add);
    Ref<MissionDebugWindow> windowRef(&window);
    // Bind does not fit, because this signal passes the new text. The handler ignores it and reads
    // the field itself.
    cardId.onValueChanged.Add([windowRef](const std::string&) {
        if (MissionDebugWindow* w = windowRef.Get()) w->OnInputValueChanged();
    });
    Bind(add, window, &MissionDebugWindow::OnAddGeneralCardClick);
    // OnCloseClick flips the panel's visibility, so this one binding both opens and closes it.
    Bind(toggle, window, &MissionDebugWindow::OnCloseClick);
}

void AddMissionDebugTools() {
    if (auto* controller = Engine::Current().FindObjectOfType<MissionController>()) AddMissionDebugTools(*controller);
}

}  // namespace velmora
