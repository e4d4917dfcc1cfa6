#pragma once
// The player's progress store: one DataProgress record, loaded once from
// state.json in the persistent data folder and written whole after most
// changes. The record in memory is the only source of truth; the file is
// written, never read again.
//
// Changes that do not save themselves (ReduceBooster, FailMission,
// EnsureMissionExists, counters changed in place through Missions() or
// characters()) reach the file with the next save of any kind. The rules
// service saves right after a lost mission (GameManager::FailMission), so the
// loss, the Oracle it takes and the rescue counter survive a kill; a stone
// spent during a mission still waits for the next save.
//
// A save replaces the file atomically. A failed one never throws: the record
// keeps the change and the save stays pending (IsSavePending) until a later
// save succeeds; the first failure and the recovery are logged once each (the
// app's SaveService retries a pending save every few seconds). A file that is
// no record at all is kept aside as "state.json.corrupt-<UTC time>" and the
// game starts fresh, as on a first run;
// in one with members of the wrong type only those start fresh: the original
// is copied to that name and the repaired record saved.
// Main thread only; Load after the catalog is live (a fresh record needs the
// deck "start").

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "content/Enums.h"
#include "content/Records.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "progress/DataProgress.h"

namespace velmora {

// The progress file is there but could not be read this time (no descriptor
// left, no permission, a disk error): what() ends with the system's message.
// Nothing was changed; the start-up stops with it.
class ProgressReadError : public std::system_error {
public:
    ProgressReadError(int error, const std::string& what) : std::system_error(error, std::generic_category(), what) {}
};

class DataState {
public:
    static constexpr std::string_view FileName = "state.json";
    static constexpr std::string_view StartDeckId = "start";

    // The persistent data folder followed by "/state.json", fixed at first use.
    static const std::string& Path();
    // The live record.
    static DataProgress& Data();

    // Reads the file into the record, or Init when there is none.
    // ProgressReadError when it is there but can't be read.
    static void Load();
    // Load or Init has filled the record (and no Reset came after).
    static bool IsLoaded();
    // A fresh record holding the deck "start" (catalog order) as general deck; saves.
    static void Init();
    // Writes the whole record to Path (held back inside a batch; nothing while
    // saving is off). When the write fails the save stays pending.
    static void Save();
    // The last save did not reach the disk; the record holds what it lacks.
    static bool IsSavePending();
    // Why, as the system said it ("Can't save …/state.json: Is a directory");
    // empty when no save is pending.
    static const std::string& SaveProblem();

    // Saves asked for between BeginBatch and EndBatch are held back; the
    // outermost EndBatch writes once when any was asked for.
    static void BeginBatch();
    static void EndBatch();
    // Off, saves write nothing: benchmarks and simulations that only need the
    // record in memory.
    static void SetSavingEnabled(bool enabled);
    // How many times the record was written to the file since the start (or Reset).
    static std::uint64_t WriteCount();

    static ProgressMap<std::string, DataMission>& Missions();
    static ProgressMap<Characters, DataCharacter>& characters();

    // The general deck as catalog cards, each given its stored weight; the
    // start deck (not stored) while nothing is stored. Stored ids the catalog
    // no longer has are skipped (and logged once).
    static std::vector<Card*> Cards();
    // Adds the cards to the general deck with their current weights (a card
    // already there keeps its stored weight); saves.
    static void SetCards(std::span<Card* const> cards);

    // The stored language, or none when it is missing, empty or no language name.
    static std::optional<engine::SystemLanguage> Language();
    // Stores the language's name (empty text for none); saves.
    static void SetLanguage(std::optional<engine::SystemLanguage> language);

    static std::int32_t BoosterCount(BoosterType type);
    // Adds count (creating the entry); saves; returns the new count.
    static std::int32_t AddBooster(BoosterType type, std::int32_t count);
    // One less, removing the entry at 1; does not save.
    static void ReduceBooster(BoosterType type);
    // ReduceBooster(Oracle), then saves.
    static void ReduceBoosters();

    // Removes the card from the general deck; saves in every case.
    static void RemoveCard(std::string_view cardId);
    // A card of the general deck whose weight is above the minimum loses 5; saves.
    // Without the card: nothing, not even a save.
    static void ReduceChange(std::string_view cardId, std::int32_t minimalWeight);

    static bool IsFinishedMission(std::string_view missionId);
    // Does not save.
    static void EnsureMissionExists(std::string_view missionId);
    // Marks the mission won and counts the win; saves.
    static void WinMission(std::string_view missionId);
    // Counts the failure for the mission and for the rescue offer; does not save.
    static void FailMission(std::string_view missionId);
    static std::int32_t MissionWinCount(std::string_view missionId);
    static std::int32_t MissionFailCount(std::string_view missionId);

    // Meets the character (count 0) and saves, unless it was met already.
    static void TryUnlockCharacter(Characters character);

    // The advertisement counters and tutorial flags; every write saves.
    static std::int32_t AdvertisingRewardSwipesCount();
    static void SetAdvertisingRewardSwipesCount(std::int32_t value);
    static std::int32_t AdvertisingSwipesSinceLastShow();
    static void SetAdvertisingSwipesSinceLastShow(std::int32_t value);
    static std::int32_t AdvertisingResqueMissionFailsCount();
    static void SetAdvertisingResqueMissionFailsCount(std::int32_t value);
    static bool IsAdvertisingRewardTutorialShown();
    static void SetIsAdvertisingRewardTutorialShown(bool value);
    static bool IsAdvertisingResqueTutorialShown();
    static void SetIsAdvertisingResqueTutorialShown(bool value);

    // Forgets the path and the record: the next use starts over (tests, and a
    // program that changes its data folder).
    static void Reset();
};

}  // namespace velmora
