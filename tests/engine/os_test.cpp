// What each operation of the operating-system seam promises, whatever the
// port: the game's safety (regular files only, no link followed where one is
// created, no wait on a FIFO, no replaced kept copy, one holder of a lock)
// rests on these. Only the FIFO case needs a system that has them.

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#if __has_include(<sys/stat.h>) && !defined(_WIN32)
#include <sys/stat.h>
// Defined only where mkfifo can be declared, so that on other systems the FIFO test is left out
// and the rest of the file still builds.
#define VELMORA_TEST_FIFOS 1
#endif

#include "engine/Os.h"
#include "support/Deadline.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace os = engine::os;
using namespace std::chrono_literals;
using testing_support::ReadText;
using testing_support::RunInChild;
using testing_support::TempDir;

// Opens a folder a test depends on. A failure is recorded with EXPECT, because ASSERT cannot be
// used in a function that returns a value. The caller then gets a default Folder, and its own
// checks fail after this one.
os::Folder OpenedFolder(const fs::path& path) {
    int error = 0;
    auto folder = os::OpenFolder(path, error);
    EXPECT_TRUE(folder) << path << ": " << error;
    return folder ? std::move(*folder) : os::Folder();
}

// Reads from the file's current position to its end. Zero bytes mean the end, while an empty
// optional means a failed read; both leave the loop, and the error check after it tells them
// apart. "keep" needs at least two reads with data, such as "kee" and "p", and one more that finds
// the end.
std::string ReadAll(const os::File& file) {
    std::string text;
    char chunk[3];  // small, so that a read in several steps is seen too
    int error = 0;
    while (auto n = os::Read(file, chunk, sizeof chunk, error)) {
        if (*n == 0) break;
        text.append(chunk, *n);
    }
    EXPECT_EQ(error, 0);
    return text;
}

TEST(Os, StatusTellsWhatIsThereAndFollowsALinkOnlyWhenAsked) {
    TempDir dir;
    const auto file = dir.Write("a.txt", "12345");
    fs::create_directory(dir / "folder");
    fs::create_symlink(file, dir / "link");
    const struct {
        fs::path path;
        bool follow;
        os::FileKind kind;
    } cases[] = {
        {file, true, os::FileKind::Regular},           {file, false, os::FileKind::Regular},
        {dir / "folder", false, os::FileKind::Folder}, {dir / "link", true, os::FileKind::Regular},
        {dir / "link", false, os::FileKind::Link},
    };
    for (const auto& c : cases) {
        // Starts at a value that is no success, so a Status that succeeds without setting the
        // error to 0 is caught.
        int error = -1;
        const auto info = os::Status(c.path, c.follow, error);
        ASSERT_TRUE(info) << c.path;
        EXPECT_EQ(error, 0);
        EXPECT_EQ(info->kind, c.kind) << c.path << " follow " << c.follow;
    }
    int error = 0;
    EXPECT_EQ(os::Status(dir / "missing", true, error), std::nullopt);
    EXPECT_EQ(error, ENOENT);

    // The same file by its name, through a link and open: one identity and size.
    const auto named = os::Status(file, false, error);
    const auto linked = os::Status(dir / "link", true, error);
    auto open = os::Open(file, os::OpenMode::Read, error);
    ASSERT_TRUE(named && linked && open);
    const auto opened = os::Status(*open, error);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(named->IsSameFile(*linked));
    EXPECT_TRUE(named->IsSameFile(*opened));
    EXPECT_EQ(opened->size, 5u);
    // The counterpart to the matches above: an IsSameFile that said yes to everything would fail
    // here.
    EXPECT_FALSE(named->IsSameFile(*os::Status(dir / "folder", true, error)));
}

