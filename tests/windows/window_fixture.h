/*
 * Builds the scene a window test plays in: on top of the HUD scene, the constructor adds an audio
 * object with one clip per sound type and loads the English terms. A test then acts through the
 * inherited engine and BackKey, and reads what was played from the recording backend through
 * Sounds and SoundCount.
 */
#pragma once
// The HUD fixture plus the game's sound player over a recording audio backend
// (each effect's clip is named after it) and the window terms in English.

#include <memory>
#include <string>
#include <vector>

#include "app/AudioState.h"
#include "engine/Audio.h"
#include "hud_fixture.h"
#include "windows/WindowServices.h"

namespace velmora::testing {

class WindowTest : public HudTest {
protected:
    // The windows over the live services; static, as the engine outlives the fixture's own members.
    static inline LiveWindowServices live;

    WindowTest() {
        auto& object = engine.CreateObject("Audio");
        auto& source = object.AddComponent<engine::AudioSource>();
        auto& state = object.AddComponent<AudioState>();
        state.soundsSource = &source;
        // Counts up to Construction inclusive, so it relies on the enumerators running from 0
        // without gaps; a type placed after Construction would get no clip here.
        for (int i = 0; i <= static_cast<int>(AudioState::SoundType::Construction); ++i) {
            auto type = static_cast<AudioState::SoundType>(i);
            std::string name(SoundTypeName(type));
            state.sounds.push_back({type, std::make_shared<engine::AudioClip>(engine::AudioClip{name, name})});
        }
        engine::Localization::SetTerms({
            {"exit_game_caption", {{"English", "Leave the realm?"}}},
            {"exit_game_body", {{"English", "Your minions will wait. Grudgingly."}}},
            {"exit_mission_caption", {{"English", "Abandon the mission?"}}},
            {"exit_mission_body", {{"English", "Return to the castle?"}}},
            {"reward_caption", {{"English", "Your reward"}}},
            {"button_leave", {{"English", "Leave"}}},
            {"button_stay", {{"English", "Stay"}}},
            {"shop_caption", {{"English", "The Black Market"}}},
            {"shop_in_stock", {{"English", "In stock:"}}},
            {"shop_purchase_confirm", {{"English", "Buy {0} for {1}?"}}},
            {"shop_purchase_failed", {{"English", "The purchase did not go through."}}},
            {"booster_MagicStone", {{"English", "Magic stone"}}},
            {"booster_MoneyStone", {{"English", "Money stone"}}},
            {"booster_FearStone", {{"English", "Fear stone"}}},
            {"shop_bundle", {{"English", "Bundle"}}},
            {"shop_buy", {{"English", "Buy"}}},
            {"shop_purchase_cancel", {{"English", "Cancel"}}},
            {"button_ok", {{"English", "OK"}}},
        });
    }
    // The sound player's instance is static, so it is cleared here or the next test would find the
    // one from this scene.
    ~WindowTest() override { AudioState::_instance.Reset(); }

    std::vector<std::string> Sounds() const { return audio.OneShots(); }
    long SoundCount(const std::string& name) const {
        // Sounds returns a new vector on each call, so one copy is held: begin and end must come
        // from the same vector.
        auto sounds = Sounds();
        return std::count(sounds.begin(), sounds.end(), name);
    }
    void BackKey() {
        Frames(1, [] { engine::Input::FeedKeyDown(engine::Key::Escape); });
    }

    engine::RecordingAudioBackend audio;
    // Declared after audio because it takes a reference to it; members go in reverse order, so the
    // backend outlives this scope.
    engine::ScopedAudioBackend scopedAudio{audio};
};

}  // namespace velmora::testing
