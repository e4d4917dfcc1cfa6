/*
 * Builds and runs a panel of setting rows whose state lives in the services; the component keeps
 * references to its texts and a record of what they were last refreshed for. The template creates
 * the objects and gives the component its services and rows before it calls Refresh, which needs
 * both. A click goes through OnRowClick, which changes the setting and refreshes; OnUpdate
 * refreshes too when the settings generation or the language has changed elsewhere.
 */
#include "windows/SettingsWindow.h"

#include <algorithm>

#include "app/UiBuilder.h"
#include "content/InterfaceArt.h"
#include "engine/Button.h"
#include "engine/Localization.h"
#include "engine/Navigation.h"
#include "windows/WindowBehaviours.h"
#include "windows/WindowTemplates.h"

namespace velmora {

using namespace engine;

namespace {

std::string OnOff(bool on) {
    return Localization::Translate(on ? "settings_on" : "settings_off");
}

// The language the interface speaks now (the stored one when the package has none).
std::optional<SystemLanguage> ShownLanguage(WindowServices& services) {
    // The current language is text; when it does not parse as a SystemLanguage, the stored one
    // decides.
    if (auto current = ParseSystemLanguage(Localization::CurrentLanguage())) return current;
    return services.StoredLanguage();
}

// An empty result marks the language row: Refresh and OnRowClick both take it as the sign to
// handle a language instead of an on/off value. A new Row without a case here would therefore
// behave as a second language row.
std::optional<WindowServices::Toggle> ToggleOf(SettingsWindow::Row row) {
    switch (row) {
        case SettingsWindow::Row::sound:
            return WindowServices::Toggle::soundEffects;
        case SettingsWindow::Row::music:
            return WindowServices::Toggle::music;
        case SettingsWindow::Row::speech:
            return WindowServices::Toggle::speech;
        case SettingsWindow::Row::fullscreen:
            return WindowServices::Toggle::fullScreen;
        case SettingsWindow::Row::language:
            break;
    }
    return std::nullopt;
}

}  // namespace

void SettingsWindow::OnStart() {
    // 90 % of the window's width, as the exit dialog, unless the height is shorter.
    if (auto* rect = panel.Get()) {
        const Rect area = RectTransform::Of(Owner()).rect();
        const Vec2 size = ui::kSettingsPanelSize;
        // The smaller ratio wins, so the panel fits both ways. An area of 1080 × 1920 gives
        // min(1.125, 1.78) × 0.9 = 1.0125, a panel 972 wide; 1920 × 1080 gives min(2, 1) × 0.9 =
        // 0.9, a panel 972 high.
        const float factor = std::min(area.width / size.x, area.height / size.y) * 0.9f;
        // An area without width or height gives 0, which would make the panel vanish, so its scale
        // is left alone.
        if (factor > 0) rect->SetLocalScale({factor, factor, 1});
    }
    Refresh();
}

// Compares two remembered values on each update, so the texts are written again just when one of
// them differs.
void SettingsWindow::OnUpdate() {
    // F11 or a language switch while the window is open shows at once.
    if (_shownGeneration != services->SettingsGeneration() || _shownLanguage != Localization::CurrentLanguage())
        Refresh();
}

void SettingsWindow::Refresh() {
    // Both values must be stored here: OnUpdate compares against them and would otherwise refresh
    // on every update after a change.
    _shownGeneration = services->SettingsGeneration();
    _shownLanguage = Localization::CurrentLanguage();
    if (auto* text = title.Get()) text->SetText(Localization::Translate("settings_caption"));
    if (auto* text = closeCaption.Get()) text->SetText(Localization::Translate("button_close"));
    // The settings are kept either way; the player learns why nothing sounds.
    const bool noDevice = !services->HasSoundDevice();
    if (auto* note = soundNote.Get()) {
        note->SetText(noDevice ? Localization::Translate("settings_no_sound_device") : std::string());
        note->Owner().SetActive(noDevice);
    }
    for (auto& row : rows) {
        if (auto* text = row.caption.Get()) {
            text->SetText(Localization::Translate(row.term));
            // Up, over the note, when the note shows.
            const bool noted = row.row == Row::sound && noDevice;
            // The alignment is set both ways, so the caption returns to the middle if a sound
            // device is found at a later refresh.
            text->SetAlignment(noted ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft);
        }
        auto* value = row.value.Get();
        if (!value) continue;
        // On/off rows end here; the code below serves the language row.
        if (auto toggle = ToggleOf(row.row)) {
            value->SetText(OnOff(services->Setting(*toggle)));
            continue;
        }
        auto language = ShownLanguage(*services);
        // The key is the prefix plus the language's name; without a known language the value is
        // left blank.
        value->SetText(language ? Localization::Translate("language_" + std::string(SystemLanguageName(*language)))
                                : std::string());
    }
}

void SettingsWindow::OnRowClick(Row row) {
    if (auto toggle = ToggleOf(row)) {
        // The present value is read from the services at the click, not from the text shown, so a
        // change made elsewhere is not undone by mistake.
        services->SetSetting(*toggle, !services->Setting(*toggle));
    } else if (const auto languages = services->Languages(); !languages.empty()) {
        // With English, German and French configured, German leads to French and French back to
        // English. A current language outside the list leaves the iterator at the end, which
        // selects English. An empty list never gets here.
        auto current = ShownLanguage(*services);
        auto at = current ? std::find(languages.begin(), languages.end(), *current) : languages.end();
        // The next configured language, round; from one not listed, the first.
        const SystemLanguage next =
            at == languages.end() || std::next(at) == languages.end() ? languages.front() : *std::next(at);
        // With a single configured language that is already shown, the next one is the same, and
        // nothing is applied.
        if (!current || next != *current) services->ApplyLanguage(next);
    }
    // Shows the new value right away instead of waiting for the next update.
    Refresh();
}

namespace ui {

namespace {

constexpr Color kBlocker = Color::FromRgba8(8, 6, 12, 180);

// A box given from the panel's top-left corner, anchored at its centre.
RectTransform& Centred(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
    const Vec2 size = kSettingsPanelSize;
    RectTransform& rt = CreateUIObject(name, parent);
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetSizeDelta({w, h});
    // Turns a top-left corner with y growing downwards into an offset of the box's centre from the
    // panel's centre with y growing upwards. The close button at 290, 880 with size 380 × 136 gets
    // x = 290 + 190 - 480 = 0 and y = 540 - (880 + 68) = -408.
    rt.SetAnchoredPosition({x + w / 2 - size.x / 2, size.y / 2 - (y + h / 2)});
    return rt;
}

using engine::ui::Picture;

// The name becomes the object's name and the prefix for its caption and note; the term is the
// localization key that Refresh translates.
struct RowSpec {
    SettingsWindow::Row row;
    const char* name;
    const char* term;
};

// The order here is the order on the panel, and the first entry's button receives the first
// selection.
constexpr RowSpec kRows[] = {
    {SettingsWindow::Row::sound, "settings/sound", "settings_sound"},
    {SettingsWindow::Row::music, "settings/music", "settings_music"},
    {SettingsWindow::Row::language, "settings/language", "settings_language"},
    {SettingsWindow::Row::speech, "settings/speech", "settings_speech"},
    {SettingsWindow::Row::fullscreen, "settings/fullscreen", "settings_fullscreen"},
};

// The five rows start at 200, 330, 460, 590 and 720. The last ends at 820, which leaves 60 units
// above the close button at 880; a sixth row would start at 850 and run into it.
constexpr float kFirstRowY = 200;
constexpr float kRowStep = 130;
constexpr float kRowHeight = 100;

}  // namespace

Template SettingsWindowTemplate(WindowServices& services) {
    // The services are captured by reference, so they must outlive both the template and the
    // windows made from it.
    return [&services](SceneObject* parent) -> SceneObject& {
        SceneObject* rootObject = nullptr;
        if (parent) {
            rootObject = &Stretch("SettingsWindow", parent).Owner();
        } else {
            rootObject = &CreateObject("SettingsWindow");
            MakeScreenCanvas(*rootObject, kSettingsWindowSortingOrder);
        }
        SceneObject& root = *rootObject;
        Close& close = AddWindowBehaviours(root, services);
        // Takes every click outside the panel.
        Panel(Stretch("ClickBlocker", &root).Owner(), kBlocker);

        RectTransform& panel = CreateUIObject("Panel", &root);
        panel.SetSizeDelta(kSettingsPanelSize);
        Picture(Stretch("Frame", &panel.Owner()).Owner(), InterfaceArt::SettingsFrame, true);
        SceneObject* p = &panel.Owner();
        Text& title =
            Label(Centred("SettingsCaption", p, 130, 52, 700, 110).Owner(), "", 58, TextAnchor::MiddleCenter, kGold);
        // The gear beside the caption.
        Picture(Centred("SettingsIcon", p, 100, 68, 78, 78).Owner(), InterfaceArt::Gear, false);

        auto& window = root.AddComponent<SettingsWindow>();
        // Must be set before the Refresh at the end, which uses the pointer without a check.
        window.services = &services;
        window.panel = Ref<RectTransform>(&panel);
        window.title = Ref<Text>(&title);
        Ref<SettingsWindow> self(&window);
        Button* first = nullptr;
        float y = kFirstRowY;
        for (const RowSpec& spec : kRows) {
            Text& caption = Label(Centred(std::string(spec.name) + "/caption", p, 70, y, 470, kRowHeight).Owner(), "",
                                  44, TextAnchor::MiddleLeft, kBone);
            RectTransform& rect = Centred(spec.name, p, 560, y, 330, kRowHeight);
            Image& face = Picture(rect.Owner(), InterfaceArt::ToggleButton, true);
            Button& button = rect.Owner().AddComponent<Button>();
            button.SetTargetGraphic(&face);
            Text& value =
                Label(Stretch("Value", &rect.Owner(), {20, 20, 4, 8}).Owner(), "", 40, TextAnchor::MiddleCenter, kBone);
            // The handler holds a Ref and looks the window up at each click, doing nothing if it
            // is gone. The row is copied, so the handler does not depend on the loop variable.
            button.onClick.Add([self, row = spec.row] {
                if (SettingsWindow* w = self.Get()) w->OnRowClick(row);
            });
            window.rows.push_back({spec.row, spec.term, Ref<Text>(&caption), Ref<Text>(&value)});
            if (spec.row == SettingsWindow::Row::sound) {
                // The note takes the lower part of the caption's box: for the sound row at 200 it
                // runs from 256 to 300, where the row ends. This is why Refresh moves the caption
                // up while the note shows.
                Text& note = Label(Centred(std::string(spec.name) + "/note", p, 70, y + 56, 470, 44).Owner(), "", 32,
                                   TextAnchor::MiddleLeft, kError);
                window.soundNote = Ref<Text>(&note);
            }
            if (!first) first = &button;
            y += kRowStep;
        }

        RectTransform& closeRect = Centred("SettingsCloseButton", p, 290, 880, 380, 136);
        Image& closeFace = Picture(closeRect.Owner(), InterfaceArt::ClaimButton, true);
        Button& closeButton = closeRect.Owner().AddComponent<Button>();
        closeButton.SetTargetGraphic(&closeFace);
        Text& closeCaption = Label(Stretch("Caption", &closeRect.Owner(), {24, 24, 6, 18}).Owner(), "", 50,
                                   TextAnchor::MiddleCenter, kButtonInk);
        window.closeCaption = Ref<Text>(&closeCaption);
        closeButton.onClick.Add([ref = Ref<Close>(&close)] {
            if (Close* c = ref.Get()) c->OnCloseClick();
        });
        // The root must already carry its NavigationGroup at this point, as the result is used
        // directly.
        if (first) root.GetComponent<NavigationGroup>()->SetFirstSelected(first);
        // The texts are there from the first frame, before OnStart.
        window.Refresh();
        return root;
    };
}

}  // namespace ui
}  // namespace velmora