TEST(Os, OpeningForWritingNeverGoesThroughALink) {
    TempDir dir;
    const auto target = dir.Write("target.txt", "keep");
    fs::create_symlink(target, dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    // Both modes can write, and ReadWrite also creates a missing file. The dangling link is
    // therefore the telling case: an open that followed it could make "nowhere" at a place the
    // caller did not name. ELOOP is expected for both links, whether or not their target exists.
    for (const auto mode : {os::OpenMode::Append, os::OpenMode::ReadWrite}) {
        for (const char* name : {"link", "dangling"}) {
            int error = 0;
            EXPECT_EQ(os::Open(dir / name, mode, error), std::nullopt) << name;
            EXPECT_EQ(error, ELOOP) << name;
        }
    }
    EXPECT_EQ(ReadText(target), "keep");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));

    // Reading follows it; creating modes make what is missing, reading does not.
    int error = 0;
    auto read = os::Open(dir / "link", os::OpenMode::Read, error);
    ASSERT_TRUE(read);
    EXPECT_EQ(ReadAll(*read), "keep");
    EXPECT_EQ(os::Open(dir / "new.txt", os::OpenMode::Read, error), std::nullopt);
    EXPECT_EQ(error, ENOENT);
    // The name that reading has just reported as missing is created here, so this also shows that
    // the failed read left nothing behind.
    EXPECT_TRUE(os::Open(dir / "new.txt", os::OpenMode::ReadWrite, error));
    EXPECT_TRUE(fs::is_regular_file(dir / "new.txt"));
}

#ifdef VELMORA_TEST_FIFOS
// A FIFO with no one at its other end: every mode answers at once, and
// Status tells it is no regular file.
TEST(Os, OpeningAFifoNeverWaits) {
    TempDir dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Opening a FIFO normally blocks until someone opens the other end. The loop therefore runs in
    // a child process with a limit of five seconds, and its return value is the verdict: 0 when
    // all three modes came back with an acceptable answer, 1 when an opened FIFO was not reported
    // as Other.
    const auto outcome = RunInChild(
        [&] {
            for (const auto mode : {os::OpenMode::Read, os::OpenMode::Append, os::OpenMode::ReadWrite}) {
                int error = 0;
                auto file = os::Open(fifo, mode, error);
                if (!file) continue;  // refused is fine too: only waiting is not
                const auto info = os::Status(*file, error);
                // Status is asked of the open file and not of the path, so the answer is about
                // what was really opened, even if the name has changed hands since.
                if (!info || info->kind != os::FileKind::Other) return 1;
                char byte;
                if (mode == os::OpenMode::Read) os::Read(*file, &byte, 1, error);  // nor does a read
            }
            return 0;
        },
        5s);
    EXPECT_EQ(outcome, 0);
}
#endif

TEST(Os, CreateNewRefusesEveryTakenName) {
    TempDir dir;
    const auto target = dir.Write("target.txt", "keep");
    fs::create_symlink(target, dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_directory(dir / "folder");
    const os::Folder folder = OpenedFolder(dir.path());
    // A file, a link to a file, a link to nothing and a folder. The name itself counts, not what
    // it leads to: "dangling" is taken and gives EEXIST, although following it finds nothing.
    for (const char* name : {"target.txt", "link", "dangling", "folder"}) {
        int error = 0;
        EXPECT_EQ(os::CreateNew(folder, name, error), std::nullopt) << name;
        EXPECT_EQ(error, EEXIST) << name;
    }
    EXPECT_EQ(ReadText(target), "keep");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));

    int error = 0;
    auto created = os::CreateNew(folder, "fresh", error);
    ASSERT_TRUE(created);
    // WriteAll returns an error code, 0 for success, and reports the number of bytes through this
    // argument, so both are checked.
    std::size_t written = 0;
    EXPECT_EQ(os::WriteAll(*created, "bytes", written), 0);
    EXPECT_EQ(written, 5u);
    // The contents are flushed while the file is still open, and the folder that holds the new
    // name after it is closed. A test can check only the returned codes here, not what reached the
    // disk.
    EXPECT_EQ(os::FlushData(*created), 0);
    EXPECT_EQ(created->Close(), 0);
    EXPECT_FALSE(created->IsOpen());
    EXPECT_EQ(created->Close(), 0);  // a second close is nothing
    EXPECT_EQ(os::FlushFolder(folder), 0);
    EXPECT_EQ(ReadText(dir / "fresh"), "bytes");
}

