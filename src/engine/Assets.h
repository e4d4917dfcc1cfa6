#pragma once
// Assets by engine-style path: no extension, "/" separators, names may hold
// spaces ("UI/Direct Access/boost_Oracle"). Paths resolve under one asset root;
// a path that is absolute, steps out with "..", or leads out through a symbolic
// link is refused (none, and a log line).

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Files.h"

namespace engine {

// A text file loaded whole (CSV tables, configuration).
struct TextAsset {
    std::string name;  // the engine path it was loaded by
    std::string text;
};

// An image found on disk; decoding and drawing belong to the renderer.
struct Sprite {
    std::string name;            // the engine path it was loaded by
    std::filesystem::path file;  // the resolved file
    bool isVector = false;       // SVG, rasterised at the size drawn
};

// A sound file found on disk; the audio backend decodes it.
struct AudioClip {
    std::string name;
    std::filesystem::path file;
};

class Assets {
public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // Finds the assets folder: $VELMORA_ASSETS, ../share/velmora from the
    // executable's folder (an installed game; the build's sounds are installed
    // into it), "assets" next to the executable, or above it (a build tree
    // inside the source tree).
    static std::filesystem::path FindDefaultRoot(const std::filesystem::path& executable);

    // Further folders searched after the root, in the order added: assets made
    // at build time (sounds) live in the build tree, not under assets/.
    static void AddSearchRoot(const std::filesystem::path& root);
    static void ClearSearchRoots();
    // The build tree's generated assets: $VELMORA_GENERATED_ASSETS, or a
    // "generated-assets" folder next to the executable or above it.
    static std::optional<std::filesystem::path> FindGeneratedRoot(const std::filesystem::path& executable);

    // The file for an engine path with one of the extensions (tried in order; an
    // empty extension means the path as it stands). None when refused or missing.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        std::span<const std::string_view> extensions);
    static bool IsSafePath(std::string_view path);
    // The file a relative path names under root, or none when it is refused: not a
    // safe path, or its real location (links followed) is not inside root's real
    // location. The file need not exist. Every asset lookup, and the content
    // checker, judges paths by this alone.
    static std::optional<std::filesystem::path> Confine(const std::filesystem::path& root, std::string_view path);

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path);

    static void ClearCache();
};

template <>
std::shared_ptr<TextAsset> Assets::Load<TextAsset>(std::string_view path);
template <>
std::shared_ptr<Sprite> Assets::Load<Sprite>(std::string_view path);
template <>
std::shared_ptr<AudioClip> Assets::Load<AudioClip>(std::string_view path);

}  // namespace engine
