/*
 * Keeps one parsed settings object for the whole process and answers lookups from it. Root fills
 * the shared optional on first use, from the asset or with an empty object; LoadText fills it from
 * given text instead, and Reset empties it so that the next Root call loads again. Section goes
 * through Root, so callers need no separate loading step.
 */
#include "content/GameConfig.h"

#include <optional>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace velmora {
namespace {

std::optional<nlohmann::ordered_json>& Loaded() {
    static std::optional<nlohmann::ordered_json> root;
    return root;
}

// The file the loaded settings came from, for error messages.
std::string& LoadedName() {
    static std::string name(GameConfig::FileName);
    return name;
}

nlohmann::ordered_json Parse(std::string_view text, std::string_view fileName) {
    nlohmann::ordered_json root;
    try {
        root = engine::ParseJson<nlohmann::ordered_json>(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw ContentError("Invalid JSON in " + std::string(fileName) + ": " + error.what());
    }
    if (!root.is_object()) throw ContentError("Invalid settings in " + std::string(fileName) + ": not a JSON object");
    return root;
}

}  // namespace

// Don't keep a reference from here or from Section across LoadText or Reset, which replace or
// destroy what it refers to.
const nlohmann::ordered_json& GameConfig::Root() {
    auto& root = Loaded();
    if (!root) {
        auto asset = engine::Assets::Load<engine::TextAsset>(AssetPath);
        // Set before parsing, so a name left by an earlier LoadText can't appear in later type
        // errors.
        LoadedName() = std::string(FileName);
        if (asset) {
            root = Parse(asset->text, FileName);
        } else {
            engine::Log::Warning("Settings file " + std::string(FileName) + " not found; using defaults");
            root = nlohmann::ordered_json::object();
        }
    }
    return *root;
}

const nlohmann::ordered_json& GameConfig::Section(std::string_view name) {
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    const auto& root = Root();
    auto it = root.find(name);
    return it == root.end() ? empty : *it;
}

void GameConfig::LoadText(std::string_view text, std::string_view fileName) {
    // Parse throws before the assignment, so bad text leaves the previous settings and name in
    // place.
    Loaded() = Parse(text, fileName);
    LoadedName() = std::string(fileName);
}

void GameConfig::Reset() {
    Loaded().reset();
}

void GameConfig::ThrowTypeError(std::string_view section, std::string_view key, const char* detail) {
    throw ContentError("Invalid setting " + std::string(section) + "." + std::string(key) + " in " + LoadedName() +
                       ": " + detail);
}

}  // namespace velmora
