/*
 * Keeps the one live progress record in a process-wide state object and moves it between memory
 * and its JSON file. Load reads the bytes and parses them into the record; with no file, or one
 * that is no record, Init builds a fresh one from the start deck. The changing methods edit the
 * record through Data(), and most then call Save, which serializes the whole record and hands the
 * text to the SavedFile. An open batch reduces those saves to one flag, which the outermost
 * EndBatch acts on. The state is shared without a lock, so calls from several threads would race.
 */
#include "progress/DataState.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "content/CardModel.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Os.h"

namespace velmora {
namespace fs = std::filesystem;
namespace {

// Everything the static methods of DataState share. Reset has to restore each member by hand, so a
// new member needs a line there too.
struct StoreState {
    std::optional<std::string> path;
    DataProgress data;
    std::string buffer;                               // the file text, kept between saves for its capacity
    std::unordered_set<std::string> reportedMissing;  // stored ids the catalog lacks, logged once
    // Number of BeginBatch calls still open; Save writes only at 0.
    int batchDepth = 0;
    bool batchSaveAsked = false;  // a save was asked for inside the batch
    bool savingEnabled = true;
    bool loaded = false;
    std::uint64_t writes = 0;
    engine::SavedFile file{"Progress"};
};

// Built on first call, so use from another file's static initializer does not depend on
// initialization order.
StoreState& State() {
    static StoreState state;
    return state;
}

// The whole file; none when there is none. A failed open or read throws: a
// good file that can't be read now must not be taken for a damaged one.
// Something at the progress file's name that is no file the game could have
// written (a FIFO, a device, a file over the read limit): it is kept aside
// like damaged content.
struct NotAProgressFile {
    std::string reason;
};

// Failures leave by two exceptions with different results: ProgressReadError passes through Load
// and leaves record and file as they were, while NotAProgressFile is caught there and leads to a
// fresh record.
std::optional<std::string> ReadWhole(const fs::path& file) {
    // Declared to return the function's own type although it always throws, so that it can stand
    // in a return statement or a conditional expression.
    const auto fail = [&](int error) -> std::optional<std::string> {
        throw ProgressReadError(error, "Can't read the progress file " + file.string());
    };
    // Non-blocking, so that a FIFO in its place can't hold the start.
    int error = 0;
    const auto fd = engine::os::Open(file, engine::os::OpenMode::Read, error);
    // Only a missing file counts as "no progress yet". Treating another error, such as a denied
    // permission, the same way would make Load call Init and save a fresh record over the real
    // one.
    if (!fd) return error == ENOENT ? std::nullopt : fail(error);
    const auto info = engine::os::Status(*fd, error);
    if (!info) return fail(error);
    if (info->kind == engine::os::FileKind::Folder) {
        return fail(EISDIR);  // a folder is no damage of ours: the start stops and says so
    }
    if (info->kind != engine::os::FileKind::Regular) throw NotAProgressFile{"it is not a regular file"};
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const auto got = engine::os::Read(*fd, chunk, sizeof chunk, error);
        if (got && *got > 0) {
            bytes.append(chunk, *got);
            // Checked after each chunk of at most 64 KiB, so an endless or huge source stops the
            // loop soon after the limit; a file of exactly the limit still passes.
            if (bytes.size() > engine::MaxReadFileSize) throw NotAProgressFile{"it is larger than 64 MiB"};
        } else if (got) {
            // A successful read of 0 bytes is the end of the file. EAGAIN matches neither this
            // branch nor the next and goes round the loop again.
            break;
        } else if (error != EAGAIN) {
            return fail(error);
        }
    }
    return bytes;
}

// Moves an unreadable file out of the way without losing a byte of it.
std::optional<fs::path> KeepAsideCopy(const fs::path& file, const std::optional<std::string>& bytes) {
    // Tries the rename first, which also frees the name for the new file. The copy is the fallback
    // and needs the bytes already read; without them the result is none and the caller can only
    // log that.
    if (auto kept = engine::KeepAside(file)) return kept;
    // Renaming failed (an odd file system): leave the original and write a copy.
    if (!bytes) return std::nullopt;
    return engine::CopyAside(file, *bytes);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : "; ") + line;
    return out;
}

}  // namespace

