/*
 * Runs the whole game program headless against a scripted input file and checks the exit code, the
 * printed output and the files it leaves in its data directory. A test builds a script as text,
 * the fixture writes it to a temporary directory and launches the program, and the saved progress
 * is then read back as JSON. Expectations inside the script check scenes and texts while the
 * program runs; those in C++ check what is left afterwards. The saved state can be read only once
 * a run has written it, so each run comes first.
 */
#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

class StartupProgramTest : public ::testing::Test {
protected:
    // The environment entries are NAME=value strings that choose the device language and time
    // zone. Only the broken-table test passes assets of its own.
    ProgramRun Run(const std::string& script, const std::vector<std::string>& environment,
                   const std::string& assets = kAssets) {
        fs::path scriptFile = data.Write("script.txt", script);
        // A fixed seed keeps the draws the same from run to run, which the scripted key presses
        // and the exact swipe count below depend on. The progress goes to the subfolder data/data,
        // apart from the script file.
        return RunVelmora({"--headless", "--seed", "1", "--data-dir", (data / "data").string(), "--assets", assets,
                           "--script", scriptFile.string()},
                          environment);
    }
    // Parsing throws when the file is missing or malformed, which fails the test as well.
    nlohmann::json State() { return nlohmann::json::parse(ReadText(data / "data/state.json")); }

    // GoogleTest builds a new fixture for each test, so no test sees the progress of another.
    TempDir data{"velmora-program"};
};

// A time zone that puts the device clock at about noon, so that every delivery
// slot of the settings, today's evening included, still lies ahead; and the
// local date in it.
struct NoonZone {
    std::string tz;
    std::chrono::sys_days today;
};

// At 15:20 UTC the offset is 12 - 15 = -3, which gives "TZ=<X>3" and a local time of 12:20; at
// 00:20 UTC it is +12, which gives "TZ=<X>-12". The minutes are kept, so the local clock reads
// between 12:00 and 12:59.
NoonZone NoonZoneNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto utcHour = duration_cast<hours>(now - floor<days>(now)).count();
    const auto offset = 12 - static_cast<int>(utcHour);  // local = UTC + offset
    // POSIX counts the offset westward: "<X>-3" is three hours east of UTC.
    return {"TZ=<X>" + std::to_string(-offset), floor<days>(now + hours(offset))};
}

// Gives the form the program stores as fireTime, such as 2030-01-05T09:00:00 for hour 9. It holds
// no zone, so the day passed in must already be the local one.
std::string LocalTime(std::chrono::sys_days day, int hour) {
    const std::chrono::year_month_day date(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:00:00", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), hour);
    return text;
}

TEST_F(StartupProgramTest, RussianFirstLaunchStartsTheTutorialMission) {
    const NoonZone zone = NoonZoneNow();
    // The wait gives the launch time to reach the mission before the script looks at the scene and
    // its title.
    auto run = Run("wait 2.5\nexpect-scene MissionScene\nexpect-text MissionTitle \"Первый день тьмы\"\nquit\n",
                   {"LANG=ru_RU.UTF-8", zone.tz});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = State();
    EXPECT_EQ(state["language"], "Russian");
    EXPECT_GE(state["cards"].size(), 24u) << "the start deck";
    for (auto& [id, card] : state["cards"].items()) EXPECT_EQ(card["percentAppearing"], 100) << id;
    EXPECT_TRUE(state["missions"].empty());

    // One reminder per delivery slot, in Russian: the tutorial mission's own
    // first, then general ones, each at the configured hour of its day.
    const auto config = nlohmann::json::parse(ReadText(kAssets + "/config/game.json"))["Notifications"];
    const auto reminders = nlohmann::json::parse(ReadText(data / "data/notifications.json"))["scheduled"];
    const auto& slots = config["deliveryTimes"];
    // This has to stop the test on a mismatch, because the loop indexes the reminders by slot.
    ASSERT_EQ(reminders.size(), slots.size()) << reminders.dump(1);
    const std::string general = ReadText(kAssets + "/Content/Localization/Russian/notifications_general.csv");
    std::set<std::string> titles;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto& reminder = reminders[i];
        // A slot whose time is anything but "Morning" is expected at the evening hour.
        const int hour = config[slots[i]["time"] == "Morning" ? "morningHour" : "eveningHour"];
        EXPECT_EQ(reminder["fireTime"], LocalTime(zone.today + std::chrono::days(slots[i]["day"]), hour)) << i;
        EXPECT_EQ(reminder["channel"], config["notificationChannelId"]) << i;
        const std::string title = reminder["title"];
        // Inserting into the set reports false for a title that an earlier slot already used.
        EXPECT_TRUE(titles.insert(title).second) << "each text once: " << title;
        if (i == 0) {
            EXPECT_EQ(reminder["intentData"], "velmora:mn_k1m0p_1");
            EXPECT_EQ(title, "Замок скучает");
        } else {
            // The part after "velmora:" is the row id of the general table.
            const std::string id = std::string(reminder["intentData"]).substr(std::string("velmora:").size());
            // The newline before and the comma after make the id match a whole first column, so
            // that id_1 is not found inside id_12.
            EXPECT_NE(general.find("\n" + id + ","), std::string::npos) << "a Russian general row: " << id;
            EXPECT_NE(general.find(title), std::string::npos) << "its Russian title: " << title;
        }
    }
}

