/*
 * Turns asset names without a fixed extension into files under the main root or the added search
 * roots, and loads them. Each Load goes through Resolve, which checks the name, tries roots and
 * extensions in order, and has Confine check where the found file really lies. Texts are read and
 * cached by the name asked for; sprites and audio clips only carry the path of their file.
 * Changing the roots empties the cache, since the same name may then mean another file.
 */
#include "engine/Assets.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct AssetState {
    fs::path root = "assets";
    std::vector<fs::path> searchRoots;
    // Keyed by the name as asked for, so "a" and "a.csv" are separate entries even for one file.
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, std::shared_ptr<TextAsset>, std::less<>> texts;
    std::mutex mutex;
};

// Process-wide: one asset root per process, and the texts read from it are the same for every engine.
AssetState& State() {
    static AssetState state;
    return state;
}

// Tried in this order. The empty one comes last and lets a name that already has its extension
// match as it stands; sprites and audio have none, so their names must leave it out.
constexpr std::array<std::string_view, 4> kTextExtensions{".csv", ".json", ".txt", ""};
constexpr std::array<std::string_view, 2> kSpriteExtensions{".svg", ".png"};
constexpr std::array<std::string_view, 3> kAudioExtensions{".wav", ".ogg", ".mp3"};

}  // namespace

void Assets::SetRoot(const fs::path& root) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.root = root;
    // Only the cache's hold is dropped: texts that callers still hold stay alive.
    state.texts.clear();
}

const fs::path& Assets::Root() {
    return State().root;
}

fs::path Assets::FindDefaultRoot(const fs::path& executable) {
    // Taken as given, without checking that the folder exists, so a set variable overrides all the
    // searching below.
    if (const char* env = std::getenv("VELMORA_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(executable, ec).parent_path();
    // Installed: <prefix>/bin/velmora with <prefix>/share/velmora.
    if (fs::path installed = dir.parent_path() / "share" / "velmora"; fs::is_directory(installed / "config", ec)) {
        return installed;
    }
    // Looks in the executable's folder and up to four above it: for /work/build/bin/velmora it
    // tries /work/build/bin, /work/build, /work and then /.
    for (int i = 0; i < 5 && !dir.empty(); ++i) {
        if (fs::is_directory(dir / "assets" / "config", ec)) return dir / "assets";
        // The filesystem root is its own parent, so climbing further would repeat it.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return "assets";
}

void Assets::AddSearchRoot(const fs::path& root) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Roots are searched in the order they were added, after the main one.
    state.searchRoots.push_back(root);
    state.texts.clear();
}

void Assets::ClearSearchRoots() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.searchRoots.clear();
    state.texts.clear();
}

// Climbs like FindDefaultRoot but one folder less, and gives none instead of a fallback when
// nothing is found.
std::optional<fs::path> Assets::FindGeneratedRoot(const fs::path& executable) {
    if (const char* env = std::getenv("VELMORA_GENERATED_ASSETS"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(executable, ec).parent_path();
    for (int i = 0; i < 4 && !dir.empty(); ++i) {
        if (fs::is_directory(dir / "generated-assets", ec)) return dir / "generated-assets";
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

// Judges the text alone and never touches the disk; links are left to Confine. A name that merely
// contains dots, such as "a..b", is accepted.
bool Assets::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    // Refuse any ".." component: "a/../b", "../x", "x/..".
    std::size_t start = 0;
    // For "x/.." the parts are "x" and then "..", which is refused. After the last part start is
    // one past the size, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Resolves links in both the root and the file, then requires the file's real path to begin with
// the real root.
std::optional<fs::path> Assets::Confine(const fs::path& root, std::string_view path) {
    if (!IsSafePath(path)) return std::nullopt;
    const fs::path file = root / fs::path(std::string(path));
    std::error_code ec;
    fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return std::nullopt;
    // A trailing slash leaves an empty last component that would match nothing in the file's path.
    // The second test keeps "/" itself from being shortened.
    if (!realRoot.has_filename() && realRoot.has_relative_path()) realRoot = realRoot.parent_path();  // "root/"
    // Compared component by component, not as text, so /data/assets2 doesn't pass as being inside
    // /data/assets.
    auto [rootPart, filePart] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    if (rootPart != realRoot.end()) return std::nullopt;
    // The joined path is returned, not the resolved one, so the extension stays the one that was
    // searched for even when the file is a link.
    return file;
}

// All extensions are tried in one root before the next root, so a .txt in the main root wins over
// a .csv in an added one. A plain miss gives none without logging; a refusal is logged.
std::optional<fs::path> Assets::Resolve(std::string_view path, std::span<const std::string_view> extensions) {
    if (!IsSafePath(path)) {
        Log::Error("Refused asset path outside the asset root: " + std::string(path));
        return std::nullopt;
    }
    std::vector<fs::path> roots{Root()};
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        // Copied so that the lock isn't held while the disk is searched.
        roots.insert(roots.end(), state.searchRoots.begin(), state.searchRoots.end());
    }
    std::error_code ec;
    for (auto& root : roots) {
        for (auto ext : extensions) {
            const std::string name = std::string(path) + std::string(ext);
            if (!fs::is_regular_file(root / name, ec)) continue;
            // Only a found file is followed to its real place: misses stay cheap.
            auto file = Confine(root, name);
            if (!file) {
                Log::Error("Refused asset path outside the asset root: " + name + " (a link leads out)");
                // A link leading out ends the search; later extensions and roots aren't tried in
                // its place.
                return std::nullopt;
            }
            return file;
        }
    }
    return std::nullopt;
}

template <>
std::shared_ptr<TextAsset> Assets::Load<TextAsset>(std::string_view path) {
    auto& state = State();
    {
        // The lock must be released before Resolve, which takes the same non-recursive mutex. Two
        // threads may therefore both miss and read the file.
        std::lock_guard lock(state.mutex);
        if (auto it = state.texts.find(path); it != state.texts.end()) return it->second;
    }
    auto file = Resolve(path, kTextExtensions);
    if (!file) return nullptr;
    auto text = ReadFile(*file);
    if (!text) {
        Log::Error("Can't read asset file " + file->string());
        return nullptr;
    }
    auto asset = std::make_shared<TextAsset>(TextAsset{std::string(path), std::move(*text)});
    std::lock_guard lock(state.mutex);
    // emplace keeps an entry that another thread added meanwhile; this caller still gets its own
    // copy. Failures are not cached, so a file that appears later is found.
    state.texts.emplace(std::string(path), asset);
    return asset;
}

// Finds the file but doesn't read it, and makes a new Sprite on each call. With both formats
// present the .svg is taken, and the last field tells which it was.
template <>
std::shared_ptr<Sprite> Assets::Load<Sprite>(std::string_view path) {
    auto file = Resolve(path, kSpriteExtensions);
    if (!file) return nullptr;
    return std::make_shared<Sprite>(Sprite{std::string(path), *file, file->extension() == ".svg"});
}

// Like sprites, clips are neither read nor cached here; .wav is preferred over .ogg, and .ogg over
// .mp3.
template <>
std::shared_ptr<AudioClip> Assets::Load<AudioClip>(std::string_view path) {
    auto file = Resolve(path, kAudioExtensions);
    if (!file) return nullptr;
    return std::make_shared<AudioClip>(AudioClip{std::string(path), *file});
}

// The next text Load reads from disk again, which picks up edited files; the roots stay as they
// are.
void Assets::ClearCache() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.texts.clear();
}

}  // namespace engine
