/*
 * Covers the engine's smaller building blocks: random numbers, asset paths, locale parsing, the
 * ordered map, signals, frame hooks and the object tree with its transforms. Some tests change
 * state shared by the whole process, namely the asset root, the shared generator and the locale
 * variables, so they set what they need before checking. File tests build their own tree in a
 * TempDir and point the asset root at it.
 */
#include <array>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/OrderedMap.h"
#include "engine/Random.h"
#include "engine/Signal.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    RandomGenerator a(42), b(42), c(43);
    // One differing draw in a thousand is enough, as two seeds may well agree on single values.
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(0, 10);
        EXPECT_EQ(x, b.Range(0, 10));
        differs |= x != c.Range(0, 10);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10) << "max is exclusive";
        float f = a.Value();
        // All three generators must make the same number of draws. If only a drew here, b would
        // lag one value behind and the next comparison would fail.
        b.Value();
        c.Value();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 3), 5);

    std::set<int> seen;
    // With 200 draws over four values, missing one is practically impossible. The set also shows
    // that -2 can occur and 2 cannot.
    for (int i = 0; i < 200; ++i) seen.insert(a.Range(-2, 2));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));
}

TEST(Random, SharedGeneratorIsSeedable) {
    Random::InitState(7);
    std::array<int, 5> first{};
    for (auto& v : first) v = Random::Range(0, 1000);
    // Seeding again with the same number must replay the five values from the start.
    Random::InitState(7);
    for (int v : first) EXPECT_EQ(v, Random::Range(0, 1000));
}

TEST(Assets, RefusesPathsThatEscapeTheRoot) {
    testing_support::TempDir dir;
    dir.Write("assets/Content/Tables/cards.csv", "id\n1\n");
    dir.Write("secret.txt", "no");
    Assets::SetRoot(dir / "assets");
    EXPECT_NE(Assets::Load<TextAsset>("Content/Tables/cards"), nullptr);
    // Covers climbing out at once, climbing out after entering a folder, an absolute path, a bare
    // "..", backslashes as separators and the empty path.
    for (const char* path : {"../secret", "Content/../../secret", "/etc/passwd", "..", "a\\..\\b", ""}) {
        EXPECT_FALSE(Assets::IsSafePath(path)) << path;
        EXPECT_EQ(Assets::Load<TextAsset>(path), nullptr) << path;
    }
    EXPECT_TRUE(Assets::IsSafePath("UI/Direct Access/boost_Oracle"));
    // Two dots inside a name are no step upwards; only a whole ".." segment is.
    EXPECT_TRUE(Assets::IsSafePath("a..b/c"));
}

// Paths are judged by where they really lead: a symbolic link out of the root
// is refused like "..", one that stays inside is fine, and so is a root that is
// itself a link.
TEST(Assets, ConfinesPathsByWhereTheyReallyLead) {
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    dir.Write("assets/Content/Tables/cards.csv", "id\n1\n");
    dir.Write("outside/secret.csv", "no\n");
    const fs::path root = dir / "assets";
    // Two ways out of the root: a linked folder on the way to the file, and a linked file inside
    // an ordinary folder.
    fs::create_directory_symlink(dir / "outside", root / "Content/Out");
    fs::create_symlink(dir / "outside/secret.csv", root / "Content/Tables/leak.csv");
    // A relative link target is resolved from the folder holding the link, so this leads to
    // Content/Tables and stays inside.
    fs::create_directory_symlink("Tables", root / "Content/Alias");
    fs::create_directory_symlink(root, dir / "linked-assets");
    struct Case {
        std::string path;
        bool allowed;
    };
    // The absolute path to cards is refused although the file lies inside the root, so being
    // absolute is reason enough.
    const Case cases[] = {
        {"Content/Tables/cards", true},
        {"Content/Alias/cards", true},
        {"../outside/secret", false},
        {(dir / "outside/secret").string(), false},
        {(root / "Content/Tables/cards").string(), false},
        {"Content/Out/secret", false},
        {"Content/Tables/leak", false},
    };
    // Each case runs through the real root and through a link to it, and the verdict must not
    // change.
    for (const fs::path& assets : {root, dir / "linked-assets"}) {
        Assets::SetRoot(assets);
        for (const Case& c : cases) {
            EXPECT_EQ(Assets::Load<TextAsset>(c.path) != nullptr, c.allowed) << assets << " " << c.path;
            // Load finds the extension itself, while Confine is given the complete file name.
            EXPECT_EQ(Assets::Confine(assets, c.path + ".csv").has_value(), c.allowed) << assets << " " << c.path;
        }
    }
    // The result keeps the path as it was asked for, with Alias in it, and not the resolved
    // Tables.
    EXPECT_EQ(Assets::Confine(root, "Content/Alias/cards.csv"), root / "Content/Alias/cards.csv");
    EXPECT_TRUE(Assets::Confine(root, "Content/not yet written.csv")) << "a file need not exist";
}

