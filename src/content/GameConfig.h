#pragma once
// The game's settings file, assets/config/game.json: one object whose members
// are grouped by the component that reads them ("GameManager", "Advertising" …).
// Loaded through Assets on first use and kept; a file that is not valid JSON is
// a ContentError naming the file. A missing file counts as empty (logged).

#include <string>
#include <string_view>
#include <type_traits>

#include "content/ContentError.h"
#include "engine/Json.h"

namespace velmora {

class GameConfig {
public:
    static constexpr std::string_view AssetPath = "config/game";
    static constexpr std::string_view FileName = "config/game.json";

    // The whole file (an object).
    static const nlohmann::ordered_json& Root();
    // One component's settings; an empty object when the file has none.
    static const nlohmann::ordered_json& Section(std::string_view name);
    // One setting converted to T; the fallback when absent, a ContentError naming
    // the file, section and key when it has another type.
    template <class T>
    static T Value(std::string_view section, std::string_view key, T fallback);
    template <class T>
    static T Value(const nlohmann::ordered_json& section, std::string_view sectionName, std::string_view key,
                   T fallback);

    // Uses this text instead of the file (tests, tools); the name goes into errors.
    static void LoadText(std::string_view text, std::string_view fileName = FileName);
    // Forgets what was loaded: the next use reads the file again (after the asset root changed).
    static void Reset();

private:
    [[noreturn]] static void ThrowTypeError(std::string_view section, std::string_view key, const char* detail);
};

template <class T>
T GameConfig::Value(const nlohmann::ordered_json& section, std::string_view sectionName, std::string_view key,
                    T fallback) {
    if (!section.is_object()) return fallback;
    auto it = section.find(key);
    if (it == section.end()) return fallback;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        // A number the type can't hold is an error, not a wrapped or undefined value.
        if (!engine::FitsInteger<T>(*it)) ThrowTypeError(sectionName, key, "the number is out of range");
    }
    try {
        return it->template get<T>();
    } catch (const nlohmann::json::exception& error) {
        ThrowTypeError(sectionName, key, error.what());
    }
}

template <class T>
T GameConfig::Value(std::string_view section, std::string_view key, T fallback) {
    return Value<T>(Section(section), section, key, std::move(fallback));
}

}  // namespace velmora
