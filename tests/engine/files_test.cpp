/*
 * Checks the file helpers against a real file system: reading, replacing a file whole, scratch
 * folders, setting damaged files aside, the data folder's lock, opening the log and printing
 * timestamps. Each test that touches files works in a temporary folder of its own and looks at
 * what is left on the disk. Calls that might block, or that need a second process, run in a child
 * with a time limit. The child's return value tells which check failed, with 0 for success.
 */
#include "engine/Files.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "support/Deadline.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ReadText;
using testing_support::RunInChild;
using testing_support::TempDir;

TEST(ReadFile, ReadsRegularFilesAlsoThroughALink) {
    TempDir dir;
    // The length is given because the text holds a zero byte: 3 + 1 + 3 = 7. Without it the string
    // would end after "one".
    auto file = dir.Write("a.txt", std::string("one\0two", 7));
    fs::create_symlink(file, dir / "link.txt");
    EXPECT_EQ(ReadFile(file), std::string("one\0two", 7));
    EXPECT_EQ(ReadFile(dir / "link.txt"), std::string("one\0two", 7));
    EXPECT_EQ(ReadFile(dir.Write("empty.txt", "")), "");
    // Both a missing and an unreadable file give no text; the error code is what tells them apart,
    // and it stays clear for a missing one.
    std::error_code error;
    EXPECT_EQ(ReadFile(dir / "missing.txt", error), std::nullopt);
    EXPECT_FALSE(error) << "a missing file is no error";
}

// What might stand where a file is expected: each is refused at once, with
// the reason in the log, instead of blocking or reading without end.
TEST(ReadFile, RefusesWhatIsNotABoundedRegularFile) {
    TempDir dir;
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("/dev/zero", dir / "zero");
    {
        // Sparse: no disk space, but its size is over the limit.
        int fd = ::open((dir / "huge").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(MaxReadFileSize) + 1), 0);
        ::close(fd);
    }
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {dir / "fifo", "it is not a regular file"}, {"/dev/zero", "it is not a regular file"},
        {dir / "zero", "it is not a regular file"}, {dir / "folder", "it is not a regular file"},
        {dir / "huge", "it is larger than 64 MiB"},
    };
    // Each read has its own child, so one that hangs costs five seconds and not the whole run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        auto outcome = RunInChild(
            [&] {
                Log::Capture log;
                std::error_code error;
                // Having no text is not enough: without an error code the caller would take the
                // file for a missing one.
                if (ReadFile(c.file, error) || !error) return 1;
                return log.Contains(LogLevel::Error, "Can't read " + c.file.string() + ": " + c.reason) ? 0 : 2;
            },
            5s);
        ASSERT_TRUE(outcome) << "the read did not end";
        EXPECT_EQ(*outcome, 0) << "1: read as a file or taken for a missing one, 2: no clear reason logged";
    }
}

TEST(WriteFileAtomically, APlantedLinkAtTheOldTemporaryNameIsNotFollowed) {
    TempDir dir;
    const auto target = dir.Write("elsewhere.txt", "precious");
    const auto file = dir.Write("state.json", "old");
    // If the writer opened this fixed name, it would follow the link and overwrite "precious".
    fs::create_symlink(target, dir / "state.json.tmp");

    WriteFileAtomically(file, "new");

    EXPECT_EQ(ReadText(target), "precious");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadText(file), "new");
}

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    const auto file = dir / "state.json";
    // The empty text comes after the longest one, so any remains of an earlier save would show.
    for (const char* text : {"first", "second, longer", ""}) {
        WriteFileAtomically(file, text);
        EXPECT_EQ(ReadText(file), text);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"state.json"});

    try {
        // The missing folder is not created; the error carries both the system's code and the full
        // path.
        WriteFileAtomically(dir / "missing" / "state.json", "x");
        FAIL() << "no folder to write in";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(error.what()).find("Can't save " + (dir / "missing" / "state.json").string()),
                  std::string::npos);
    }
}

