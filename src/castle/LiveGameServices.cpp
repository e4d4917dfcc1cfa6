/*
 * Forwards the castle's requests to the game-wide catalogue, progress store, rules, sound player
 * and analytics, adding only a mission lookup by id and a copy of the character record.
 */
#include "castle/LiveGameServices.h"

#include "content/CardModel.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/AnalyticsState.h"

namespace velmora {

const std::vector<Kingdom*>& LiveGameServices::Kingdoms() {
    return CardModel::GetKingdoms();
}

std::vector<Mission*> LiveGameServices::Missions(std::string_view kingdomId) {
    return CardModel::GetMissions(kingdomId);
}

std::vector<Card*> LiveGameServices::CardsOfDeck(std::string_view deckId) {
    return CardModel::GetCardsByDeckId(deckId);
}

const std::vector<Character*>& LiveGameServices::AllCharacters() {
    return CardModel::GetCharacters();
}

// Walks the missions of the whole catalogue and compares their name field, which serves as the id
// here. The first match wins; an unknown id gives null.
Mission* LiveGameServices::FindMission(std::string_view missionId) {
    for (Mission* mission : CardModel::GetMissions()) {
        if (mission->name == missionId) return mission;
    }
    return nullptr;
}

bool LiveGameServices::IsFinishedMission(std::string_view missionId) {
    return DataState::IsFinishedMission(missionId);
}

int LiveGameServices::WinMissionCount() {
    return GameManager::WinMissionCount();
}

int LiveGameServices::PassedMissionCount(std::string_view kingdomId) {
    return GameManager::PassedMissionCount(kingdomId);
}

// Hands out a copy, so a caller's record does not change with later progress. After a claim it has
// to be asked for again, as the collection item does.
std::optional<DataCharacter> LiveGameServices::CharacterRecord(Characters character) {
    if (const DataCharacter* record = DataState::characters().TryGet(character)) return *record;
    return std::nullopt;
}

std::vector<Card*> LiveGameServices::GeneralDeck() {
    return GameManager::GeneralDeck();
}

void LiveGameServices::StartMission(Mission& mission) {
    GameManager::StartMission(mission);
}

std::optional<BoosterType> LiveGameServices::ClaimCollectionReward(Characters character) {
    return GameManager::GetReward(character);
}

void LiveGameServices::PlaySound(SoundType sound) {
    AudioState::PlaySound(sound);
}

AnalyticsState* LiveGameServices::Analytics() {
    return AnalyticsState::Instance();
}

}  // namespace velmora