TEST(Assets, SpritesResolveSvgOrPng) {
    testing_support::TempDir dir;
    dir.Write("Content/Characters/cat.svg", "<svg/>");
    // Three letters of text, not a real image, so loading a sprite must succeed without decoding
    // it.
    dir.Write("Content/Characters/dragon.png", "png");
    Assets::SetRoot(dir.path());
    auto cat = Assets::Load<Sprite>("Content/Characters/cat");
    ASSERT_NE(cat, nullptr);
    EXPECT_TRUE(cat->isVector);
    auto dragon = Assets::Load<Sprite>("Content/Characters/dragon");
    ASSERT_NE(dragon, nullptr);
    EXPECT_FALSE(dragon->isVector);
    EXPECT_EQ(Assets::Load<Sprite>("Content/Characters/nobody"), nullptr);
}

TEST(Language, LocaleToLanguage) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // The encoding after the dot and the modifier after "@" don't affect the language. For Chinese
    // the region decides between simplified and traditional, while "C" and "POSIX" name no
    // language.
    const Case cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"uk_UA.UTF-8", SystemLanguage::Ukrainian},
        {"be_BY", SystemLanguage::Belarusian},
        {"en_US.UTF-8", SystemLanguage::English},
        {"de_DE.UTF-8", SystemLanguage::German},
        {"pt_BR", SystemLanguage::Portuguese},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"nb_NO", SystemLanguage::Norwegian},
        {"C", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (auto& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Language, EnvironmentOrderAndNames) {
    // The final 1 overwrites a value already present in the environment, so the outcome doesn't
    // depend on the machine's locale.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "uk_UA.UTF-8", 1);
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(LanguageFromEnvironment(), SystemLanguage::Ukrainian) << "an empty LC_ALL is skipped";
    // Once filled, LC_ALL wins over the two others.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(LanguageFromEnvironment(), SystemLanguage::German);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(LanguageFromEnvironment(), SystemLanguage::Unknown);

    EXPECT_EQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_EQ(ParseSystemLanguage("Russian"), SystemLanguage::Russian);
    // Names are matched with exact case.
    EXPECT_EQ(ParseSystemLanguage("russian"), std::nullopt);
}

TEST(Application, DataFolderIsCreated) {
    testing_support::TempDir dir;
    // Neither "nested" nor "data" exists yet, so missing parents have to be created too.
    Application::SetPersistentDataPath(dir / "nested/data");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "nested/data"));
}

TEST(OrderedMap, KeepsFirstInsertionPlace) {
    OrderedMap<std::string, int> map;
    map.Set("b", 1);
    map.Set("a", 2);
    // Setting an existing key changes its value in place: "b" becomes 3 but stays ahead of "a".
    map.Set("b", 3);
    std::vector<std::pair<std::string, int>> items(map.begin(), map.end());
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"b", 3}, {"a", 2}}));
    EXPECT_TRUE(map.erase("b"));
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.TryGet("b"), nullptr);
}

