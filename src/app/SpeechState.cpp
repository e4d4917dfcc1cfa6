/*
 * Decides whether a text is read aloud, hands it to the current speech output and remembers that
 * something was said. The on/off question is asked anew for each text, so a changed setting takes
 * effect at the next Say.
 */
#include "app/SpeechState.h"

#include "engine/Localization.h"
#include "platform/LaunchOptions.h"
#include "platform/Speech.h"

namespace velmora {

std::function<bool()> SpeechState::_enabled;
bool SpeechState::_spoken = false;

void SpeechState::SetEnabled(std::function<bool()> enabled) {
    _enabled = std::move(enabled);
}

bool SpeechState::IsEnabled() {
    if (auto forced = LaunchOptions::Current().speech) return *forced;
    return !_enabled || _enabled();
}

void SpeechState::Say(const std::string& text) {
    if (text.empty() || !IsEnabled()) return;
    CurrentSpeechOutput().Speak(text, engine::Localization::CurrentLanguage());
    _spoken = true;
}

void SpeechState::Stop() {
    if (!_spoken) return;
    _spoken = false;
    CurrentSpeechOutput().Stop();
}

void SpeechState::Reset() {
    _enabled = nullptr;
    _spoken = false;
}

}  // namespace velmora
