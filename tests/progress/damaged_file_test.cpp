/*
 * Gives DataState::Load progress files that are damaged, partly wrong or impossible to read, and
 * checks what ends up in memory, on disk and in the error log. The tests write state.json into the
 * fixture's folder, load it and look for the copies that KeptAside lists. Progress is static
 * state, so a test that loads repeatedly calls DataState::Reset between the loads. Bad contents
 * must survive byte for byte in a copy, while a failed read must throw and leave no copy.
 */
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/Log.h"
#include "progress/DataState.h"
#include "progress_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

class DamagedFileTest : public testing::ProgressTest {
protected:
    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename().string().starts_with("state.json.corrupt-")) kept.push_back(entry.path());
        }
        // A directory iterator has no fixed order, so the paths are sorted to give the same list
        // on every run.
        std::sort(kept.begin(), kept.end());
        return kept;
    }
};

TEST_F(DamagedFileTest, UnreadableFileIsKeptAsideAndTheGameStartsFresh) {
    const std::string valid = R"({"sound":false,"boosters":{"Oracle":3},"cards":{"b1":{"percentAppearing":40}}})";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The garbage has an explicit length because it starts with a zero byte, where a plain C
    // string would end. "null" and "[]" are valid JSON but not an object, and the last case is a
    // good record with more text after it.
    const std::vector<Case> cases = {
        {"garbage", std::string("\x00\xff\x13garbage\x00", 11)},
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"null", "null"},
        {"an array", "[]"},
        {"two records", valid + valid},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Copies from the case before must go first, or the check for exactly one copy would count
        // them too.
        for (const auto& kept : KeptAside()) fs::remove(kept);
        DataState::Reset();
        dir.Write("state.json", bytes);

        engine::Log::Capture log;
        ASSERT_NO_THROW(DataState::Load());

        // A fresh record, as on a first run, saved at once.
        const DataProgress& data = DataState::Data();
        EXPECT_TRUE(data.sound);
        EXPECT_TRUE(data.boosters.empty());
        ASSERT_EQ(data.cards.size(), 3u);
        EXPECT_TRUE(data.cards.contains("s1"));
        // The test has not asked for a save, so an equal record in the file shows that Load wrote
        // it.
        EXPECT_EQ(ParseProgressJson(FileText()), data);

        // The original bytes are kept, under a name the error log gives.
        auto kept = KeptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(testing_support::ReadText(kept[0]), bytes);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, kept[0].string()));
    }
}

TEST_F(DamagedFileTest, AMemberOfTheWrongTypeIsLeftFreshTheRestIsKeptAndTheOriginalIsCopiedAside) {
    // Two members are wrong: timeZone is not a whole number and MagicStone is a text. They lie at
    // different depths, which shows that a nested entry can be dropped without losing Oracle
    // beside it.
    const std::string bytes =
        R"({"sound":false,"timeZone":5.5,"language":"English","boosters":{"Oracle":3,"MagicStone":"2"},)"
        R"("missions":{"k1m1":{"isCompleted":true,"winCount":1,"failCount":2}},"cards":{"b1":{"percentAppearing":40}}})";
    dir.Write("state.json", bytes);

    engine::Log::Capture log;
    ASSERT_NO_THROW(DataState::Load());

    const DataProgress& data = DataState::Data();
    EXPECT_FALSE(data.sound);
    // A dropped member takes the value of a fresh record, which for the time zone is the local
    // offset.
    EXPECT_EQ(data.timeZone, DataProgress::LocalHourOffset());
    EXPECT_EQ(data.language, "English");
    EXPECT_EQ(DataState::BoosterCount(BoosterType::Oracle), 3);
    EXPECT_EQ(DataState::BoosterCount(BoosterType::MagicStone), 0);
    EXPECT_TRUE(DataState::IsFinishedMission("k1m1"));
    EXPECT_EQ(DataState::MissionFailCount("k1m1"), 2);
    // The card in the file is kept as it is; the three cards of a fresh start are not added to it.
    ASSERT_EQ(data.cards.size(), 1u);
    EXPECT_EQ(data.cards.at("b1"), DataCard(40));

    // The repaired record is saved at once; the original bytes stay in a copy the log names.
    EXPECT_EQ(ParseProgressJson(FileText()), data);
    auto kept = KeptAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testing_support::ReadText(kept[0]), bytes);
    // Both wrong members and the name of the copy are found although there is just one error
    // entry, so a single message carries them all.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, kept[0].string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "timeZone should be a 32-bit integer"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boosters.MagicStone should be a 32-bit integer"));

    // The next start finds a clean file and copies nothing.
    DataState::Reset();
    DataState::Load();
    EXPECT_EQ(KeptAside().size(), 1u);
    EXPECT_EQ(DataState::BoosterCount(BoosterType::Oracle), 3);
}

