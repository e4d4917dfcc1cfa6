#pragma once
// The player's settings: sound effects, music, speech, full screen and the
// window's size, kept in settings.json in the persistent data folder apart from
// the progress (whose file keeps its format). The language stays in the
// progress, where the start-up reads it; the settings window writes it there.
//
// Read on first use (or Load). A file that is no settings object is kept aside
// as "settings.json.corrupt-<UTC time>" and the defaults are used; one with a
// member of the wrong type keeps the members that read, is copied aside the
// same way and the repaired settings are written. A file that is there but
// can't be read (no permission, a folder, a disk error) is no damage: it is
// left as it is, the defaults are used and this run writes nothing there.
// Members the game does not know are kept when the file is written again.
//
// Every change is written at once, atomically; a failed write keeps the change
// in memory and leaves the file pending (IsSavePending) until the next change
// or a retry (Save) writes it, logged once when it fails and once when it lands. Generation moves on with every change,
// so the layers above (sound, music, the window, speech) can notice one. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

class GameSettings {
public:
    static constexpr std::string_view FileName = "settings.json";
    // A stored window side outside these bounds is ignored (--window's bounds).
    static constexpr int MinWindowSide = 100;
    static constexpr int MaxWindowSide = 16384;

    // The persistent data folder followed by "/settings.json", fixed at first use.
    static const std::string& Path();
    // Reads the file (again); the getters call it on first use.
    static void Load();

    static bool SoundEffects();
    static void SetSoundEffects(bool on);
    static bool Music();
    static void SetMusic(bool on);
    static bool Speech();
    static void SetSpeech(bool on);
    static bool FullScreen();
    static void SetFullScreen(bool on);
    // The window's size when it is not full screen, in the units --window takes;
    // none until a window has been resized.
    static std::optional<WindowSize> Window();
    // Ignored outside MinWindowSide..MaxWindowSide.
    static void SetWindow(WindowSize size);

    // Moves on with every change (and every Load).
    static std::uint64_t Generation();
    // How many times the file was written since the start (or Reset).
    static std::uint64_t WriteCount();
    // Whether this run may write the file (false after a file that couldn't be read).
    static bool IsWritable();
    // The last write failed and the settings in memory are not on the disk yet.
    static bool IsSavePending();
    // Writes the settings as they are now (after a Load; nothing when not writable).
    static void Save();

    // Forgets the path and the settings: the next use reads afresh (tests).
    static void Reset();
};

}  // namespace velmora
