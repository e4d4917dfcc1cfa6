#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "progress/DataState.h"
#include "progress_fixture.h"

namespace velmora {
namespace {

constexpr int kCards = 3000;  // a file of about 100 kB: a kill often lands mid-write

std::string CardId(int i) {
    return "card_" + std::to_string(i);
}

// Every saved record is consistent with its counter: a file mixing two saves
// would fail this.
std::int32_t Weight(std::int32_t counter, int card) {
    return (counter + card) % 101;
}

// Saves without end, changing every card each time; tells the parent once the
// first save is done.
[[noreturn]] void SaveForever(std::int32_t first, int readyFd) {
    auto& data = DataState::Data();
    for (std::int32_t n = first;; ++n) {
        data.advertisingRewardSwipesCount = n;
        int i = 0;
        for (auto& [id, card] : data.cards) card.percentAppearing = Weight(n, i++);
        try {
            DataState::Save();
        } catch (...) {
            _exit(3);
        }
        if (n == first) {
            char ready = 1;
            if (write(readyFd, &ready, 1) != 1) _exit(4);
        }
    }
}

class KillDuringSaveTest : public testing::ProgressTest {
protected:
    // Removes the temporary files a killed save left and says whether there
    // was one: the kill then landed between creating it and the rename.
    bool RemoveTemporaries() const {
        bool found = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (!entry.path().filename().string().starts_with("state.json.tmp")) continue;
            found = true;
            std::filesystem::remove(entry.path());
        }
        return found;
    }
};

TEST_F(KillDuringSaveTest, FileAlwaysHoldsOneWholeSavedRecord) {
    auto& data = DataState::Data();
    for (int i = 0; i < kCards; ++i) data.cards.Set(CardId(i), DataCard(100));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 6000);  // microseconds after the first save

    int midSave = 0;  // kills that left a temporary file: the save was under way
    for (int round = 0; round < 100; ++round) {
        const std::int32_t first = round * 1'000'000 + 1;
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            SaveForever(first, ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "the child did not save (exit " << WEXITSTATUS(status) << ")";
        ASSERT_TRUE(WIFSIGNALED(status));

        midSave += RemoveTemporaries() ? 1 : 0;
        const std::string text = FileText();
        DataProgress saved;
        ASSERT_NO_THROW(saved = ParseProgressJson(text)) << "round " << round;
        const std::int32_t n = saved.advertisingRewardSwipesCount;
        ASSERT_GE(n, first) << "round " << round << ": a save of this round is on disk";
        ASSERT_EQ(saved.cards.size(), static_cast<std::size_t>(kCards));
        int i = 0;
        for (auto& [id, card] : saved.cards) {
            ASSERT_EQ(id, CardId(i));
            ASSERT_EQ(card.percentAppearing, Weight(n, i)) << "round " << round << " card " << i;
            ++i;
        }
        ASSERT_EQ(ToProgressJson(saved), text) << "exactly the bytes of one save";
    }
    RecordProperty("killsDuringASave", midSave);
    std::printf("%d of 100 kills landed during a save\n", midSave);
    // Without these the test would show nothing about a stop mid-save.
    EXPECT_GT(midSave, 0) << "no kill landed during a save";
}

}  // namespace
}  // namespace velmora