// Lowers the limit of open descriptors so that the next open fails with EMFILE.
class NoDescriptorLeft {
public:
    NoDescriptorLeft() {
        getrlimit(RLIMIT_NOFILE, &_saved);
        // dup returns the lowest free descriptor, which is closed again at once. The limit is one
        // above the highest number allowed: if 3 is the lowest free, a limit of 3 keeps 0 to 2
        // usable and makes the next open fail.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit limit = _saved;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without special rights.
        limit.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~NoDescriptorLeft() { setrlimit(RLIMIT_NOFILE, &_saved); }
    // A copy would put the old limit back when it was destroyed, while the first object still
    // relies on the lowered one.
    NoDescriptorLeft(const NoDescriptorLeft&) = delete;
    NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

private:
    rlimit _saved{};
};

// A good file that can't be read this time is neither damage nor a first run:
// the load stops with the system's message and the file stays as it is.
TEST_F(DamagedFileTest, AReadErrorStopsTheLoadAndTouchesNothing) {
    const std::string good = R"({"boosters":{"Oracle":3},"cards":{"b1":{"percentAppearing":40}}})";
    struct Case {
        const char* what;
        const char* systemMessage;
    };
    for (const auto& [what, systemMessage] :
         {Case{"a folder in its place", "Is a directory"}, Case{"no descriptor left", "Too many open files"}}) {
        SCOPED_TRACE(what);
        DataState::Reset();
        // The case before may have left a folder under this name, where a file could not be
        // written.
        fs::remove_all(StateFile());
        const bool folder = std::string_view(what) == "a folder in its place";
        // Writing a file below state.json turns state.json itself into a folder.
        dir.Write(folder ? "state.json/keep.txt" : "state.json", good);
        engine::Log::Capture log;
        std::string message;
        {
            // The limit is set for the second case alone and lifted at the end of this block,
            // because the checks that follow have to open files themselves.
            std::optional<NoDescriptorLeft> limit;
            if (!folder) limit.emplace();
            // If nothing is thrown the message stays empty and the comparison fails; an exception
            // of another type leaves the test and fails it as well.
            try {
                DataState::Load();
            } catch (const ProgressReadError& error) {
                message = error.what();
            }
        }
        EXPECT_EQ(message, "Can't read the progress file " + StateFile().string() + ": " + systemMessage);
        EXPECT_TRUE(KeptAside().empty());
        EXPECT_EQ(testing_support::ReadText(folder ? StateFile() / "keep.txt" : StateFile()), good);
        EXPECT_TRUE(DataState::Data().cards.empty()) << "nothing loaded, nothing made up";
        EXPECT_EQ(DataState::WriteCount(), 0u);
    }
    // Once it can be read, it loads.
    DataState::Reset();
    // The last case left the good file in place, and its limit is gone by now.
    ASSERT_NO_THROW(DataState::Load());
    EXPECT_EQ(DataState::BoosterCount(BoosterType::Oracle), 3);
}

TEST_F(DamagedFileTest, EarlierKeptCopiesAreNeverReplaced) {
    // The three loads may well fall within one second, so the time in the name is not enough to
    // keep the copies apart.
    for (const char* bytes : {"first", "second", "third"}) {
        DataState::Reset();
        dir.Write("state.json", bytes);
        DataState::Load();
    }
    auto kept = KeptAside();
    ASSERT_EQ(kept.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& file : kept) contents.push_back(testing_support::ReadText(file));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(DamagedFileTest, CopiesAreNotReplacedWhenEveryNumberedNameOfTheSecondIsTaken) {
    // Taken for this second and the next: the test may cross a second.
    for (std::time_t second = std::time(nullptr), last = second + 1; second <= last; ++second) {
        std::tm utc{};
        gmtime_r(&second, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        const std::string base = std::string("state.json.corrupt-") + stamp;
        // The first name has no number and the others run from -2 to -999, so both seconds have
        // all their 999 names taken.
        for (int n = 1; n <= 999; ++n) dir.Write(n == 1 ? base : base + "-" + std::to_string(n), "earlier");
    }
    for (const char* bytes : {"first", "second"}) {
        DataState::Reset();
        dir.Write("state.json", bytes);
        DataState::Load();
    }
    std::map<std::string, int> contents;
    for (const auto& file : KeptAside()) ++contents[testing_support::ReadText(file)];
    // The 1998 earlier files must still be there, with both new copies beside them under names
    // outside that range.
    EXPECT_EQ(contents, (std::map<std::string, int>{{"earlier", 2 * 999}, {"first", 1}, {"second", 1}}));
}

TEST_F(DamagedFileTest, KeptNameCarriesTheUtcTime) {
    dir.Write("state.json", "{");
    DataState::Load();
    auto kept = KeptAside();
    ASSERT_EQ(kept.size(), 1u);
    const std::string name = kept[0].filename().string();
    // state.json.corrupt-YYYYMMDDTHHMMSSZ
    ASSERT_EQ(name.size(), std::string("state.json.corrupt-").size() + 16) << name;
    EXPECT_EQ(name[19 + 8], 'T');
    EXPECT_EQ(name.back(), 'Z');
}

}  // namespace
}  // namespace velmora
