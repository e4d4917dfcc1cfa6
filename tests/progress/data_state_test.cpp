/*
 * Tests the static DataState store against a real state file in a test folder. The cases change
 * progress through DataState's calls, or directly through the record that Data() hands out, and
 * then compare the record in memory with the file parsed back by Saved(), its raw bytes or the
 * folder listing. The gap between memory and file is the main subject, since some calls save at
 * once and others leave the change for a later save. A change made through Data() reaches the disk
 * only when a later call saves. Cards() also writes into the shared card catalog, so state lives
 * there too.
 */
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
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
using engine::SystemLanguage;

// Adds readers for both sides of a save: StoredIds() looks at the record in memory, Saved() and
// FolderNames() look at the disk. Comparing the two shows whether a call has saved.
class DataStateTest : public testing::ProgressTest {
protected:
    std::vector<std::string> Names(const std::vector<Card*>& cards) {
        std::vector<std::string> names;
        for (Card* card : cards) names.push_back(card->name);
        return names;
    }
    // Takes the ids in the record's own order, so tests can check where new cards go. It also
    // shows ids the catalog lacks, which Cards() leaves out.
    std::vector<std::string> StoredIds() {
        std::vector<std::string> ids;
        for (auto& [id, card] : DataState::Data().cards) ids.push_back(id);
        return ids;
    }
    // The saved file, read back as a record.
    DataProgress Saved() { return ParseProgressJson(FileText()); }
    // What the data folder holds: a save leaves no temporary file behind.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        // A directory_iterator gives entries in no set order; sorting makes the comparison stable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Strings = std::vector<std::string>;

TEST_F(DataStateTest, PathIsTheDataFolderFile) {
    EXPECT_EQ(DataState::Path(), (dir.path() / "state.json").string());
}

TEST_F(DataStateTest, FirstRunSavesTheStartDeckAtOnce) {
    // There is no file yet, so Load() fills in the start deck and writes it without waiting for a
    // change.
    DataState::Load();
    ASSERT_TRUE(fs::exists(StateFile()));
    // The hour offset depends on the machine running the test, so it is computed and spliced into
    // an otherwise fixed text.
    const std::string tz = std::to_string(DataProgress::LocalHourOffset());
    EXPECT_EQ(FileText(), R"({"sound":true,"timeZone":)" + tz +
                              R"(,"language":null,"advertisingRewardSwipesCount":0,"advertisingSwipesSinceLastShow":0,)"
                              R"("advertisingResqueMissionFailsCount":0,"isAdvertisingRewardTutorialShown":false,)"
                              R"("isAdvertisingResqueTutorialShown":false,"boosters":{},"missions":{},)"
                              R"("cards":{"s1":{"percentAppearing":100},"s2":{"percentAppearing":100},)"
                              R"("s3":{"percentAppearing":100}},"characters":{}})");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"state.json"});
}

TEST_F(DataStateTest, ExistingFileIsLoadedAsItIs) {
    // The text holds only three members. A save writes the full record, so even one made during
    // Load() would change the bytes and fail the last comparison.
    const std::string text = R"({"cards":{"b1":{"percentAppearing":40}},"boosters":{"Oracle":2},"sound":false})";
    dir.Write("state.json", text);
    DataState::Load();
    // The start deck is not mixed into a stored one: b1 stays the only card.
    EXPECT_EQ(StoredIds(), Strings{"b1"});
    EXPECT_EQ(DataState::BoosterCount(BoosterType::Oracle), 2);
    EXPECT_FALSE(DataState::Data().sound);
    EXPECT_EQ(FileText(), text) << "loading writes nothing";
}

TEST_F(DataStateTest, BoostersCountUpAndDownToNoEntry) {
    DataState::Load();
    // AddBooster() returns the new total and saves, so the file can be read right after it.
    EXPECT_EQ(DataState::AddBooster(BoosterType::MagicStone, 3), 3);
    EXPECT_EQ(DataState::AddBooster(BoosterType::Oracle, 2), 2);
    EXPECT_EQ(Saved().boosters.at(BoosterType::Oracle), 2);

    DataState::ReduceBooster(BoosterType::Oracle);
    EXPECT_EQ(DataState::BoosterCount(BoosterType::Oracle), 1);
    EXPECT_EQ(Saved().boosters.at(BoosterType::Oracle), 2) << "spending waits for the next save";
    // Unlike ReduceBooster(), this call writes the file, which held 2 while memory held 1. A count
    // that falls to 0 loses its entry, so the booster's name disappears from the text as well.
    DataState::ReduceBoosters();  // the last oracle
    EXPECT_EQ(DataState::BoosterCount(BoosterType::Oracle), 0);
    EXPECT_FALSE(DataState::Data().boosters.contains(BoosterType::Oracle));
    EXPECT_EQ(FileText().find("Oracle"), std::string::npos);

    DataState::ReduceBooster(BoosterType::Oracle);  // none left: nothing
    DataState::ReduceBooster(BoosterType::FearStone);
    EXPECT_EQ(DataState::BoosterCount(BoosterType::Oracle), 0);
    // MagicStone still has its 3, so neither ReduceBoosters() nor the calls on absent boosters
    // touched it.
    EXPECT_EQ(DataState::BoosterCount(BoosterType::MagicStone), 3);
}

