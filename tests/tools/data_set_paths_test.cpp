// The game and velmora-content check judge a language's data-set folder alike:
// what leads out of the assets folder (by "..", an absolute path or a symbolic
// link) is refused by both, a link that stays inside is fine for both.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/ContentError.h"
#include "content/check/Check.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "startup/LocalizationSettings.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path Good = fs::path(VELMORA_SOURCE_DIR) / "tests/tools/fixtures/check/good";

// Points the English data set at another folder by rewriting the config in place. If no item has
// that language, the settings are written back unchanged.
void SetEnglishFolder(const fs::path& assets, const std::string& folder) {
    const fs::path file = assets / "config/game.json";
    // The file is read in full before it is opened for writing below, which empties it.
    // ordered_json keeps the keys in their order.
    auto root = nlohmann::ordered_json::parse(testing_support::ReadText(file));
    for (auto& item : root["Localization"]["dataSets"]["items"]) {
        if (item["language"] == "English") item["folder"] = folder;
    }
    // The temporary stream closes at the end of the statement, so the game and the checker both
    // read the finished file.
    std::ofstream(file) << root.dump(2);
}

// True when the start-up reads every table of every data set.
bool GameAccepts(const fs::path& assets) {
    engine::Engine engine;
    // The assets root is shared by the whole process, so it is put back afterwards; otherwise
    // later tests would look in this case's temporary folder.
    const fs::path previous = engine::Assets::Root();
    engine::Assets::SetRoot(assets);
    auto root = nlohmann::ordered_json::parse(testing_support::ReadText(assets / "config/game.json"));
    auto& settings = engine::CreateObject("Localization").AddComponent<velmora::LocalizationSettings>();
    bool accepted = true;
    // Only a ContentError counts as a refusal. Any other exception passes through and fails the
    // test instead of being taken for the expected answer.
    try {
        settings.ApplySettings(root["Localization"]);
    } catch (const velmora::ContentError&) {
        accepted = false;
    }
    engine::Assets::SetRoot(previous);
    return accepted;
}

TEST(DataSetPaths, TheGameAndTheCheckerAgree) {
    // The folder function may add links or files before it returns the setting, so it needs both
    // folders filled. allowed is the one answer that the game and the checker must both give.
    struct Case {
        const char* what;
        // Prepares the folders and returns the English set's folder setting.
        std::function<std::string(const fs::path& assets, const fs::path& outside)> folder;
        bool allowed;
    };
    const Case cases[] = {
        {"the shipped folder", [](const fs::path&, const fs::path&) { return "Content/Localization/English"; }, true},
        {"a link that stays inside",
         [](const fs::path& assets, const fs::path&) {
             // A relative link target is resolved from the folder that holds the link, so Alias
             // leads to the English folder beside it, within the same assets.
             fs::create_directory_symlink("English", assets / "Content/Localization/Alias");
             return "Content/Localization/Alias";
         },
         true},
        {"no folder: the file names are paths under the assets",
         [](const fs::path& assets, const fs::path&) {
             // With an empty folder setting the table names are looked up straight under the
             // assets, so the tables are copied there first.
             for (const auto& table : fs::directory_iterator(assets / "Content/Localization/English")) {
                 fs::copy_file(table.path(), assets / table.path().filename());
             }
             return "";
         },
         true},
        {"a relative escape", [](const fs::path&, const fs::path&) { return "../outside/English"; }, false},
        {"an absolute folder outside",
         [](const fs::path&, const fs::path& outside) { return (outside / "English").string(); }, false},
        {"an absolute folder inside the assets",
         [](const fs::path& assets, const fs::path&) { return (assets / "Content/Localization/English").string(); },
         false},
        {"a folder linked out of the assets",
         [](const fs::path& assets, const fs::path& outside) {
             // The setting itself looks harmless, with no ".." and no absolute path. It can be
             // refused only by following the link.
             fs::create_directory_symlink(outside / "English", assets / "Content/Localization/Out");
             return "Content/Localization/Out";
         },
         false},
        {"a table linked out of the assets",
         [](const fs::path& assets, const fs::path& outside) {
             // Here the folder is a real one inside the assets and a single table leads out, so
             // checking the folder alone would not be enough.
             const fs::path table = assets / "Content/Localization/English/kingdoms.csv";
             // A link can't be created over an existing file, so the table goes first.
             fs::remove(table);
             fs::create_symlink(outside / "English/kingdoms.csv", table);
             return "Content/Localization/English";
         },
         false},
    };
    for (const Case& c : cases) {
        // A new folder for every case, so links and changed settings from one can't affect the
        // next.
        testing_support::TempDir dir("velmora-data-set");
        const fs::path assets = dir / "assets";
        const fs::path outside = dir / "outside";
        fs::copy(Good, assets, fs::copy_options::recursive);
        fs::create_directories(outside);
        // The outside folder holds a full valid copy of the tables. What makes a case fail is
        // therefore where the files are, not that they are missing or broken.
        fs::copy(Good / "Content/Localization/English", outside / "English", fs::copy_options::recursive);
        // The argument is evaluated before the call, so the links are in place by the time the
        // setting is written.
        SetEnglishFolder(assets, c.folder(assets, outside));

        EXPECT_EQ(GameAccepts(assets), c.allowed) << c.what;
        const auto report = velmora::CheckAssets(assets);
        // Only errors count as a refusal; warnings would leave the folder accepted, as in the
        // tool's exit code.
        EXPECT_EQ(report.Errors() == 0, c.allowed) << c.what;
        if (c.allowed) continue;
        // An error alone could have another cause, so a refused case must also have a problem that
        // says the game refuses it. One such problem among several is enough.
        bool named = false;
        for (const auto& problem : report.problems) {
            named |= problem.message.find("; the game refuses it") != std::string::npos;
        }
        EXPECT_TRUE(named) << c.what;
    }
}

}  // namespace
