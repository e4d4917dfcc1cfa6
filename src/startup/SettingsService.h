#pragma once
// Carries the player's settings out for the whole run: sound effects and music
// follow GameSettings at once, the window goes full screen or back, F11 flips
// full screen (the setting follows), and a size the player gives the window is
// remembered once it has held for half a second of frames (or at the end of
// the run). It also applies a language picked in the settings window as the
// start-up applies one: stored in the progress, the data set's texts put on the
// catalog, the reminders planned again, and the open scene's texts that came
// from the interface terms or the catalog switched over.
//
// A service of the preloader scene: the first instance is kept across scenes,
// a later copy destroys its own object.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/PlatformWindow.h"

namespace velmora {

class LocalizationSettings;

class SettingsService : public engine::Component {
public:
    // Frames a new window size must hold before it is written.
    static constexpr int SizeSettleFrames = 30;

    static SettingsService* Instance();

    // The configured data sets' languages, in order, each once.
    std::vector<engine::SystemLanguage> Languages() const;
    // Stores the language in the progress and applies it now.
    void ApplyLanguage(engine::SystemLanguage language);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Apply();
    void StorePendingSize();

    static engine::Ref<SettingsService> _instance;
    engine::Ref<LocalizationSettings> _localization;
    std::uint64_t _appliedGeneration = 0;
    std::uint64_t _sizeGeneration = 0;
    std::optional<engine::WindowedSize> _pendingSize;
    int _pendingFrames = 0;
    bool _isCopy = false;
};

}  // namespace velmora
