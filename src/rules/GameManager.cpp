/*
 * Joins the live progress in DataState, the catalog in CardModel and the pure functions of the
 * rules namespace, and adds what those functions leave out: saving, bus events, notifications and
 * scene changes. A call that needs tuning values or the current mission goes through Live(), which
 * throws until the preloader scene has created the component. Calls that only read or change the
 * progress go straight to DataState and need no instance. Where a rules function changes the live
 * record, the save comes after it in the same method.
 */
#include "rules/GameManager.h"

#include <array>
#include <stdexcept>

#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "progress/DataState.h"
#include "services/AdvertisingState.h"
#include "services/NotificationManager.h"

namespace velmora {

engine::Ref<GameManager> GameManager::_instance;

void GameManager::OnCreate() {
    // A later copy stops here, so it never reads the settings.
    if (!engine::ClaimInstance(*this, _instance)) return;
    ApplySettings(GameConfig::Section("GameManager"));
}

void GameManager::ApplySettings(const nlohmann::ordered_json& s) {
    // The current value of each field is its own fallback, so applying a second section that lacks
    // a key keeps the value from the first one, not the default in the header.
    minimalPercentAppearing = GameConfig::Value(s, "GameManager", "minimalPercentAppearing", minimalPercentAppearing);
    firstMissionId = GameConfig::Value(s, "GameManager", "firstMissionId", firstMissionId);
    swipesBetweenRewardedAds =
        GameConfig::Value(s, "GameManager", "swipesBetweenRewardedAds", swipesBetweenRewardedAds);
    missionFailsBetweenResqueAds =
        GameConfig::Value(s, "GameManager", "missionFailsBetweenResqueAds", missionFailsBetweenResqueAds);
    swipesBetweenRewardAndResqueAds =
        GameConfig::Value(s, "GameManager", "swipesBetweenRewardAndResqueAds", swipesBetweenRewardAndResqueAds);
}

GameRulesSettings GameManager::Settings() const {
    // Filled by position, so the order must follow the fields of GameRulesSettings. The last three
    // are all integers: swapping two of them would still compile and would silently exchange two
    // ad limits.
    return {minimalPercentAppearing, firstMissionId, swipesBetweenRewardedAds, missionFailsBetweenResqueAds,
            swipesBetweenRewardAndResqueAds};
}

GameManager* GameManager::Instance() {
    return _instance.Get();
}

bool GameManager::IsReady() {
    return _instance.Get() && CardModel::Instance() && DataState::IsLoaded();
}

Mission* GameManager::CurrentMission() {
    GameManager* live = _instance.Get();
    return live ? live->_currentMission : nullptr;
}

void GameManager::SetCurrentMission(Mission* mission) {
    Live()._currentMission = mission;
}

// Turns a missing instance into a clear exception instead of a null dereference. Instance, IsReady
// and CurrentMission read _instance directly because they must also work before the component
// exists.
GameManager& GameManager::Live() {
    GameManager* live = _instance.Get();
    if (!live) throw std::logic_error("GameManager is used before the preloader scene created it");
    return *live;
}

std::int32_t GameManager::SwipesCountBetweenRewardedAds() {
    return Live().swipesBetweenRewardedAds;
}
std::int32_t GameManager::MissionFailsBetweenResqueAds() {
    return Live().missionFailsBetweenResqueAds;
}
std::vector<Card*> GameManager::GeneralDeck() {
    return DataState::Cards();
}

bool GameManager::IsEnoughSwipesBetweenAdGroups() {
    return rules::IsEnoughSwipesBetweenAdGroups(DataState::Data(), Live().Settings());
}

std::int32_t GameManager::BoosterCount(BoosterType type) {
    return DataState::BoosterCount(type);
}

// The payload has one entry, the booster's name mapped to its count as decimal text. The count is
// read here, so callers must change the progress first or listeners get the old number.
void GameManager::RaiseBoosterEvent(BoosterType type) {
    EventPayload payload{{ToString(type), std::to_string(DataState::BoosterCount(type))}};
    EventManager::TriggerEvent(Events::OnBoosterCountChanged, payload);
}

void GameManager::AddBooster(BoosterType type, std::int32_t count) {
    DataState::AddBooster(type, count);
    RaiseBoosterEvent(type);
}

void GameManager::ReduceBooster(BoosterType type) {
    DataState::ReduceBooster(type);
    RaiseBoosterEvent(type);
}

// Walks the catalog's missions of one kingdom, while WinMissionCount walks the stored records of
// all kingdoms.
int GameManager::PassedMissionCount(std::string_view kingdomId) {
    int passed = 0;
    for (Mission* mission : CardModel::GetMissions(kingdomId)) {
        if (DataState::IsFinishedMission(mission->name)) ++passed;
    }
    return passed;
}

int GameManager::WinMissionCount() {
    int won = 0;
    for (auto& [id, record] : DataState::Missions()) {
        if (record.isCompleted) ++won;
    }
    return won;
}

// Returns a copy, so changing the result does not change the progress. A mission without a record
// gives none.
std::optional<DataMission> GameManager::GetDataMission(std::string_view missionId) {
    if (const DataMission* record = DataState::Missions().TryGet(std::string(missionId))) return *record;
    return std::nullopt;
}

bool GameManager::IsFirstMission(std::string_view missionId) {
    return rules::IsFirstMission(Live().Settings(), missionId);
}

// Unlocks only a character the catalog lists; for any other type nothing happens.
void GameManager::ShowCharacter(Characters character) {
    for (velmora::Character* known : CardModel::GetCharacters()) {
        if (known->characterType == character) {
            DataState::TryUnlockCharacter(character);
            return;
        }
    }
}

void GameManager::StartMission(Mission& mission) {
    EventManager::TriggerEvent(Events::OnMissionStarted);
    // The event goes out before this assignment, so a listener that runs inside TriggerEvent and
    // asks for CurrentMission still gets the previous mission. The address is kept, so the mission
    // must outlive its use here.
    Live()._currentMission = &mission;
    SceneChanger::FadeToScene(SceneType::mission);
}

void GameManager::WinMission(const Mission& mission) {
    // A repeated win ends here, without a write or a rescheduling.
    if (DataState::IsFinishedMission(mission.name)) return;
    rules::WinMission(DataState::Data(), mission, CardModel::GetCardsByDeckId(mission.bonusDeckId));
    DataState::Save();
    NotificationManager::RescheduleNotifications();
}

void GameManager::FailMission(std::string_view missionId) {
    rules::FailMission(DataState::Data(), missionId);
    DataState::Save();
    SceneChanger::FadeToScene(SceneType::castle);
}

void GameManager::ReduceChange(const Card& card) {
    // Writes only when the rule reports that the card was in the deck.
    if (rules::ReduceChange(DataState::Data(), Live().Settings(), card)) DataState::Save();
}

void GameManager::RemoveCardFromGeneralDeck(std::string_view cardId) {
    DataState::RemoveCard(cardId);
}

std::optional<BoosterType> GameManager::GetReward(Characters character) {
    DataCharacter* counter = DataState::characters().TryGet(character);
    if (!counter || counter->nextBonusCount < CardsCountForReward) return std::nullopt;
    // Subtracts the price instead of resetting to zero, so surplus cards count towards the next
    // reward: a counter 2 above CardsCountForReward is left at 2. One call hands out at most one
    // stone.
    counter->nextBonusCount -= CardsCountForReward;
    static constexpr std::array<BoosterType, 4> kStones{BoosterType::FearStone, BoosterType::MagicStone,
                                                        BoosterType::MightStone, BoosterType::MoneyStone};
    // The bound 4 must match the size of kStones, or the index could miss a stone or run past the
    // array.
    BoosterType stone = kStones[static_cast<std::size_t>(engine::Random::Range(0, 4))];
    DataState::AddBooster(stone, 1);
    return stone;
}

bool GameManager::IsAdRewardCardAvailable(std::string_view missionId) {
    return rules::IsAdRewardCardAvailable(DataState::Data(), Live().Settings(), missionId,
                                          AdvertisingState::IsAdReady());
}

bool GameManager::IsAdResqueCardAvailable(std::string_view missionId) {
    return rules::IsAdResqueCardAvailable(DataState::Data(), Live().Settings(), missionId,
                                          AdvertisingState::IsAdReady());
}

}  // namespace velmora