TEST(ScratchFolder, EachIsFreshAndGoesWithItsContents) {
    fs::path first, second;
    {
        // Two with the same prefix alive at once, so the prefix alone can't be the name.
        ScratchFolder a("velmora-scratch"), b("velmora-scratch");
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
        EXPECT_EQ(first.parent_path(), fs::temp_directory_path());
        // A result of 0 from rfind with position 0 means that the name begins with the prefix.
        EXPECT_EQ(first.filename().string().rfind("velmora-scratch-", 0), 0u) << first;
        EXPECT_TRUE(fs::is_directory(first));
        // A file inside a subfolder makes the removal go down the tree; removing only an empty
        // folder would fail.
        fs::create_directories(first / "inner");
        WriteFileAtomically(first / "inner/state.json", "{}");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));

    TempDir dir;
    // Copied, because setenv may invalidate the pointer that getenv returned. Unset and empty both
    // become "", and both are put back as unset.
    const std::string saved = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    EXPECT_THROW(ScratchFolder("velmora-scratch"), FileWriteError);
    if (saved.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", saved.c_str(), 1);
}

// Takes every numbered keep-aside name of file for this second and the next
// (a test may cross a second) with the text "earlier".
void TakeEveryNumberedName(const TempDir& dir, const std::string& file) {
    // The end is fixed when the loop starts, so it makes exactly two passes, however long they
    // take.
    for (std::time_t second = std::time(nullptr), last = second + 1; second <= last; ++second) {
        std::tm utc{};
        gmtime_r(&second, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        const std::string base = file + ".corrupt-" + stamp;
        // The first name has no number, the others run from -2 to -999. For the second 1798035651
        // they are state.json.corrupt-20261223T142051Z, then the same with -2, and so on: 999
        // names a second.
        for (int n = 1; n <= 999; ++n) dir.Write(n == 1 ? base : base + "-" + std::to_string(n), "earlier");
    }
}

TEST(KeepAside, NeverReplacesAnEarlierCopyNorRunsOutOfNames) {
    // Puts renaming and copying behind one signature, so both go through the same checks. They
    // differ in whether the original is still there afterwards.
    struct Case {
        const char* what;
        std::function<std::optional<fs::path>(const fs::path& file, const std::string& bytes)> keep;
        bool originalStays;
    };
    const Case cases[] = {
        {"renamed", [](const fs::path& file, const std::string&) { return KeepAside(file); }, false},
        {"copied", [](const fs::path& file, const std::string& bytes) { return CopyAside(file, bytes); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Must come before the first keep, which then finds all the numbered names taken and has
        // to pick another.
        TakeEveryNumberedName(dir, "state.json");
        std::vector<fs::path> kept;
        for (const char* bytes : {"damaged once", "damaged twice"}) {
            // Written anew each round, since the renaming case has moved the file away.
            const fs::path file = dir.Write("state.json", bytes);
            auto aside = c.keep(file, bytes);
            ASSERT_TRUE(aside) << "a name is always free";
            EXPECT_EQ(aside->parent_path(), dir.path());
            EXPECT_EQ(ReadText(*aside), bytes);
            EXPECT_EQ(fs::exists(file), c.originalStays);
            kept.push_back(*aside);
        }
        EXPECT_EQ(ReadText(kept[0]), "damaged once") << "the second did not replace the first";
        // Counts the copies made beforehand by their text; one that was replaced would no longer
        // read "earlier". Two seconds of 999 names make 1998.
        int earlier = 0;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (ReadText(entry.path()) == "earlier") ++earlier;
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        }
        EXPECT_EQ(earlier, 2 * 999);
    }
}

TEST(DataFolderLock, OneHolderAtATimeAndLeftoversOfAStoppedWriteGo) {
    TempDir dir;
    const auto lockFile = dir / "game.lock";
    dir.Write("state.json", "kept");
    // Looks like a save that was cut off halfway. Taking the lock clears it away, while the
    // finished state.json and the unrelated notes file stay.
    dir.Write("state.json.tmp-0123456789abcdef", "half a save");
    dir.Write("notes.tmp-1", "not ours");
    {
        auto lock = DataFolderLock::TryAcquire(lockFile);
        ASSERT_TRUE(lock);
        EXPECT_EQ(DataFolderLock::Holder(lockFile), static_cast<long>(getpid()));
        EXPECT_FALSE(fs::exists(dir / "state.json.tmp-0123456789abcdef"));
        EXPECT_EQ(ReadText(dir / "state.json"), "kept");
        EXPECT_TRUE(fs::exists(dir / "notes.tmp-1"));

        // Another process, and another opening in this one, are refused while it lives.
        auto other = RunInChild([&] { return DataFolderLock::TryAcquire(lockFile) ? 1 : 0; }, 5s);
        EXPECT_EQ(other, 0);
        // A lock owned by the process as a whole would let this second opening through, so the
        // refusal has to work within one process too.
        EXPECT_FALSE(DataFolderLock::TryAcquire(lockFile));
    }
    // The return values are the other way round from the child above: here 0 means that the lock
    // was obtained.
    auto after = RunInChild([&] { return DataFolderLock::TryAcquire(lockFile) ? 0 : 1; }, 5s);
    EXPECT_EQ(after, 0) << "free once the holder is gone";
}

}  // namespace

// The log opens before anything else at start: whatever stands at its name
// must neither block the start nor redirect the lines.
TEST(LogFile, AppendsToARegularFileAndRefusesAnythingElseAtOnce) {
    TempDir dir;
    const auto log = dir.Write("velmora.log", "earlier\n");
    ASSERT_TRUE(Log::OpenFile(log));
    Log::Info("a line");
    // Closed before reading, so that the file is complete and later tests do not log into this
    // folder.
    Log::CloseFile();
    const std::string text = ReadText(log);
    EXPECT_TRUE(text.starts_with("earlier\n"));
    EXPECT_NE(text.find(" info: a line\n"), std::string::npos);

    ASSERT_EQ(mkfifo((dir / "fifo.log").c_str(), 0644), 0);
    const auto target = dir.Write("elsewhere.txt", "precious");
    fs::create_symlink(target, dir / "link.log");
    fs::create_directory(dir / "folder.log");
    for (const char* name : {"fifo.log", "link.log", "folder.log"}) {
        SCOPED_TRACE(name);
        auto outcome = RunInChild(
            [&] {
                if (Log::OpenFile(dir / name)) return 1;
                // Logging after a refused opening must still return, and must not reach the link's
                // target, which is read at the end.
                Log::Info("lost");
                return 0;
            },
            5s);
        ASSERT_TRUE(outcome) << "opening the log blocked";
        EXPECT_EQ(*outcome, 0) << "taken as the log file";
    }
    EXPECT_EQ(ReadText(target), "precious");
}

namespace engine {
namespace {

TEST(UtcTimestamp, EveryMomentPrintsItsOwnDate) {
    // The milliseconds count forward from the second, also before 1970: -1 with 381 is
    // 23:59:59.381, not a moment 1.381 seconds before midnight.
    struct Case {
        std::int64_t seconds;
        int millis;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "1970-01-01T00:00:00.000Z"},
        {1798035651, 411, "2026-12-23T14:20:51.411Z"},
        {-1, 381, "1969-12-31T23:59:59.381Z"},  // a clock set before 1970
        {-62135596800, 0, "0001-01-01T00:00:00.000Z"},
        {253402300799, 999, "9999-12-31T23:59:59.999Z"},
        {253402300800, 0, "10000-01-01T00:00:00.000Z"},
        {951782400, 0, "2000-02-29T00:00:00.000Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtcTimestamp(c.seconds, c.millis), c.text) << c.seconds;
    // The current time can't be compared with a fixed text, so only the length is checked: 24
    // characters.
    EXPECT_EQ(UtcTimestamp().size(), std::string_view("2026-12-23T14:20:51.411Z").size());
}

}  // namespace
}  // namespace engine
