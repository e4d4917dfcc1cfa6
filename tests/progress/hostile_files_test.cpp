/*
 * Puts things other than an ordinary file where the progress is read or written, and checks that
 * DataState copes. A FIFO or a device link at state.json must be moved aside and replaced by a
 * fresh saved record, within a time limit. A link at the temporary name must not lead a save into
 * another file.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/Log.h"
#include "progress/DataState.h"
#include "progress_fixture.h"
#include "support/Deadline.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using engine::LogLevel;

class HostileFilesTest : public testing::ProgressTest {};

// A FIFO or a device where the progress belongs: the game neither blocks on it
// nor reads it without end; it keeps it aside and starts fresh.
TEST_F(HostileFilesTest, AStateFileThatIsNoFileIsKeptAsideAndTheGameStartsFresh) {
    const struct {
        const char* what;
        void (*plant)(const fs::path& file);
    } cases[] = {
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        c.plant(StateFile());
        // A load stuck on a FIFO could not be stopped from the same thread, so it runs in a child
        // with ten seconds to finish. The child answers with a number: 0 when all is well, 1 to 5
        // for the check that failed.
        auto outcome = testing_support::RunInChild(
            [&] {
                engine::Log::Capture log;
                DataState::Load();
                if (DataState::Data().cards.size() != 3) return 1;  // the start deck
                // symlink_status looks at the entry itself, so a link left at this path fails the
                // check whatever it points to.
                if (!fs::is_regular_file(fs::symlink_status(StateFile()))) return 2;
                if (ParseProgressJson(FileText()).cards.size() != 3) return 3;
                if (!log.Contains(LogLevel::Error, "it is not a regular file")) return 4;
                return log.Contains(LogLevel::Error, "kept it as " + StateFile().string() + ".corrupt-") ? 0 : 5;
            },
            10s);
        ASSERT_TRUE(outcome) << "the load did not end";
        EXPECT_EQ(*outcome, 0);
    }
}

TEST_F(HostileFilesTest, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
    const fs::path target = dir.Write("elsewhere.txt", "precious");
    // A save that simply opened this name would write through the link into elsewhere.txt, and
    // renaming it afterwards would turn state.json into a link.
    fs::create_symlink(target, dir / "state.json.tmp");
    DataState::Data().cards.Set("b1", DataCard(40));

    DataState::Save();

    EXPECT_EQ(testing_support::ReadText(target), "precious");
    EXPECT_FALSE(fs::is_symlink(StateFile()));
    EXPECT_EQ(ParseProgressJson(FileText()).cards.at("b1").percentAppearing, 40);
}

}  // namespace
}  // namespace velmora