TEST_F(DataStateTest, WeightDecayStepsByFiveWhileAboveTheMinimum) {
    struct Case {
        std::int32_t weight, minimum, expected;
    };
    // The minimum decides whether a step is taken; it is not a floor. 21 is above 20, so it drops
    // by the full 5 to 16. A weight equal to the minimum stays, and so does 0.
    for (auto [weight, minimum, expected] : std::vector<Case>{{100, 20, 95}, {20, 20, 20}, {21, 20, 16}, {0, 20, 0}}) {
        DataState::Data().cards.Set("s1", DataCard(weight));
        DataState::ReduceChange("s1", minimum);
        EXPECT_EQ(DataState::Data().cards.at("s1").percentAppearing, expected) << weight << " min " << minimum;
        // The weight was put in through Data(), which does not save, so finding it in the file
        // means ReduceChange() saved. That holds even when the weight did not move: after the
        // first case leaves 95 in the file, the second must leave 20.
        EXPECT_EQ(Saved().cards.at("s1").percentAppearing, expected);
    }

    // With a minimum of 22 a weight walks 100, 95, … 25, 20 and stays there.
    DataState::Data().cards.Set("s1", DataCard(100));
    std::vector<std::int32_t> walk;
    for (int i = 0; i < 20; ++i) {
        DataState::ReduceChange("s1", 22);
        walk.push_back(DataState::Data().cards.at("s1").percentAppearing);
    }
    EXPECT_EQ(walk[0], 95);
    // walk[i] is 100 - 5 * (i + 1) up to here, so walk[15] is 100 - 80 = 20. As 20 is below 22,
    // the four calls after it change nothing.
    EXPECT_EQ(walk[15], 20);
    EXPECT_EQ(walk.back(), 20);
}

TEST_F(DataStateTest, DecayOfACardOutsideTheDeckWritesNothing) {
    DataState::Load();
    // With the file deleted, a save would show itself by creating the file again. Later tests use
    // the same method.
    fs::remove(StateFile());
    DataState::ReduceChange("b1", 20);
    EXPECT_FALSE(fs::exists(StateFile()));
    EXPECT_FALSE(DataState::Data().cards.contains("b1"));
}

TEST_F(DataStateTest, FailureReachesTheFileOnlyWithTheNextSave) {
    DataState::Load();
    // One failure raises two counters in memory, the mission's own and the one kept on the record
    // itself.
    DataState::FailMission("m1");
    EXPECT_EQ(DataState::MissionFailCount("m1"), 1);
    EXPECT_EQ(DataState::AdvertisingResqueMissionFailsCount(), 1);
    EXPECT_FALSE(DataState::IsFinishedMission("m1"));

    // The app stops here: a new run reads no failure.
    DataState::Reset();
    // Reset() dropped the record without saving it, so this reads the file written by the first
    // Load().
    DataState::Load();
    EXPECT_EQ(DataState::MissionFailCount("m1"), 0);
    // Asking for the count of an unknown mission gives 0 and must not add an entry for it.
    EXPECT_FALSE(DataState::Missions().contains("m1"));

    // The earlier failure is lost, so this one counts as the first and both counters end at 1, not
    // 2.
    DataState::FailMission("m1");
    DataState::EnsureMissionExists("m2");
    DataState::SetAdvertisingSwipesSinceLastShow(4);  // any save carries them
    DataProgress saved = Saved();
    EXPECT_EQ(saved.missions.at("m1"), (DataMission{false, 0, 1}));
    EXPECT_EQ(saved.missions.at("m2"), DataMission{});
    EXPECT_EQ(saved.advertisingResqueMissionFailsCount, 1);
}

TEST_F(DataStateTest, WinningMarksTheMissionAndSaves) {
    DataState::Load();
    EXPECT_EQ(DataState::MissionWinCount("m1"), 0);
    // The failure waits in memory and the wins carry it to the file: one failure and two wins give
    // {true, 2, 1}, in the order completed, wins, failures.
    DataState::FailMission("m1");
    DataState::WinMission("m1");
    DataState::WinMission("m1");
    EXPECT_TRUE(DataState::IsFinishedMission("m1"));
    EXPECT_EQ(Saved().missions.at("m1"), (DataMission{true, 2, 1}));
    EXPECT_FALSE(DataState::IsFinishedMission("m2"));
}

