// The folder watcher on a temporary tree: what counts as a change, one batch
// per burst once the quiet time has passed, and folders made after the start.
// The watcher's clock is the test's: `now` moves only when the test says so.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileWatcher.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;
using velmora::FileWatcher;

// Poll times below are written as multiples of this, so they follow the default if it changes.
constexpr double kQuiet = FileWatcher::DefaultQuietSeconds;

// Moves the clock to `at`, then polls.
std::optional<std::vector<fs::path>> PollAt(FileWatcher& watcher, double& now, double at) {
    // Must come before the poll: the watcher reads the same variable through the lambda it was
    // given, so it would otherwise see the old time.
    now = at;
    return watcher.Poll();
}

// The files are written in the constructor, before a test calls Watch, so they are the starting
// state and not changes.
struct Tree {
    TempDir dir{"velmora-watch"};
    Tree() {
        dir.Write("Content/Tables/cards.csv", "id\na\n");
        dir.Write("Content/Localization/English/cards.csv", "id\na\n");
    }
    fs::path operator/(const std::string& name) const { return dir / name; }
};

TEST(FileWatcher, GivesOneBatchPerBurstAfterTheQuietTime) {
    struct Case {
        const char* name;
        std::function<void(const Tree&)> edit;
        // Compared as a whole vector, so the order counts: cards.csv has to stand before
        // cards.csv.tmp.
        std::vector<std::string> changed;  // relative to the tree
    };
    const Case cases[] = {
        {"a table written in place",
         [](const Tree& t) { t.dir.Write("Content/Tables/cards.csv", "id\nb\n"); },
         {"Content/Tables/cards.csv"}},
        {"a new file",
         [](const Tree& t) { t.dir.Write("Content/Tables/more.csv", "id\n"); },
         {"Content/Tables/more.csv"}},
        {"a temporary file renamed over the table",
         [](const Tree& t) {
             // Both names are expected in the batch, although the temporary file no longer exists
             // when the batch is handed over.
             t.dir.Write("Content/Tables/cards.csv.tmp", "id\nc\n");
             fs::rename(t / "Content/Tables/cards.csv.tmp", t / "Content/Tables/cards.csv");
         },
         {"Content/Tables/cards.csv", "Content/Tables/cards.csv.tmp"}},
        {"a file deleted",
         [](const Tree& t) { fs::remove(t / "Content/Localization/English/cards.csv"); },
         {"Content/Localization/English/cards.csv"}},
        {"an editor's swap file and backup are no change",
         [](const Tree& t) {
             t.dir.Write("Content/Tables/.cards.csv.swp", "x");
             t.dir.Write("Content/Tables/cards.csv~", "x");
         },
         {}},
        {"reading is no change",
         [](const Tree& t) { EXPECT_FALSE(ReadText(t / "Content/Tables/cards.csv").empty()); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree and watcher for each case, so no event leaks from one edit into the next.
        Tree tree;
        double now = 0;
        FileWatcher watcher(kQuiet, [&] { return now; });
        watcher.Watch(tree / "Content");
        EXPECT_FALSE(PollAt(watcher, now, 0)) << "nothing has changed yet";
        // The clock still reads 0 here, and the poll at 1.0 is the first that can see the edit.
        // The quiet time is therefore measured from 1.0: half of it later there is still nothing,
        // and the full time later the batch is due.
        c.edit(tree);
        // Within the burst nothing is handed over, however often it is asked.
        EXPECT_FALSE(PollAt(watcher, now, 1.0));
        EXPECT_FALSE(PollAt(watcher, now, 1.0 + kQuiet / 2));
        auto batch = PollAt(watcher, now, 1.0 + kQuiet);
        // An empty list means no batch at all, not a batch with nothing in it.
        if (c.changed.empty()) {
            EXPECT_FALSE(batch);
            continue;
        }
        ASSERT_TRUE(batch);
        std::vector<fs::path> expected;
        for (const auto& name : c.changed) expected.push_back(tree / name);
        EXPECT_EQ(*batch, expected);
        EXPECT_FALSE(PollAt(watcher, now, 10)) << "a batch is handed over once";
    }
}

TEST(FileWatcher, AnEventWithinTheQuietTimeExtendsTheBurst) {
    Tree tree;
    double now = 0;
    FileWatcher watcher(kQuiet, [&] { return now; });
    watcher.Watch(tree / "Content");
    tree.dir.Write("Content/Tables/cards.csv", "id\n1\n");
    EXPECT_FALSE(PollAt(watcher, now, 0));
    tree.dir.Write("Content/Localization/English/cards.csv", "id\n1\n");
    // This poll sees the second write and starts the wait again. At 1.5 quiet times the first
    // write is old enough but the second is only 0.6 old, so nothing comes; at 2 it is 1.1 old and
    // both files arrive together.
    EXPECT_FALSE(PollAt(watcher, now, kQuiet * 0.9));
    EXPECT_FALSE(PollAt(watcher, now, kQuiet * 1.5)) << "the quiet time counts from the last event";
    auto batch = PollAt(watcher, now, kQuiet * 2);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->size(), 2u);
}

TEST(FileWatcher, WatchesFoldersMadeAfterTheStart) {
    Tree tree;
    double now = 0;
    FileWatcher watcher(kQuiet, [&] { return now; });
    watcher.Watch(tree / "Content");
    // Only the difference is checked later: German and Deep add two folders, whatever the count
    // was at the start.
    const std::size_t before = watcher.FolderCount();

    // A language folder arrives with its table already written, as a copy does.
    fs::create_directories(tree / "Content/Localization/German/Deep");
    tree.dir.Write("Content/Localization/German/Deep/cards.csv", "id\n");
    EXPECT_FALSE(PollAt(watcher, now, 0));
    auto batch = PollAt(watcher, now, kQuiet);
    ASSERT_TRUE(batch);
    // Searches instead of comparing the whole batch, so the test does not fix whether the new
    // folders are listed beside the file.
    EXPECT_NE(std::find(batch->begin(), batch->end(), tree / "Content/Localization/German/Deep/cards.csv"),
              batch->end());
    EXPECT_EQ(watcher.FolderCount(), before + 2);

    // And later writes inside it are seen.
    EXPECT_FALSE(PollAt(watcher, now, 5));
    // The poll just before showed that nothing was pending at 5, so the batch at 5 plus the quiet
    // time can only come from this write. No folder is new this time, hence the exact comparison.
    tree.dir.Write("Content/Localization/German/Deep/cards.csv", "id\nd\n");
    batch = PollAt(watcher, now, 5);
    EXPECT_FALSE(batch);
    batch = PollAt(watcher, now, 5 + kQuiet);
    ASSERT_TRUE(batch);
    EXPECT_EQ(*batch, std::vector<fs::path>{tree / "Content/Localization/German/Deep/cards.csv"});
}

TEST(FileWatcher, RefusesAMissingFolder) {
    TempDir dir{"velmora-watch"};
    FileWatcher watcher;
    // The error has to come from Watch itself, not from a later poll.
    EXPECT_THROW(watcher.Watch(dir / "nowhere"), std::system_error);
}

}  // namespace
