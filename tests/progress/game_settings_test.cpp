// The settings store: settings.json written whole and read back, damaged files
// kept aside, a file that can't be read left alone.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Json.h"
#include "progress/GameSettings.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Points the settings at a folder of the test's own. After Reset() the next use reads
// settings.json again, so a test can write the file first and then call a getter or setter.
class GameSettingsTest : public ::testing::Test {
protected:
    GameSettingsTest() {
        engine::Application::SetPersistentDataPath(dir.path());
        GameSettings::Reset();
    }
    // Runs before dir is destroyed, so settings read from this folder are not carried into the
    // next test.
    ~GameSettingsTest() override { GameSettings::Reset(); }

    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename().string().starts_with("settings.json.corrupt-")) out.push_back(entry.path());
        }
        return out;
    }

    // Members are built before the constructor body runs, so the path is ready there although dir
    // is declared last.
    testing_support::TempDir dir{"velmora-settings"};
};

TEST_F(GameSettingsTest, DefaultsWithoutAFileAndNothingWrittenUntilAChange) {
    EXPECT_TRUE(GameSettings::SoundEffects());
    EXPECT_TRUE(GameSettings::Music());
    EXPECT_TRUE(GameSettings::Speech());
    EXPECT_FALSE(GameSettings::FullScreen());
    EXPECT_FALSE(GameSettings::Window());
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
    GameSettings::SetMusic(true);
    EXPECT_EQ(GameSettings::WriteCount(), 0u) << "no change, no write";
}

TEST_F(GameSettingsTest, EveryChangeIsWrittenAndReadBackAndMovesTheGeneration) {
    const auto before = GameSettings::Generation();
    GameSettings::SetSoundEffects(false);
    GameSettings::SetMusic(false);
    GameSettings::SetSpeech(false);
    GameSettings::SetFullScreen(true);
    GameSettings::SetWindow({720, 1280});
    GameSettings::SetWindow({50, 1280});  // below --window's bounds: ignored
    // Six setters but five writes, since the window of width 50 is refused and leaves 720 by 1280
    // in place.
    EXPECT_EQ(GameSettings::WriteCount(), 5u);
    EXPECT_GE(GameSettings::Generation(), before + 5);

    // Drops what is in memory, so the checks below see what the file holds.
    GameSettings::Reset();
    EXPECT_FALSE(GameSettings::SoundEffects());
    EXPECT_FALSE(GameSettings::Music());
    EXPECT_FALSE(GameSettings::Speech());
    EXPECT_TRUE(GameSettings::FullScreen());
    EXPECT_EQ(GameSettings::Window(), (WindowSize{720, 1280}));
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(GameSettingsTest, MembersOfANewerGameSurviveAWrite) {
    dir.Write("settings.json", R"({"music":false,"volume":0.5,"keys":{"throw":"space"}})");
    GameSettings::SetSpeech(false);
    const std::string text = testing_support::ReadText(dir / "settings.json");
    // The input has no space after its colons, so finding one shows that the file was written anew
    // with the unknown members carried over.
    EXPECT_NE(text.find("\"volume\": 0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"throw\": \"space\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"music\": false"), std::string::npos) << text;
}

TEST_F(GameSettingsTest, ManyMembersOfANewerGameAreWrittenBackInTheirOrder) {
    std::string text = "{";
    for (int i = 0; i < 100000; ++i) text += "\"z" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"music\":false}";
    dir.Write("settings.json", text);
    EXPECT_FALSE(GameSettings::Music());
    GameSettings::SetSpeech(false);
    const auto written = engine::ParseJson<nlohmann::ordered_json>(testing_support::ReadText(dir / "settings.json"));
    // The 4 are the known members listed below. No window was set, so none is written.
    ASSERT_EQ(written.size(), 100000u + 4);
    auto member = written.begin();
    for (const char* known : {"soundEffects", "music", "speech", "fullScreen"}) EXPECT_EQ((member++).key(), known);
    // Walks the members by iterator because ordered_json searches linearly by key, which would be
    // slow for 100000 lookups. The known members come first, although music stood last in the
    // input.
    for (int i = 0; i < 100000; ++i, ++member) {
        if (member.key() != "z" + std::to_string(i)) FAIL() << member.key() << " at " << i;
    }
}

TEST_F(GameSettingsTest, ADamagedFileIsKeptAsideAndTheDefaultsUsed) {
    struct Case {
        const char* name;
        std::string text;
        bool musicAfter;  // what reads: false only where the good member is kept
        bool rewritten;   // the repaired settings are written at once
    };
    // The first three texts give no usable object, so all settings fall back and no new
    // settings.json appears until a change. In the last two only the bad member is lost: music
    // stays false and the repaired file is written at once.
    const Case cases[] = {
        {"not JSON", "{\"music\": fal", true, false},
        {"not an object", "[false]", true, false},
        {"empty", "", true, false},
        {"a member of the wrong type", R"({"music":false,"soundEffects":"no"})", false, true},
        {"a window out of bounds", R"({"music":false,"window":{"width":0,"height":99999}})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& kept : KeptAside()) fs::remove(kept);
        fs::remove(dir / "settings.json");
        dir.Write("settings.json", c.text);
        // Makes the getters below read this round's text and not the settings left from the round
        // before.
        GameSettings::Reset();
        EXPECT_TRUE(GameSettings::SoundEffects());
        EXPECT_EQ(GameSettings::Music(), c.musicAfter);
        EXPECT_FALSE(GameSettings::Window());
        const auto kept = KeptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(testing_support::ReadText(kept.front()), c.text) << "kept byte for byte";
        EXPECT_EQ(fs::exists(dir / "settings.json"), c.rewritten);
        // Speech is true in every case up to here, so this is a real change and must cause a
        // write.
        GameSettings::SetSpeech(false);
        EXPECT_TRUE(fs::exists(dir / "settings.json")) << "a kept-aside file does not stop later writes";
    }
}

TEST_F(GameSettingsTest, AFileThatCantBeReadIsLeftAloneAndNeverOverwritten) {
    // A folder in its place: there, but no file that can be read.
    fs::create_directories(dir / "settings.json" / "inside");
    EXPECT_TRUE(GameSettings::Music());
    EXPECT_FALSE(GameSettings::IsWritable());
    // The setter still works in memory, but with IsWritable() false nothing goes to disk and the
    // write count stays 0.
    GameSettings::SetMusic(false);
    EXPECT_FALSE(GameSettings::Music()) << "the change holds for the run";
    EXPECT_EQ(GameSettings::WriteCount(), 0u);
    // The inner folder would be gone if the store had moved or replaced what stands at its path.
    EXPECT_TRUE(fs::is_directory(dir / "settings.json" / "inside"));
    EXPECT_TRUE(KeptAside().empty());
}

}  // namespace
}  // namespace velmora