TEST_F(DataStateTest, LanguageRoundTrip) {
    DataState::Load();
    DataState::SetLanguage(SystemLanguage::English);
    EXPECT_EQ(DataState::Language(), SystemLanguage::English);
    EXPECT_EQ(Saved().language, "English");

    DataState::SetLanguage(std::nullopt);
    EXPECT_EQ(Saved().language, "");
    EXPECT_EQ(DataState::Language(), std::nullopt);

    struct Case {
        std::optional<std::string> stored;
        std::optional<SystemLanguage> read;
    };
    // A stored name counts only if it matches a language name exactly, including case and spaces,
    // so russian and Russian with a leading space both read as no language.
    for (const auto& [stored, read] : std::vector<Case>{{std::nullopt, std::nullopt},
                                                        {"", std::nullopt},
                                                        {"Klingon", std::nullopt},
                                                        {"russian", std::nullopt},
                                                        {" Russian", std::nullopt},
                                                        {"Russian", SystemLanguage::Russian},
                                                        {"ChineseTraditional", SystemLanguage::ChineseTraditional}}) {
        // Written straight into the record because SetLanguage() takes a SystemLanguage and can't
        // be given a text such as Klingon.
        DataState::Data().language = stored;
        EXPECT_EQ(DataState::Language(), read) << stored.value_or("(none)");
    }
}

TEST_F(DataStateTest, EmptyDeckReadsAsTheStartDeckWithoutStoringIt) {
    DataState::Load();
    DataState::Data().cards.clear();
    // Clearing the cards through Data() does not save, so this puts the empty deck on disk before
    // the file is taken as the reference.
    DataState::Save();
    const std::string before = FileText();
    EXPECT_EQ(Names(DataState::Cards()), (Strings{"s1", "s2", "s3"}));
    EXPECT_TRUE(DataState::Data().cards.empty());
    EXPECT_EQ(FileText(), before);
}

TEST_F(DataStateTest, ReadingTheDeckWritesStoredWeightsOntoCatalogCards) {
    DataState::Data().cards.Set("b2", DataCard(30));
    DataState::Data().cards.Set("s1", DataCard(65));
    // The deck comes back in stored order, b2 before s1, as pointers to the catalog's own cards.
    // The stored weights are written onto those shared objects, so other holders of the same card
    // see them too.
    auto deck = DataState::Cards();
    ASSERT_EQ(Names(deck), (Strings{"b2", "s1"}));
    EXPECT_EQ(CardModel::GetCard("b2")->percentAppearing, 30);
    EXPECT_EQ(deck[1], CardModel::GetCard("s1"));
    EXPECT_EQ(deck[1]->percentAppearing, 65);
}

TEST_F(DataStateTest, StoredCardsTheCatalogLacksAreSkippedAndLoggedOnce) {
    DataState::Data().cards.Set("gone", DataCard(50));
    DataState::Data().cards.Set("s2", DataCard(50));
    // However many there are: one line, at every start.
    for (int i = 0; i < 100000; ++i) DataState::Data().cards.Set("lost" + std::to_string(i), DataCard(5));
    engine::Log::Capture log;
    EXPECT_EQ(Names(DataState::Cards()), Strings{"s2"});
    EXPECT_EQ(Names(DataState::Cards()), Strings{"s2"});
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // The missing ids are gone plus lost0 to lost99999. The message names the first five in stored
    // order and counts the rest, 100001 - 5 = 99996, so it stays short however many there are.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "holds 100001 cards the catalog does not have (gone, lost0, lost1, "
                             "lost2, lost3 and 99996 more)"));
    EXPECT_TRUE(DataState::Data().cards.contains("gone")) << "kept for a catalog that has it again";
}

TEST_F(DataStateTest, AddingCardsKeepsWeightsAlreadyStored) {
    DataState::Load();
    DataState::Data().cards.Set("s1", DataCard(50));
    // SetCards() takes a new card's weight from the catalog object, so this 70 ends up in the
    // record, while b1 brings 100.
    CardModel::GetCard("b2")->percentAppearing = 70;  // an earlier read of another deck
    auto bonus = CardModel::GetCardsByDeckId("bonus");
    std::vector<Card*> added = {CardModel::GetCard("s1"), bonus[0], bonus[1], bonus[0]};
    // This adds to the deck and does not replace it: s2 and s3 are not in the list and stay. The
    // stored 50 of s1 is kept, the repeated bonus[0] makes no second entry, and new ids go after
    // the old ones.
    DataState::SetCards(added);
    EXPECT_EQ(StoredIds(), (Strings{"s1", "s2", "s3", "b1", "b2"}));
    DataProgress saved = Saved();
    EXPECT_EQ(saved.cards.at("s1").percentAppearing, 50);
    EXPECT_EQ(saved.cards.at("b1").percentAppearing, 100);
    EXPECT_EQ(saved.cards.at("b2").percentAppearing, 70);
}