// Three opens of one file, each building on the one before: "hello world" is cut to "hello", ",
// again" is appended, and the whole is read back. The inner scopes end each File before the path
// is used again.
TEST(Os, ReadsWritesAppendsAndCuts) {
    TempDir dir;
    const auto path = dir / "a.txt";
    int error = 0;
    {
        auto file = os::Open(path, os::OpenMode::ReadWrite, error);
        ASSERT_TRUE(file);
        std::size_t written = 0;
        ASSERT_EQ(os::WriteAll(*file, "hello world", written), 0);
        char part[5];
        // ReadAt takes its own offset, so it works although the write has just left the position
        // at the end. Bytes 6 to 10 of "hello world" are "world". Offset 11 equals the length and
        // gives a count of 0, which is an answer and not the empty optional of a failure.
        ASSERT_EQ(os::ReadAt(*file, 6, part, sizeof part, error), 5u);
        EXPECT_EQ(std::string(part, 5), "world");
        EXPECT_EQ(os::ReadAt(*file, 11, part, sizeof part, error), 0u);  // at the end
        ASSERT_EQ(os::Truncate(*file, 5), 0);
        EXPECT_EQ(os::Status(*file, error)->size, 5u);
    }
    EXPECT_EQ(ReadText(path), "hello");
    {
        // Append writes at the end, whatever was read before.
        auto file = os::Open(path, os::OpenMode::Append, error);
        ASSERT_TRUE(file);
        char first;
        ASSERT_EQ(os::ReadAt(*file, 0, &first, 1, error), 1u);
        EXPECT_EQ(first, 'h');
        std::size_t written = 0;
        ASSERT_EQ(os::WriteAll(*file, ", again", written), 0);
    }
    auto file = os::Open(path, os::OpenMode::Read, error);
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(*file), "hello, again");
    // A file opened to read takes no write.
    std::size_t written = 0;
    EXPECT_NE(os::WriteAll(*file, "x", written), 0);
    EXPECT_EQ(written, 0u);
}

TEST(Os, RenameReplacesAndRenameNoReplaceNever) {
    TempDir dir;
    // Each file holds its own first name, so after the renames the contents tell which file ended
    // up where.
    dir.Write("new", "new");
    dir.Write("old", "old");
    dir.Write("kept", "kept");
    const os::Folder folder = OpenedFolder(dir.path());
    // A refused rename must change nothing: the source keeps its name and the target its contents.
    EXPECT_EQ(os::RenameNoReplace(folder, "new", "kept"), EEXIST);
    EXPECT_EQ(ReadText(dir / "new"), "new");
    EXPECT_EQ(ReadText(dir / "kept"), "kept");
    // The plain rename takes over a name in use. "old" now holds "new", and the former contents of
    // "old" are gone.
    EXPECT_EQ(os::Rename(folder, "new", "old"), 0);
    EXPECT_FALSE(fs::exists(dir / "new"));
    EXPECT_EQ(ReadText(dir / "old"), "new");
    EXPECT_EQ(os::RenameNoReplace(folder, "old", "free"), 0);
    EXPECT_FALSE(fs::exists(dir / "old"));
    EXPECT_EQ(ReadText(dir / "free"), "new");
    EXPECT_EQ(os::Rename(folder, "missing", "other"), ENOENT);

    // The working folder takes whole paths.
    const os::Folder working = os::WorkingFolder();
    EXPECT_TRUE(working.IsOpen());
    EXPECT_EQ(os::RenameNoReplace(working, (dir / "free").string(), (dir / "kept").string()), EEXIST);
    EXPECT_EQ(os::RenameNoReplace(working, (dir / "free").string(), (dir / "moved").string()), 0);
    EXPECT_EQ(ReadText(dir / "moved"), "new");
    EXPECT_EQ(os::Remove(working, (dir / "moved").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "moved"));
}

TEST(Os, RemoveTakesAFileNameNeverAFolder) {
    TempDir dir;
    dir.Write("a", "a");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "a", dir / "link");
    const os::Folder folder = OpenedFolder(dir.path());
    EXPECT_EQ(os::Remove(folder, "link"), 0);  // the link goes, not what it names
    EXPECT_TRUE(fs::exists(dir / "a"));
    EXPECT_EQ(os::Remove(folder, "a"), 0);
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_EQ(os::Remove(folder, "a"), ENOENT);
    // Only a failure is asked for, not a particular code, because systems differ in the error they
    // give for unlinking a directory.
    EXPECT_NE(os::Remove(folder, "folder"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));

    int error = 0;
    EXPECT_EQ(os::OpenFolder(dir / "missing", error), std::nullopt);
    EXPECT_EQ(error, ENOENT);
}

