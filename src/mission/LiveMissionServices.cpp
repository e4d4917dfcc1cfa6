/*
 * Connects the mission rules to the running game by passing their calls on to the static functions
 * of the catalog, the rules service, the progress store and the other services. It keeps no
 * progress of its own: what an object holds is a random generator, and a counter shared by the
 * whole process gives each new object another seed. Ad card ids take a detour through the IdOrNone
 * helpers, which turn a content error or an empty id into "no card", so the rules never see that
 * exception. Changes made between BeginChanges and EndChanges are batched by the progress store.
 */
#include "mission/LiveMissionServices.h"

#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/ContentError.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/AdvertisingState.h"
#include "services/AnalyticsState.h"

namespace velmora {
namespace {

// An id list the content leaves empty is a content error of the catalog; the
// mission only needs to know there is no card.
std::optional<std::string> IdOrNone(const std::string& (*read)()) {
    try {
        const std::string& id = read();
        // An empty id counts as no card too, so callers have one case to test, the empty optional.
        if (id.empty()) return std::nullopt;
        return id;
    } catch (const ContentError& error) {
        engine::Log::Error(error.what());
        return std::nullopt;
    }
}

// Picks one id of the list with the caller's generator. A ContentError from the pick is logged and
// ends here, so a gap in the content costs an ad card and not the mission.
std::optional<std::string> IdOrNone(const std::vector<std::string>& ids, engine::RandomGenerator& random) {
    try {
        const std::string& id = CardModel::PickRandom(ids, random);
        if (id.empty()) return std::nullopt;
        return id;
    } catch (const ContentError& error) {
        engine::Log::Error(error.what());
        return std::nullopt;
    }
}

// Takes a pointer to member, so one function serves both ad lists. The empty list is static
// because a reference to it is returned and must outlive the call; it stands in while there is no
// catalog instance.
const std::vector<std::string>& AdIds(std::vector<std::string> CardModel::*ids) {
    static const std::vector<std::string> none;
    return CardModel::Instance() ? CardModel::Instance()->*ids : none;
}

// Counts constructions, not finished missions: building one more LiveMissionServices shifts the
// seed of each one built after it.
std::uint64_t missionsBegun = 0;

}  // namespace

// The counter is read before it goes up, so the first object derives its seed from 0, the second
// from 1.
LiveMissionServices::LiveMissionServices()
    : _random(engine::Random::DerivedSeed(engine::Random::InitialSeed(), missionsBegun++)) {}

// Hands on the catalog's pointer without copying the card. MissionController::ShowNextCard
// compares cards by address, so a copy made here would not match.
Card* LiveMissionServices::GetCard(std::string_view cardId) {
    return CardModel::GetCard(cardId);
}
std::vector<Card*> LiveMissionServices::GetCardsByDeckId(std::string_view deckId) {
    return CardModel::GetCardsByDeckId(deckId);
}
std::optional<std::string> LiveMissionServices::AdRewardTutorialCardId() {
    return IdOrNone(&CardModel::AdRewardTutorialCardId);
}
// The pick is given the same generator that RandomRange uses, so an added or dropped call can
// shift the numbers that follow it in the mission.
std::optional<std::string> LiveMissionServices::AdRewardCardId() {
    return IdOrNone(AdIds(&CardModel::adRewardCardIds), _random);
}
std::optional<std::string> LiveMissionServices::AdResqueTutorialCardId() {
    return IdOrNone(&CardModel::AdResqueTutorialCardId);
}
std::optional<std::string> LiveMissionServices::AdResqueCardId() {
    return IdOrNone(AdIds(&CardModel::adResqueCardIds), _random);
}

// The vector is the caller's own, but the cards it points to are shared. Dropping an entry from it
// leaves the deck as it was; that takes RemoveCardFromGeneralDeck.
std::vector<Card*> LiveMissionServices::GeneralDeck() {
    return GameManager::GeneralDeck();
}
std::int32_t LiveMissionServices::BoosterCount(BoosterType type) {
    return GameManager::BoosterCount(type);
}
void LiveMissionServices::ReduceBooster(BoosterType type) {
    GameManager::ReduceBooster(type);
}
void LiveMissionServices::AddBooster(BoosterType type, std::int32_t count) {
    GameManager::AddBooster(type, count);
}
void LiveMissionServices::ReduceChange(const Card& card) {
    GameManager::ReduceChange(card);
}
void LiveMissionServices::RemoveCardFromGeneralDeck(std::string_view cardId) {
    GameManager::RemoveCardFromGeneralDeck(cardId);
}
void LiveMissionServices::WinMission(const Mission& mission) {
    GameManager::WinMission(mission);
}
void LiveMissionServices::FailMission(std::string_view missionId) {
    GameManager::FailMission(missionId);
}
bool LiveMissionServices::IsAdRewardCardAvailable(std::string_view missionId) {
    return GameManager::IsAdRewardCardAvailable(missionId);
}
bool LiveMissionServices::IsAdResqueCardAvailable(std::string_view missionId) {
    return GameManager::IsAdResqueCardAvailable(missionId);
}
bool LiveMissionServices::IsFirstMission(std::string_view missionId) {
    return GameManager::IsFirstMission(missionId);
}

bool LiveMissionServices::IsFinishedMission(std::string_view missionId) {
    return DataState::IsFinishedMission(missionId);
}
std::int32_t LiveMissionServices::MissionWinCount(std::string_view missionId) {
    return DataState::MissionWinCount(missionId);
}
std::int32_t LiveMissionServices::MissionFailCount(std::string_view missionId) {
    return DataState::MissionFailCount(missionId);
}
// The advertising counters and flags below are stored just as given; counting up and resetting
// them is the caller's work.
std::int32_t LiveMissionServices::AdvertisingRewardSwipesCount() {
    return DataState::AdvertisingRewardSwipesCount();
}
void LiveMissionServices::SetAdvertisingRewardSwipesCount(std::int32_t value) {
    DataState::SetAdvertisingRewardSwipesCount(value);
}
std::int32_t LiveMissionServices::AdvertisingSwipesSinceLastShow() {
    return DataState::AdvertisingSwipesSinceLastShow();
}
void LiveMissionServices::SetAdvertisingSwipesSinceLastShow(std::int32_t value) {
    DataState::SetAdvertisingSwipesSinceLastShow(value);
}
std::int32_t LiveMissionServices::AdvertisingResqueMissionFailsCount() {
    return DataState::AdvertisingResqueMissionFailsCount();
}
void LiveMissionServices::SetAdvertisingResqueMissionFailsCount(std::int32_t value) {
    DataState::SetAdvertisingResqueMissionFailsCount(value);
}
bool LiveMissionServices::IsAdvertisingRewardTutorialShown() {
    return DataState::IsAdvertisingRewardTutorialShown();
}
void LiveMissionServices::SetIsAdvertisingRewardTutorialShown(bool value) {
    DataState::SetIsAdvertisingRewardTutorialShown(value);
}
bool LiveMissionServices::IsAdvertisingResqueTutorialShown() {
    return DataState::IsAdvertisingResqueTutorialShown();
}
void LiveMissionServices::SetIsAdvertisingResqueTutorialShown(bool value) {
    DataState::SetIsAdvertisingResqueTutorialShown(value);
}

// Nothing here closes the batch on an early return or an exception, so the caller has to reach
// EndChanges on each path.
void LiveMissionServices::BeginChanges() {
    DataState::BeginBatch();
}

void LiveMissionServices::EndChanges() {
    DataState::EndBatch();
}

void LiveMissionServices::TriggerEvent(Events event) {
    EventManager::TriggerEvent(event);
}
void LiveMissionServices::FadeToScene(SceneType scene) {
    SceneChanger::FadeToScene(scene);
}
void LiveMissionServices::PlaySound(SoundType sound) {
    AudioState::PlaySound(sound);
}
double LiveMissionServices::Time() {
    return engine::Time::timeAsDouble();
}
// Draws from the mission's own generator; using the shared one would make replays depend on what
// else the game draws.
int LiveMissionServices::RandomRange(int min, int max) {
    return _random.Range(min, max);
}

// May be null: MissionController tests the same instance before each use, and callers of this
// method need to do so too.
AnalyticsState* LiveMissionServices::Analytics() {
    return AnalyticsState::Instance();
}

// Returns no result. The controller passes OnAdViewed, OnAdFailed and OnAdHidden on to the rules,
// which learn the outcome there.
void LiveMissionServices::ShowRewarded() {
    AdvertisingState::ShowRewarded();
}
bool LiveMissionServices::IsAdDisplaying() {
    return AdvertisingState::IsAdDisplaying();
}

}  // namespace velmora