TEST_F(DataStateTest, RemovingACardSavesEvenWhenItIsNotThere) {
    DataState::Load();
    DataState::RemoveCard("s2");
    EXPECT_EQ(StoredIds(), (Strings{"s1", "s3"}));
    EXPECT_FALSE(Saved().cards.contains("s2"));
    fs::remove(StateFile());
    // The id matches no card and the record does not change, but RemoveCard() writes anyway, so
    // the deleted file comes back.
    DataState::RemoveCard("nothing");
    EXPECT_TRUE(fs::exists(StateFile()));
}

TEST_F(DataStateTest, MeetingACharacterOnce) {
    DataState::Load();
    DataState::TryUnlockCharacter(Characters::witch);
    EXPECT_EQ(Saved().characters.at(Characters::witch), DataCharacter(0));
    // Sets a count that a second unlock would wipe out if it replaced the entry with a new one
    // starting at 0.
    DataState::characters().at(Characters::witch).nextBonusCount = 4;
    fs::remove(StateFile());
    DataState::TryUnlockCharacter(Characters::witch);
    EXPECT_FALSE(fs::exists(StateFile())) << "already met: nothing changes";
    EXPECT_EQ(DataState::characters().at(Characters::witch).nextBonusCount, 4);
}

TEST_F(DataStateTest, CountersAndFlagsSaveOnEveryWrite) {
    DataState::Load();
    DataState::SetAdvertisingRewardSwipesCount(3);
    DataState::SetAdvertisingSwipesSinceLastShow(5);
    DataState::SetAdvertisingResqueMissionFailsCount(2);
    DataState::SetIsAdvertisingRewardTutorialShown(true);
    DataState::SetIsAdvertisingResqueTutorialShown(true);
    DataProgress saved = Saved();
    EXPECT_EQ(saved.advertisingRewardSwipesCount, 3);
    EXPECT_EQ(saved.advertisingSwipesSinceLastShow, 5);
    EXPECT_EQ(saved.advertisingResqueMissionFailsCount, 2);
    EXPECT_TRUE(saved.isAdvertisingRewardTutorialShown);
    EXPECT_TRUE(saved.isAdvertisingResqueTutorialShown);
    EXPECT_EQ(DataState::AdvertisingRewardSwipesCount(), 3);
    EXPECT_TRUE(DataState::IsAdvertisingResqueTutorialShown());
}

TEST_F(DataStateTest, FailedSaveKeepsTheOldFileAndStaysPendingWithTheSystemMessage) {
    DataState::Load();
    const std::string before = FileText();
    // No byte may be written: the temporary file stays empty and is never renamed.
    // (A descriptor limit would do as well, but the sanitizers need descriptors
    // to look at the error the save catches.)
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead, whose system text is the "File too large"
    // looked for below.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    DataState::SetAdvertisingRewardSwipesCount(7);
    // The limit covers the whole process, so it is lifted before the checks. The handler is put
    // back after it; the other way round, a write in between could end the test run.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(DataState::IsSavePending());
    EXPECT_NE(DataState::SaveProblem().find("File too large"), std::string::npos) << DataState::SaveProblem();
    EXPECT_EQ(DataState::AdvertisingRewardSwipesCount(), 7) << "the record keeps the change";
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"state.json"});
    // With the limit gone, a plain Save() writes the waiting change and clears both the pending
    // mark and the message.
    DataState::Save();
    EXPECT_EQ(Saved().advertisingRewardSwipesCount, 7);
    EXPECT_FALSE(DataState::IsSavePending());
    EXPECT_EQ(DataState::SaveProblem(), "");
}

TEST_F(DataStateTest, SaveThatRunsOutOfSpaceLeavesNoHalfFile) {
    DataState::Load();
    const std::string before = FileText();
    // Each entry takes over 30 bytes, so the record grows past 6 kB and can't fit under the
    // 1024-byte limit set below.
    for (int i = 0; i < 200; ++i) DataState::Data().cards.Set("card" + std::to_string(i), DataCard(100));

    // A file size limit stands in for a full disk: the write stops part way.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    DataState::Save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(DataState::SaveProblem().find("File too large"), std::string::npos) << DataState::SaveProblem();
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"state.json"});
    // 3 start cards plus the 200 added: a failed save takes nothing from memory.
    EXPECT_EQ(DataState::Data().cards.size(), 203u);
}

}  // namespace
}  // namespace velmora
