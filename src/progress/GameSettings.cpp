/*
 * Holds the player's settings in memory and mirrors them to a JSON file. A getter goes through
 * Loaded, which reads the file on first use; a setter goes through Change, which updates the
 * value, raises the generation number and writes the whole file. Members the code does not know
 * are carried from the read to the next write. A file that can't be read, or a damaged one that
 * can't be kept aside, switches writing off, and the settings then live only in memory.
 */
#include "progress/GameSettings.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace velmora {
namespace fs = std::filesystem;
namespace {

using Json = nlohmann::ordered_json;

// The initial values are the defaults, used for a missing file and for each member that is absent
// or wrong.
struct Values {
    bool soundEffects = true;
    bool music = true;
    bool speech = true;
    bool fullScreen = false;
    std::optional<WindowSize> window;
};

struct SettingsState {
    std::optional<std::string> path;
    bool loaded = false;
    // Cleared by Load when writing could destroy a file that was not read or not kept; changes
    // still work in memory.
    bool writable = true;
    Values values;
    Json unknown = Json::object();  // members of a newer game, written back untouched
    // Goes up with every load, change and reset, so a reader can compare numbers instead of
    // values.
    std::uint64_t generation = 0;
    std::uint64_t writes = 0;
    engine::SavedFile file{"Settings"};
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

// Both limits are allowed. The 64-bit parameter lets a JSON number be tested before it is
// narrowed: 4294967396 would turn into 100 as a 32-bit int and pass, but is refused here.
bool ValidSide(std::int64_t side) {
    return side >= GameSettings::MinWindowSide && side <= GameSettings::MaxWindowSide;
}

// Reads the members the game knows; a wrong one keeps its default and is named in problems.
Values ReadValues(const Json& root, Json& unknown, std::vector<std::string>& problems) {
    Values values;
    unknown = Json::object();
    for (const auto& [key, value] : root.items()) {
        // Points at the field to fill, so the four flags share one type check; null sends the key
        // on to the window and unknown branches.
        bool* flag = key == "soundEffects" ? &values.soundEffects
                     : key == "music"      ? &values.music
                     : key == "speech"     ? &values.speech
                     : key == "fullScreen" ? &values.fullScreen
                                           : nullptr;
        if (flag) {
            if (value.is_boolean())
                *flag = value.get<bool>();
            else
                problems.push_back("\"" + key + "\" is not true or false");
        } else if (key == "window") {
            // A value that is no object yields its end iterator for both sides, so the test below
            // fails before either is dereferenced.
            const auto width = value.is_object() ? value.find("width") : value.end();
            const auto height = value.is_object() ? value.find("height") : value.end();
            // Both sides must be present, whole numbers and in range. A width of 800 with a height
            // of 50 gives no window at all, and 800.0 is refused because it is stored as a
            // floating-point number.
            if (width != value.end() && height != value.end() && width->is_number_integer() &&
                height->is_number_integer() && ValidSide(width->get<std::int64_t>()) &&
                ValidSide(height->get<std::int64_t>())) {
                values.window = WindowSize{width->get<int>(), height->get<int>()};
            } else {
                problems.push_back("\"window\" is no width and height from 100 to 16384");
            }
        } else {
            // The keys of a parsed object differ: appended, not looked up among the ones before.
            unknown.get_ref<Json::object_t&>().emplace_back(key, value);
        }
    }
    return values;
}

// The known members come first in a fixed order, then the unknown ones; window is left out while
// no size is set.
std::string Text(const SettingsState& state) {
    Json root = Json::object();
    root["soundEffects"] = state.values.soundEffects;
    root["music"] = state.values.music;
    root["speech"] = state.values.speech;
    root["fullScreen"] = state.values.fullScreen;
    if (state.values.window) {
        // The list of name and value pairs becomes a JSON object, the form ReadValues expects.
        root["window"] = {{"width", state.values.window->width}, {"height", state.values.window->height}};
    }
    // None of them is a known member.
    auto& members = root.get_ref<Json::object_t&>();
    for (const auto& [key, value] : state.unknown.items()) members.emplace_back(key, value);
    // The replace handler puts a substitution character in place of invalid UTF-8, where the
    // default handler would throw in the middle of a save.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

void Write() {
    auto& state = State();
    if (!state.writable) return;
    std::error_code ec;
    // The error code is not examined; the file write below decides whether the save succeeded.
    fs::create_directories(fs::path(GameSettings::Path()).parent_path(), ec);
    // A failed write leaves the settings pending: the next change or retry writes them.
    if (state.file.Write(GameSettings::Path(), Text(state))) ++state.writes;
}

SettingsState& Loaded() {
    auto& state = State();
    // Load sets the loaded flag first and works on State() directly, so this does not recurse.
    if (!state.loaded) GameSettings::Load();
    return state;
}

template <class T>
void Change(T Values::*member, T value) {
    auto& state = Loaded();
    // Setting the present value neither raises the generation nor writes. With music on,
    // SetMusic(false) does both once, and a second SetMusic(false) does nothing.
    if (state.values.*member == value) return;
    state.values.*member = value;
    ++state.generation;
    Write();
}

}  // namespace

const std::string& GameSettings::Path() {
    auto& state = State();
    if (!state.path) state.path = (engine::Application::persistentDataPath() / FileName).string();
    return *state.path;
}

// Starts from defaults and drops a pending write, so calling it again discards changes that never
// reached the file.
void GameSettings::Load() {
    auto& state = State();
    state.loaded = true;
    state.writable = true;
    state.file.Forget();
    state.values = Values{};
    state.unknown = Json::object();
    ++state.generation;
    const fs::path file = Path();
    std::error_code error;
    auto text = engine::ReadFile(file, error);
    if (error) {
        // Not damage: the file stays as it is and this run leaves it alone.
        state.writable = false;
        engine::Log::Warning("Settings are not saved this run: " + file.string() + " can't be read (" +
                             error.message() + "); using the defaults");
        return;
    }
    // No file is the normal first run: the defaults stay, and nothing is written until a setting
    // changes.
    if (!text) return;
    std::vector<std::string> problems;
    try {
        const Json root = engine::ParseJson<Json>(*text);
        // Thrown into the handler below, so valid JSON of the wrong shape is treated like
        // unparsable text.
        if (!root.is_object()) throw std::runtime_error("not a JSON object");
        // Assigned only when the whole read succeeds; after an exception the defaults set above
        // remain.
        state.values = ReadValues(root, state.unknown, problems);
    } catch (const std::exception& damage) {
        auto aside = engine::KeepAside(file);
        engine::Log::Error("The settings file is damaged (" + std::string(damage.what()) + "); " +
                           (aside ? "kept it as " + aside->string() : std::string("it could not be kept aside")) +
                           " and using the defaults");
        if (!aside) state.writable = false;  // never overwrite what could not be kept
        return;
    }
    if (problems.empty()) return;
    std::string joined;
    for (const auto& problem : problems) joined += (joined.empty() ? "" : "; ") + problem;
    // The original must be out of the way before Write puts the repaired file at its name. For
    // music false and speech 1, the new file has music false and speech true.
    auto aside = engine::KeepAside(file);
    if (!aside) {
        state.writable = false;
        engine::Log::Error("The settings file " + file.string() + " is partly damaged (" + joined +
                           "); those settings use their defaults, and it could not be kept aside");
        return;
    }
    engine::Log::Error("The settings file is partly damaged (" + joined +
                       "); those settings use their defaults, the original is kept as " + aside->string());
    Write();
}

bool GameSettings::SoundEffects() {
    return Loaded().values.soundEffects;
}
void GameSettings::SetSoundEffects(bool on) {
    Change(&Values::soundEffects, on);
}
bool GameSettings::Music() {
    return Loaded().values.music;
}
void GameSettings::SetMusic(bool on) {
    Change(&Values::music, on);
}
bool GameSettings::Speech() {
    return Loaded().values.speech;
}
void GameSettings::SetSpeech(bool on) {
    Change(&Values::speech, on);
}
bool GameSettings::FullScreen() {
    return Loaded().values.fullScreen;
}
void GameSettings::SetFullScreen(bool on) {
    Change(&Values::fullScreen, on);
}

std::optional<WindowSize> GameSettings::Window() {
    return Loaded().values.window;
}

void GameSettings::SetWindow(WindowSize size) {
    // A size out of range is ignored and the previous one stays. Storing it would make the next
    // load report the window as damaged.
    if (!ValidSide(size.width) || !ValidSide(size.height)) return;
    // Wrapped explicitly because T is deduced from both arguments and must come out as the
    // optional type.
    Change(&Values::window, std::optional<WindowSize>(size));
}

std::uint64_t GameSettings::Generation() {
    // Does not trigger the load, so the number can rise at the first getter call without any
    // setting being changed.
    return State().generation;
}
std::uint64_t GameSettings::WriteCount() {
    return State().writes;
}
bool GameSettings::IsWritable() {
    // Loads first, since only reading the file decides the flag.
    return Loaded().writable;
}
bool GameSettings::IsSavePending() {
    const auto& state = State();
    return state.writable && state.file.IsPending();
}
void GameSettings::Save() {
    // Before a load the state holds only defaults, and writing them would wipe the settings in the
    // file.
    if (State().loaded) Write();
}

void GameSettings::Reset() {
    auto& state = State();
    state.path.reset();
    state.loaded = false;
    state.writable = true;
    state.values = Values{};
    state.unknown = Json::object();
    state.writes = 0;
    state.file.Forget();
    // Raised rather than zeroed, unlike the write count, so a number remembered from before the
    // reset no longer matches.
    ++state.generation;
}

}  // namespace velmora