const std::string& DataState::Path() {
    auto& state = State();
    // The folder is asked for once. The returned reference points into the state, so it must not
    // be kept across Reset, which destroys the string.
    if (!state.path) state.path = (engine::Application::persistentDataPath() / FileName).string();
    return *state.path;
}

DataProgress& DataState::Data() {
    return State().data;
}

// Ends in one of three ways: an exception with nothing changed, a record read from the file, or a
// fresh record from Init. Damage is moved or copied aside before any save here, because that save
// replaces the file.
void DataState::Load() {
    const fs::path file = Path();
    // A file that is there but can't be read throws here, before anything changes.
    std::optional<std::string> bytes;
    try {
        bytes = ReadWhole(file);
    } catch (const NotAProgressFile& odd) {
        // No bytes are passed, since what was read is incomplete or was never read; only a rename
        // can keep such an object.
        if (auto kept = KeepAsideCopy(file, std::nullopt)) {
            engine::Log::Error("The progress file is damaged (" + odd.reason + "); kept it as " + kept->string() +
                               " and started a fresh progress");
        } else {
            engine::Log::Error("The progress file " + file.string() + " is damaged (" + odd.reason +
                               ") and could not be kept aside; started a fresh progress");
        }
        Init();
        return;
    }
    // First run: Init also saves, so the file exists from then on.
    if (!bytes) {
        Init();
        return;
    }
    std::vector<std::string> problems;
    try {
        // The parser returns a new record, so when it throws, the assignment never happens and the
        // old record is intact until Init replaces it.
        Data() = ParseProgressJson(*bytes, &problems);
        State().loaded = true;
    } catch (const ProgressFormatError& error) {
        if (auto kept = KeepAsideCopy(file, bytes)) {
            engine::Log::Error("The progress file is damaged (" + std::string(error.what()) + "); kept it as " +
                               kept->string() + " and started a fresh progress");
        } else {
            engine::Log::Error("The progress file " + file.string() + " is damaged (" + error.what() +
                               ") and could not be kept aside; started a fresh progress");
        }
        Init();
        return;
    }
    // With problems, the record is already usable: damaged members hold fresh values and the rest
    // came from the file. What remains is to keep the original and write the repaired text.
    if (problems.empty()) return;
    // The members that read stay; the original goes to a copy and the repaired record replaces it.
    if (auto copy = engine::CopyAside(file, *bytes)) {
        engine::Log::Error("The progress file is partly damaged (" + Joined(problems) +
                           "); those members start fresh, the original is kept as " + copy->string());
        // Runs only once the copy exists, because the save overwrites the damaged members in the
        // original.
        Save();
    } else {
        engine::Log::Error("The progress file " + file.string() + " is partly damaged (" + Joined(problems) +
                           "); those members start fresh, and it could not be copied aside");
    }
}

// Discards whatever the record held. The catalog must be live by now, since the start deck and its
// weights come from CardModel.
void DataState::Init() {
    auto& data = Data();
    data = DataProgress{};
    AddCards(data, CardModel::GetCardsByDeckId(StartDeckId));
    State().loaded = true;
    Save();
}

bool DataState::IsLoaded() {
    return State().loaded;
}

void DataState::Save() {
    auto& state = State();
    if (state.batchDepth > 0) {
        // Only the wish is noted, not the content: EndBatch later serializes the record as it is
        // then, so ten saves in a batch become one write of the final state.
        state.batchSaveAsked = true;
        return;
    }
    if (!state.savingEnabled) return;
    // Clearing keeps the string's storage in practice, and it is required because
    // WriteProgressJson appends.
    state.buffer.clear();
    WriteProgressJson(state.data, state.buffer);
    // Counted before the outcome is known, so an attempt that fails counts as well.
    ++state.writes;
    state.file.Write(Path(), state.buffer);
}

