#pragma once
// What the game reads aloud goes through here: texts are said in the
// interface's current language by the speech output in use (platform/Speech.h),
// while speech is on. Whether it is on: --speech on|off when given, otherwise
// the player's setting (the function SetEnabled gives), otherwise on.
// Main thread only.

#include <functional>
#include <string>

namespace velmora {

class SpeechState {
public:
    // The player's setting; unset (or null), speech is on.
    static void SetEnabled(std::function<bool()> enabled);
    static bool IsEnabled();

    // Says the text in the current interface language, cutting what was being
    // said. Nothing while speech is off or for an empty text.
    static void Say(const std::string& text);
    // Cuts what is being said. Once speech is off this is the only call that
    // still reaches the output, and only when something was said.
    static void Stop();

    // Tests: back to no setting and nothing said.
    static void Reset();

private:
    static std::function<bool()> _enabled;
    static bool _spoken;  // something was said since the last stop
};

}  // namespace velmora