// German is not a language the game offers here, so the title and the saved language both fall
// back to English.
TEST_F(StartupProgramTest, GermanDeviceGetsTheDefaultEnglish) {
    auto run =
        Run("wait 2.5\nexpect-scene MissionScene\nexpect-text MissionTitle \"The First Day of Darkness\"\nquit\n",
            {"LANG=de_DE.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(State()["language"], "English");
}

// The script plays more rounds than the 13 swipes it expects to be saved, since an Enter may go to
// a reward window and not to a card.
TEST_F(StartupProgramTest, TheFirstMissionPlaysToAWinWithTheKeyboard) {
    // Each card: lean it right, throw it, wait for the next one.
    std::string script = "wait 2\nexpect-scene MissionScene\n";
    // Enter also claims a reward window (an Oracle one answer grants, and the win's).
    for (int i = 0; i < 20; ++i) script += "key right\nframes 15\nkey enter\nwait 1.4\n";
    script += "wait 1\nexpect-scene CastleScene\nquit\n";
    auto run = Run(script, {"LANG=en_US.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto state = State();
    EXPECT_TRUE(state["missions"]["k1m0p"]["isCompleted"]);
    EXPECT_EQ(state["advertisingRewardSwipesCount"], 13) << "every swipe counted and saved";
    EXPECT_TRUE(state["characters"].contains("castle")) << "the speaker joined the collection";
}

TEST_F(StartupProgramTest, TheCastleRevealsTheBuildingOfTheNextMissionWon) {
    // Returns script text for the given number of rounds; the lean picks which side's answer each
    // card gets.
    auto play = [](int cards, const char* lean = "right") {
        std::string moves;
        for (int i = 0; i < cards; ++i) moves += "key " + std::string(lean) + "\nframes 15\nkey enter\nwait 1.4\n";
        return moves;
    };
    // The first mission, then the castle with every building under construction.
    std::string script = "wait 2\nexpect-scene MissionScene\n" + play(20) + "wait 1\nexpect-scene CastleScene\n";
    // All six are checked before the second mission, so that the finished barracks afterwards can
    // only come from winning it.
    for (const char* building : {"Barracks", "MagicTower", "Treas", "Crypt", "Which_house", "Tavern"}) {
        script += "expect-building " + std::string(building) + " unfinished\n";
    }
    // The barracks' mission, won by its right answers (each card leaned left); after it the castle
    // shows the barracks finished, with the reveal (keys pressed in the castle meanwhile only pan it).
    script += "click MapButton\nwait 1\nclick Start:k1m1p\nwait 2\nexpect-scene MissionScene\n" + play(30, "left") +
              "expect-scene CastleScene\nexpect-building Barracks finished\nexpect-building MagicTower unfinished\n"
              "quit\n";
    auto run = Run(script, {"LANG=en_US.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(State()["missions"]["k1m1p"]["isCompleted"]);
    EXPECT_NE(run.output.find("[Castle] Barracks is finished"), std::string::npos) << run.output;
}

TEST_F(StartupProgramTest, AFinishedTutorialOpensTheCastleWithoutAFade) {
    // Written before the launch into the folder the program uses as its data directory, so it
    // starts as a returning player. The stored language differs from the device's Russian, which
    // shows which of the two wins.
    data.Write("data/state.json",
               R"({"language":"English","missions":{"k1m0p":{"isCompleted":true,"winCount":1,"failCount":0}}})");
    // Two frames leave no time for a fade, so the castle must be there almost at once.
    auto run = Run("frames 2\nexpect-scene CastleScene\nquit\n", {"LANG=ru_RU.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(State()["language"], "English") << "the stored language stays";
}

TEST_F(StartupProgramTest, ABrokenTableKeepsThePreloaderWithItsErrorAndFails) {
    TempDir broken{"velmora-broken"};
    // The copy has to come before the broken table is written: without an overwrite option,
    // fs::copy throws on a file that already exists. The shipped assets stay untouched.
    fs::copy(kAssets, broken.path(), fs::copy_options::recursive);
    // The header lacks the Access column, so the row cannot supply that field.
    broken.Write("Content/Tables/kingdoms.csv", "kingdomKey,kingdomIcon\nk1,k1\n");
    const std::string message = "Can't find field Access in object {\"kingdomKey\":\"k1\",\"kingdomIcon\":\"k1\"}";

    auto shown = Run("frames 30\nexpect-scene Preloader\nscreenshot " + (data / "error.png").string() + "\nquit\n",
                     {"LANG=en_US.UTF-8"}, broken.path().string());
    // A failed script expectation is reported with the script's file name, so its absence means
    // the preloader scene was seen. The exit code is left to the second run.
    EXPECT_EQ(shown.output.find("script.txt:"), std::string::npos) << "every expectation held: " << shown.output;
    EXPECT_NE(shown.output.find(message), std::string::npos) << shown.output;
    EXPECT_TRUE(fs::exists(data / "error.png"));

    // The second launch bypasses Run, which would pass a script. It ends by its frame count and
    // has a data directory of its own, so nothing from the first launch reaches it.
    auto run = RunVelmora(
        {"--headless", "--frames", "30", "--data-dir", (data / "data2").string(), "--assets", broken.path().string()},
        {"LANG=en_US.UTF-8"});
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
}

}  // namespace
}  // namespace velmora::testing