bool DataState::IsSavePending() {
    const auto& state = State();
    // With saving off this is false even if an earlier write failed, so a caller that retries
    // pending saves has nothing to do.
    return state.savingEnabled && state.file.IsPending();
}

const std::string& DataState::SaveProblem() {
    return State().file.Problem();
}

void DataState::BeginBatch() {
    ++State().batchDepth;
}

void DataState::EndBatch() {
    auto& state = State();
    // The order of the tests matters: an EndBatch without a BeginBatch stops at the first and
    // never takes the depth below 0. With depth 2, the inner call lowers it to 1 and returns; the
    // outer one reaches 0 and goes on if a save was asked for.
    if (state.batchDepth == 0 || --state.batchDepth > 0 || !state.batchSaveAsked) return;
    // The flag is cleared first, so the next batch starts without a leftover request.
    state.batchSaveAsked = false;
    Save();
}

void DataState::SetSavingEnabled(bool enabled) {
    // Turning saving back on writes nothing by itself; changes made meanwhile reach the file with
    // the next Save.
    State().savingEnabled = enabled;
}

std::uint64_t DataState::WriteCount() {
    return State().writes;
}

ProgressMap<std::string, DataMission>& DataState::Missions() {
    return Data().missions;
}

ProgressMap<Characters, DataCharacter>& DataState::characters() {
    return Data().characters;
}

std::vector<Card*> DataState::Cards() {
    auto& state = State();
    const auto& stored = state.data.cards;
    // An empty deck means the start deck, so removing the last stored card brings the start deck
    // back rather than leaving no cards.
    if (stored.empty()) return CardModel::GetCardsByDeckId(StartDeckId);

    // Without this check a missing catalog could not be told from a catalog that lacks the cards.
    if (!CardModel::Instance()) throw std::logic_error("No CardModel is live");
    std::vector<Card*> deck;
    deck.reserve(stored.size());
    // One line for all the cards not reported before, however many they are.
    std::vector<std::string_view> missing;
    for (const auto& [id, dataCard] : stored) {
        Card* card = CardModel::GetCard(id);
        if (!card) {
            // insert reports true only for an id not seen before, so repeated calls to Cards do
            // not log the same id again until Reset.
            if (state.reportedMissing.insert(id).second) missing.push_back(id);
            continue;
        }
        // Writes into the shared catalog card, so everyone holding that pointer sees the stored
        // weight.
        card->percentAppearing = dataCard.percentAppearing;
        deck.push_back(card);
    }
    if (!missing.empty()) {
        engine::Log::Warning("The general deck holds " + std::to_string(missing.size()) + " card" +
                             (missing.size() == 1 ? "" : "s") + " the catalog does not have (" + FewNames(missing) +
                             "); skipped");
    }
    return deck;
}

void DataState::SetCards(std::span<Card* const> cards) {
    AddCards(Data(), cards);
    Save();
}

std::optional<engine::SystemLanguage> DataState::Language() {
    const auto& language = Data().language;
    if (!language || language->empty()) return std::nullopt;
    return engine::ParseSystemLanguage(*language);
}

void DataState::SetLanguage(std::optional<engine::SystemLanguage> language) {
    // None is stored as an empty text, which Language() reads back as none.
    Data().language = language ? std::string(engine::SystemLanguageName(*language)) : std::string();
    Save();
}

std::int32_t DataState::BoosterCount(BoosterType type) {
    // The qualifier is needed: inside the class the plain name finds this one-argument member and
    // hides the free function.
    return velmora::BoosterCount(Data(), type);
}

std::int32_t DataState::AddBooster(BoosterType type, std::int32_t count) {
    std::int32_t total = velmora::AddBooster(Data(), type, count);
    Save();
    return total;
}

void DataState::ReduceBooster(BoosterType type) {
    velmora::ReduceBooster(Data(), type);
}

