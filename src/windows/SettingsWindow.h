#pragma once
// The settings window, opened from the castle's gear button and from the exit
// dialog: sound effects, music, language, speech and full screen, each a button
// that shows its value and changes it at once. Everything goes through the
// window's services: the toggles write the settings (the live settings service
// applies them to the sound, the music and the window); a picked language is
// applied by them (live: written to the progress, through the choice the
// start-up installs).
//
//   SettingsWindowTemplate(services)
//                             the window: a panel of 960 × 1080 reference units
//                             scaled into the screen, rows "settings/sound",
//                             "settings/music", "settings/language",
//                             "settings/speech", "settings/fullscreen" and a
//                             "SettingsCloseButton"; Close, fade-in and keyboard
//                             focus as every window. Under a parent it fills it;
//                             without one it brings its own screen canvas.
//                             Without a sound device the sound row says so
//                             under its caption ("settings/sound/note"); the
//                             toggles still keep their settings.

#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "windows/WindowServices.h"

namespace velmora {

class SettingsWindow : public engine::Component {
public:
    enum class Row { sound, music, language, speech, fullscreen };
    struct RowTexts {
        Row row = Row::sound;
        std::string term;  // the row's caption
        engine::Ref<engine::Text> caption;
        engine::Ref<engine::Text> value;
    };

    engine::Ref<engine::RectTransform> panel;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> closeCaption;
    engine::Ref<engine::Text> soundNote;  // under the sound row's caption: no sound device
    std::vector<RowTexts> rows;
    WindowServices* services = nullptr;

    // A row's button: flips its setting (the language goes to the next one).
    void OnRowClick(Row row);
    // Writes every text again, in the current language, with the current values.
    void Refresh();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    std::uint64_t _shownGeneration = 0;
    std::string _shownLanguage;
};

namespace ui {

inline constexpr engine::Vec2 kSettingsPanelSize{960, 1080};
inline constexpr int kSettingsWindowSortingOrder = 95;

engine::Template SettingsWindowTemplate(WindowServices& services);

}  // namespace ui
}  // namespace velmora