TEST(Os, OneLockHolderAtATimeUntilItCloses) {
    TempDir dir;
    const auto path = dir / "lock";
    int error = 0;
    // Two separate opens of one path. The lock belongs to an open and not to the process, so these
    // two compete even though the same test holds both.
    auto first = os::Open(path, os::OpenMode::ReadWrite, error);
    auto second = os::Open(path, os::OpenMode::ReadWrite, error);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(os::TryLock(*first), 0);
    EXPECT_EQ(os::TryLock(*second), EWOULDBLOCK);  // another open, even in this process
    // Another process neither gets it nor waits for it.
    EXPECT_EQ(RunInChild(
                  [&] {
                      int e = 0;
                      auto mine = os::Open(path, os::OpenMode::ReadWrite, e);
                      // The child opens the path anew, since it takes a separate open to compete
                      // for the lock. It returns 0 only if that open worked and the lock was
                      // refused at once; a failed open or a lock that was granted gives 1.
                      return mine && os::TryLock(*mine) == EWOULDBLOCK ? 0 : 1;
                  },
                  5s),
              0);
    // Closing is what gives the lock up. The second file, open all the while, can then take it
    // without being opened again.
    first->Close();
    EXPECT_EQ(os::TryLock(*second), 0);
}

TEST(Os, FreshFoldersAreNeverShared) {
    TempDir dir;
    int error = 0;
    // The same parent and the same prefix twice: the second call must find another name and not
    // return the folder that the first one made.
    const auto a = os::MakeFreshFolder(dir.path(), "scratch", error);
    const auto b = os::MakeFreshFolder(dir.path(), "scratch", error);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    for (const auto& made : {*a, *b}) {
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_EQ(made.parent_path(), dir.path());
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // the prefix "scratch-".
        EXPECT_EQ(made.filename().string().rfind("scratch-", 0), 0u) << made;
    }
    // A missing parent is an error and is not created on the way.
    EXPECT_EQ(os::MakeFreshFolder(dir / "missing", "scratch", error), std::nullopt);
    EXPECT_EQ(error, ENOENT);
}

TEST(Os, ProcessIdIsThisProcesssOwn) {
    const long mine = os::ProcessId();
    EXPECT_GT(mine, 0);
    EXPECT_EQ(os::ProcessId(), mine);
    // The child compares its own id with the parent's, captured before it started. An id
    // remembered from the parent would be equal and fail.
    EXPECT_EQ(RunInChild([&] { return os::ProcessId() != mine && os::ProcessId() > 0 ? 0 : 1; }, 5s), 0);
}

// Turns calendar fields into seconds since 1970 as if they were UTC, paying no heed to time zone
// or daylight saving. For a local calendar, the difference from the true moment is thus the zone's
// offset: 01:00:00 on 1 January 1970 gives 3600. tm_year counts from 1900 and tm_mon from 0, hence
// the two corrections.
std::int64_t SecondsOf(const std::tm& t) {
    using namespace std::chrono;
    const auto day = sys_days{year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} /
                              static_cast<unsigned>(t.tm_mday)};
    return duration_cast<seconds>(day.time_since_epoch()).count() + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

TEST(Os, CalendarsOfAMoment) {
    // The epoch itself, a leap day in a century year, and a moment two seconds before a new year,
    // where a slip of one hour or day would change every larger field too. Weekdays count from
    // Sunday as 0, so the epoch's 4 is a Thursday.
    const struct {
        std::time_t moment;
        int year, month, day, hour, minute, second, weekday;
    } cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4},
        {951782400, 2000, 2, 29, 0, 0, 0, 2},
        {1798761598, 2026, 12, 31, 23, 59, 58, 4},
    };
    for (const auto& c : cases) {
        const std::tm utc = os::UtcCalendar(c.moment);
        EXPECT_EQ(utc.tm_year + 1900, c.year) << c.moment;
        EXPECT_EQ(utc.tm_mon + 1, c.month) << c.moment;
        EXPECT_EQ(utc.tm_mday, c.day) << c.moment;
        EXPECT_EQ(utc.tm_hour, c.hour) << c.moment;
        EXPECT_EQ(utc.tm_min, c.minute) << c.moment;
        EXPECT_EQ(utc.tm_sec, c.second) << c.moment;
        EXPECT_EQ(utc.tm_wday, c.weekday) << c.moment;
        // The local time is the same moment, a whole quarter hour off, within a day.
        const std::int64_t offset = SecondsOf(os::LocalCalendar(c.moment)) - static_cast<std::int64_t>(c.moment);
        EXPECT_LE(std::abs(offset), 14 * 3600) << c.moment;
        EXPECT_EQ(offset % 900, 0) << c.moment;
    }
}

}  // namespace
