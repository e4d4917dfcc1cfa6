#pragma once
// What the windows opened from the screens (shop, settings, exit dialog) need
// of the rest of the game: the store's catalogue, the player's boosters, the
// settings and the language, the sound device, leaving, sounds and analytics.
// Whoever opens a window hands its services to the window's template;
// start-up keeps one live set (LiveWindowServices) for the run, tests pass
// their own, so a window builds over fakes without the real services.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/AudioState.h"
#include "content/Enums.h"
#include "engine/Application.h"
#include "platform/standins/StoreCatalog.h"

namespace velmora {

class AnalyticsState;

class WindowServices {
public:
    enum class Toggle { soundEffects, music, speech, fullScreen };

    virtual ~WindowServices() = default;

    // The store's products and what each holds, in its order; the shop's
    // purchases are asked of the store for products of this catalogue.
    virtual const StoreCatalog& Store() = 0;
    // The player's boosters.
    virtual int BoosterCount(BoosterType type) = 0;
    virtual void AddBooster(BoosterType type, int count) = 0;

    // The settings: a toggle's value, writing one (applied at once), and a
    // number that changes whenever any of them does.
    virtual bool Setting(Toggle toggle) = 0;
    virtual void SetSetting(Toggle toggle, bool on) = 0;
    virtual std::uint64_t SettingsGeneration() = 0;
    // The languages the player can pick, in order; none when the choice is not installed.
    virtual std::vector<engine::SystemLanguage> Languages() = 0;
    virtual void ApplyLanguage(engine::SystemLanguage language) = 0;
    // The language stored in the progress.
    virtual std::optional<engine::SystemLanguage> StoredLanguage() = 0;
    virtual bool HasSoundDevice() = 0;

    // Leaving: back to the castle with the scene fade, or out of the app.
    virtual void ReturnToCastle() = 0;
    virtual void Quit() = 0;

    virtual void PlaySound(SoundType sound) = 0;
    // Null when analytics are off.
    virtual AnalyticsState* Analytics() = 0;
};

// The game's live services (store catalogue, rules service, settings store,
// progress store, sound player, scene changer, the app).
class LiveWindowServices : public WindowServices {
public:
    // The languages the player can pick (the configured data sets, in order)
    // and how a picked one is applied, installed by the settings service;
    // unset, the language row shows the current language and does nothing.
    struct LanguageChoice {
        std::function<std::vector<engine::SystemLanguage>()> available;
        std::function<void(engine::SystemLanguage)> apply;
    };
    static LanguageChoice languageChoice;

    const StoreCatalog& Store() override;
    int BoosterCount(BoosterType type) override;
    void AddBooster(BoosterType type, int count) override;
    bool Setting(Toggle toggle) override;
    void SetSetting(Toggle toggle, bool on) override;
    std::uint64_t SettingsGeneration() override;
    std::vector<engine::SystemLanguage> Languages() override;
    void ApplyLanguage(engine::SystemLanguage language) override;
    std::optional<engine::SystemLanguage> StoredLanguage() override;
    bool HasSoundDevice() override;
    void ReturnToCastle() override;
    void Quit() override;
    void PlaySound(SoundType sound) override;
    AnalyticsState* Analytics() override;
};

}  // namespace velmora
