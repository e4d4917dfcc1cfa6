// Files that only grow by lines (the log, the SDK call records): whole lines
// or none, a torn end mended, rotation keeping the last two.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/AppendOnlyFile.h"
#include "engine/Log.h"
#include "support/Deadline.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::LimitFileSize;
using testing_support::ReadText;
using testing_support::RunInChild;
using testing_support::TempDir;

TEST(AppendOnlyFile, ALineTornAtTheEndStartsTheNextOnANewLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "next\n"},
        {"whole\n", "whole\nnext\n"},
        {"half a li", "half a li\nnext\n"},
    };
    for (const auto& [before, after] : cases) {
        TempDir dir;
        const auto file = dir.Write("a.log", before);
        AppendOnlyFile log(file);
        EXPECT_EQ(log.Append("next"), std::nullopt);
        EXPECT_EQ(ReadText(file), after) << before;
    }
}

// A full disk: the line that does not fit is taken back whole, the next one
// that fits follows the last whole line.
TEST(AppendOnlyFile, ALineThatDoesNotFitIsNotWrittenAtAll) {
    TempDir dir;
    const auto file = dir.Write("a.log", "earlier\n");
    auto outcome = RunInChild(
        [&] {
            LimitFileSize(24);
            AppendOnlyFile log(file);
            if (log.Append(std::string(30, 'x')) != std::string("File too large")) return 1;
            if (log.Append("fits")) return 2;
            return 0;
        },
        5s);
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(ReadText(file), "earlier\nfits\n");
}

TEST(AppendOnlyFile, RotatesKeepingTheLastTwo) {
    TempDir dir;
    const auto file = dir / "a.log";
    {
        AppendOnlyFile log(file, 20);  // two lines of eight bytes each
        for (int i = 0; i < 10; ++i) ASSERT_EQ(log.Append("line-0" + std::to_string(i)), std::nullopt);
        EXPECT_EQ(ReadText(file), "line-08\nline-09\n");
        EXPECT_EQ(ReadText(dir / "a.log.1"), "line-06\nline-07\n");
        EXPECT_EQ(ReadText(dir / "a.log.2"), "line-04\nline-05\n");
        EXPECT_FALSE(fs::exists(dir / "a.log.3"));
        // A line longer than the limit has a file of its own.
        ASSERT_EQ(log.Append(std::string(30, 'x')), std::nullopt);
        EXPECT_EQ(ReadText(file), std::string(30, 'x') + "\n");
        EXPECT_EQ(ReadText(dir / "a.log.1"), "line-08\nline-09\n");
    }
    // Rotation goes by the size on the disk, also one left by an earlier run.
    AppendOnlyFile again(file, 20);
    ASSERT_EQ(again.Append("new"), std::nullopt);
    EXPECT_EQ(ReadText(file), "new\n");
}

// Someone (another copy refused at start, a person) moved the file away: the
// lines go to the name again, not to the moved file.
TEST(AppendOnlyFile, WritesToTheNameEvenWhenTheFileWasMovedAway) {
    TempDir dir;
    const auto file = dir / "a.log";
    AppendOnlyFile log(file);
    ASSERT_EQ(log.Append("one"), std::nullopt);
    fs::rename(file, dir / "moved.log");
    ASSERT_EQ(log.Append("two"), std::nullopt);
    EXPECT_EQ(ReadText(dir / "moved.log"), "one\n");
    EXPECT_EQ(ReadText(file), "two\n");
    fs::remove(file);
    fs::create_symlink(dir / "moved.log", file);
    EXPECT_EQ(log.Append("three"), std::string("it is a link"));
    EXPECT_EQ(ReadText(dir / "moved.log"), "one\n");
}

TEST(LogFile, WholeLinesOnlyAfterATornEndAndOnAFullDisk) {
    TempDir dir;
    const auto file = dir.Write("velmora.log", "torn");
    auto outcome = RunInChild(
        [&] {
            LimitFileSize(200);
            if (!Log::OpenFile(file)) return 1;
            Log::Info("a line");
            Log::Info(std::string(300, 'x'));  // does not fit
            Log::Info("another line");
            return 0;
        },
        5s);
    ASSERT_EQ(outcome, 0);
    const std::string text = ReadText(file);
    ASSERT_TRUE(text.starts_with("torn\n")) << text;
    const std::size_t second = text.find('\n', 5) + 1;
    EXPECT_TRUE(text.substr(5, second - 5).ends_with(" info: a line\n")) << text;
    EXPECT_TRUE(text.substr(second).ends_with(" info: another line\n")) << text;
    EXPECT_EQ(text.find('x'), std::string::npos) << text;
}

TEST(LogFile, RotatesPastFourMebibytesKeepingTheLastTwo) {
    TempDir dir;
    const auto file = dir / "velmora.log";
    ASSERT_TRUE(Log::OpenFile(file));
    Log::SetStderrLevel(LogLevel::Error);
    const std::string line(std::size_t{64} << 10, 'x');
    for (int i = 0; i < 200; ++i) Log::Info(line);  // about 12.5 MiB
    Log::Info("the last line");
    Log::CloseFile();
    Log::SetStderrLevel(LogLevel::Info);
    for (const char* name : {"velmora.log.1", "velmora.log.2"}) {
        EXPECT_GT(fs::file_size(dir / name), 3u << 20) << name;
        EXPECT_LE(fs::file_size(dir / name), AppendOnlyFile::DefaultRotateSize) << name;
    }
    EXPECT_LE(fs::file_size(file), AppendOnlyFile::DefaultRotateSize);
    EXPECT_FALSE(fs::exists(dir / "velmora.log.3"));
    EXPECT_TRUE(ReadText(file).ends_with(" info: the last line\n"));
}

}  // namespace
