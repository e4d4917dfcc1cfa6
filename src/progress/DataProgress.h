#pragma once
// The player's saved progress: one record, written whole to state.json.
//
// The file is one compact JSON object (UTF-8, no byte-order mark), members in
// the field order below and named as the fields; the maps are objects keyed by
// mission id, card id, or the BoosterType / Characters value name. Reading
// accepts any member order, ignores members it does not know and leaves a
// missing member at its fresh value.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/Enums.h"
#include "content/Records.h"
#include "progress/ProgressMap.h"

namespace velmora {

struct DataMission {
    bool isCompleted = false;  // the mission has been won
    std::int32_t winCount = 0;
    std::int32_t failCount = 0;

    bool operator==(const DataMission&) const = default;
};

struct DataCharacter {
    // General cards of this character gained since its last reward.
    std::int32_t nextBonusCount = 0;

    DataCharacter() = default;
    explicit DataCharacter(std::int32_t count) : nextBonusCount(count) {}
    bool operator==(const DataCharacter&) const = default;
};

struct DataCard {
    std::int32_t percentAppearing;  // draw weight in percent

    explicit DataCard(std::int32_t weight) : percentAppearing(weight) {}
    bool operator==(const DataCard&) const = default;
};

struct DataProgress {
    bool sound = true;  // written with the record; nothing reads it
    // Local clock hour minus UTC clock hour when the record was made (-23..23).
    std::int32_t timeZone = LocalHourOffset();
    // A platform language name; none or empty: not chosen yet.
    std::optional<std::string> language;
    std::int32_t advertisingRewardSwipesCount = 0;
    std::int32_t advertisingSwipesSinceLastShow = 0;
    std::int32_t advertisingResqueMissionFailsCount = 0;
    bool isAdvertisingRewardTutorialShown = false;
    bool isAdvertisingResqueTutorialShown = false;
    ProgressMap<BoosterType, std::int32_t> boosters;    // a type without an entry has none
    ProgressMap<std::string, DataMission> missions;     // by mission id
    ProgressMap<std::string, DataCard> cards;           // the general deck, by card id
    ProgressMap<Characters, DataCharacter> characters;  // characters met

    static std::int32_t LocalHourOffset();
    bool operator==(const DataProgress&) const = default;
};

// The record's own changes, over any record: DataState applies them to the
// live one and saves; the balance simulator applies them to records in memory.
std::int32_t BoosterCount(const DataProgress& progress, BoosterType type);
// Adds count (creating the entry); returns the new count.
std::int32_t AddBooster(DataProgress& progress, BoosterType type, std::int32_t count);
// One less, removing the entry at 1.
void ReduceBooster(DataProgress& progress, BoosterType type);
// Adds the cards to the general deck with their current weights (a card
// already there keeps the weight it has earned).
void AddCards(DataProgress& progress, std::span<Card* const> cards);
// A card of the general deck whose weight is above the minimum loses 5; false
// when the deck does not hold the card.
bool ReduceChange(DataProgress& progress, std::string_view cardId, std::int32_t minimalWeight);
// Marks the mission won and counts the win.
void CountWin(DataProgress& progress, std::string_view missionId);
// Counts the failure for the mission and for the rescue offer.
void CountFail(DataProgress& progress, std::string_view missionId);

// The file's text is not a progress record: not JSON, or JSON that is not one
// object. what() says what and where.
class ProgressFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ids for a log line about many records: the first few, then how many more.
std::string FewNames(std::span<const std::string_view> ids);

// Appends the record's file text to out (which a caller may reuse between saves).
void WriteProgressJson(const DataProgress& progress, std::string& out);
std::string ToProgressJson(const DataProgress& progress);
// Reads a record; ProgressFormatError when the text is not one. A member of the
// wrong type (a hand edit, a damaged byte) keeps its fresh value, and so the
// rest of the progress survives; each one is described in problems
// ("Progress member missions.k1.winCount should be a 32-bit integer").
DataProgress ParseProgressJson(std::string_view text, std::vector<std::string>* problems = nullptr);

}  // namespace velmora