TEST(Signal, InvokesInOrderAndSurvivesRemovalDuringInvoke) {
    Signal<int> signal;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference and reads it only during
    // Invoke, when the real id has been stored.
    Signal<int>::Id second = 0;
    signal.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        signal.Remove(second);
    });
    second = signal.Add([&](int) { calls.push_back("second"); });
    signal.Add([&](int) { calls.push_back("third"); });
    // The first handler removes the second while the call is under way, so the second must be
    // skipped and the third still reached.
    signal.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third"}));
    EXPECT_EQ(signal.Count(), 2u);
}

TEST(Signal, AHandlerMayRemoveItselfAndAddAnother) {
    Signal<> signal;
    int once = 0, added = 0;
    // Captured by reference, because the id is known only after Add has returned.
    Signal<>::Id self = 0;
    // A capture too big for std::function's inline buffer: destroying it mid-call would be caught.
    std::array<int, 16> payload{};
    self = signal.Add([&, payload] {
        once += 1 + payload[0];
        // The lambda still uses its captures after this call, so the signal has to keep it alive
        // until it returns.
        signal.Remove(self);
        signal.Add([&] { ++added; });
    });
    // The first call runs the handler, which removes itself and adds the other. The second call
    // runs only the new one, so both counters end at 1.
    signal.Invoke();
    signal.Invoke();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(added, 1) << "a handler added during a call waits for the next one";
}

TEST(Engine, AFrameHookMayRemoveItself) {
    Engine engine;
    int runs = 0;
    std::uint64_t id = 0;
    id = engine.AddFrameHook(FramePhase::PostUpdate, [&] {
        ++runs;
        engine.RemoveFrameHook(id);
    });
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(runs, 1);
}

TEST(SceneObject, ChildOrderAndComponentSearch) {
    Engine engine;
    struct Marker : Component {};
    auto& root = CreateObject("root");
    auto& a = CreateObject("a", &root);
    auto& b = CreateObject("b", &root);
    auto& c = CreateObject("c", &root);
    c.SetChildIndex(0);
    EXPECT_EQ(root.Children(), (std::vector<SceneObject*>{&c, &a, &b}));
    // An index past the end is clamped, so a becomes the last child.
    a.SetChildIndex(99);
    EXPECT_EQ(root.Children(), (std::vector<SceneObject*>{&c, &b, &a}));

    auto& deep = CreateObject("deep", &b);
    auto& marker = deep.AddComponent<Marker>();
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &marker);
    // The upward search begins at the object itself, which is where the marker sits.
    EXPECT_EQ(deep.GetComponentInParent<Marker>(), &marker);
    EXPECT_EQ(root.GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(root.Find("b/deep"), &deep);
    b.SetActive(false);
    // Switching b off hides everything below it from the search unless true is passed.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &marker);
}

TEST(SceneObject, TransformsComposeThroughParents) {
    Engine engine;
    auto& parent = CreateObject("parent");
    parent.transform().SetLocalPosition({100, 0, 0});
    parent.transform().SetLocalRotation(90);
    parent.transform().SetLocalScale({2, 2, 1});
    auto& child = CreateObject("child", &parent);
    child.transform().SetLocalPosition({10, 0, 0});
    // Scale comes first, then rotation, then position: (10, 0) becomes (20, 0), turns to (0, 20)
    // and moves to (100, 20).
    Vec3 world = child.WorldPosition();
    EXPECT_NEAR(world.x, 100, 1e-4);
    EXPECT_NEAR(world.y, 20, 1e-4);
    // The way back: (100, 40) less the parent's position is (0, 40), turned back (40, 0), and
    // halved (20, 0).
    child.SetWorldPosition({100, 40, 0});
    EXPECT_NEAR(child.transform().localPosition().x, 20, 1e-4);
    EXPECT_NEAR(child.transform().localPosition().y, 0, 1e-4);
}

}  // namespace