void DataState::ReduceBoosters() {
    ReduceBooster(BoosterType::Oracle);
    Save();
}

void DataState::RemoveCard(std::string_view cardId) {
    // The id is erased if present; the save follows either way.
    Data().cards.erase(std::string(cardId));
    Save();
}

void DataState::ReduceChange(std::string_view cardId, std::int32_t minimalWeight) {
    if (velmora::ReduceChange(Data(), cardId, minimalWeight)) Save();
}

bool DataState::IsFinishedMission(std::string_view missionId) {
    const DataMission* mission = Data().missions.TryGet(std::string(missionId));
    return mission && mission->isCompleted;
}

void DataState::EnsureMissionExists(std::string_view missionId) {
    auto& missions = Data().missions;
    std::string id(missionId);
    // Set only when absent, since setting a new DataMission over an old one would lose its win and
    // fail counts.
    if (!missions.contains(id)) missions.Set(id, DataMission{});
}

void DataState::WinMission(std::string_view missionId) {
    CountWin(Data(), missionId);
    Save();
}

void DataState::FailMission(std::string_view missionId) {
    CountFail(Data(), missionId);
}

std::int32_t DataState::MissionWinCount(std::string_view missionId) {
    const DataMission* mission = Data().missions.TryGet(std::string(missionId));
    // A mission without an entry counts as never won.
    return mission ? mission->winCount : 0;
}

std::int32_t DataState::MissionFailCount(std::string_view missionId) {
    const DataMission* mission = Data().missions.TryGet(std::string(missionId));
    return mission ? mission->failCount : 0;
}

void DataState::TryUnlockCharacter(Characters character) {
    auto& characters = Data().characters;
    // Leaving early keeps the bonus count a known character has gathered and avoids a needless
    // write.
    if (characters.contains(character)) return;
    characters.Set(character, DataCharacter(0));
    Save();
}

std::int32_t DataState::AdvertisingRewardSwipesCount() {
    return Data().advertisingRewardSwipesCount;
}
void DataState::SetAdvertisingRewardSwipesCount(std::int32_t value) {
    Data().advertisingRewardSwipesCount = value;
    // Saves even when the value is unchanged, as do the setters below; several in a row cost one
    // write each unless a batch surrounds them.
    Save();
}

std::int32_t DataState::AdvertisingSwipesSinceLastShow() {
    return Data().advertisingSwipesSinceLastShow;
}
void DataState::SetAdvertisingSwipesSinceLastShow(std::int32_t value) {
    Data().advertisingSwipesSinceLastShow = value;
    Save();
}

std::int32_t DataState::AdvertisingResqueMissionFailsCount() {
    return Data().advertisingResqueMissionFailsCount;
}
void DataState::SetAdvertisingResqueMissionFailsCount(std::int32_t value) {
    Data().advertisingResqueMissionFailsCount = value;
    Save();
}

bool DataState::IsAdvertisingRewardTutorialShown() {
    return Data().isAdvertisingRewardTutorialShown;
}
void DataState::SetIsAdvertisingRewardTutorialShown(bool value) {
    Data().isAdvertisingRewardTutorialShown = value;
    Save();
}

bool DataState::IsAdvertisingResqueTutorialShown() {
    return Data().isAdvertisingResqueTutorialShown;
}
void DataState::SetIsAdvertisingResqueTutorialShown(bool value) {
    Data().isAdvertisingResqueTutorialShown = value;
    Save();
}

// Drops the record without saving it, along with any open batch. References from Data() stay valid
// because the record is assigned in place, but they then show the default values.
void DataState::Reset() {
    auto& state = State();
    state.path.reset();
    state.data = DataProgress{};
    state.buffer.clear();
    state.reportedMissing.clear();
    state.batchDepth = 0;
    state.batchSaveAsked = false;
    state.savingEnabled = true;
    state.loaded = false;
    state.writes = 0;
    state.file.Forget();
}

}  // namespace velmora
