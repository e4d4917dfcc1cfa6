#pragma once
// What the castle's screens need of the rest of the game: catalog and progress
// reads, starting a mission, the collection's claims, sounds, analytics, and
// the castle's memory of this run, and the services of the windows it opens
// (shop, settings, exit dialog). Start-up hands one
// live set (LiveGameServices) to the scene builders; tests pass their own, so
// a castle builds over fakes without the real services.

#include <optional>
#include <string_view>
#include <vector>

#include "app/AudioState.h"
#include "content/Enums.h"
#include "content/Records.h"
#include "progress/DataProgress.h"
#include "windows/WindowServices.h"

namespace velmora {

class AnalyticsState;

class GameServices {
public:
    virtual ~GameServices() = default;

    // The catalog, in its order.
    virtual const std::vector<Kingdom*>& Kingdoms() = 0;
    virtual std::vector<Mission*> Missions(std::string_view kingdomId) = 0;
    virtual std::vector<Card*> CardsOfDeck(std::string_view deckId) = 0;
    virtual const std::vector<Character*>& AllCharacters() = 0;
    // Any kingdom's mission by its id; null when there is none.
    virtual Mission* FindMission(std::string_view missionId) = 0;

    // Progress.
    virtual bool IsFinishedMission(std::string_view missionId) = 0;
    // Missions won, and those of one kingdom's that are.
    virtual int WinMissionCount() = 0;
    virtual int PassedMissionCount(std::string_view kingdomId) = 0;
    // The player's record of a character; none while it is unmet.
    virtual std::optional<DataCharacter> CharacterRecord(Characters character) = 0;
    // The player's cards.
    virtual std::vector<Card*> GeneralDeck() = 0;

    // The rules service: announces the start on the scene's bus and fades to the mission.
    virtual void StartMission(Mission& mission) = 0;
    // Spends a character's reward points on one random basic stone; none when it has too few.
    virtual std::optional<BoosterType> ClaimCollectionReward(Characters character) = 0;

    // The app frame.
    virtual void PlaySound(SoundType sound) = 0;
    // Null when analytics are off.
    virtual AnalyticsState* Analytics() = 0;

    // What the shop, the settings and the exit dialog reach; lives as long as these services.
    virtual WindowServices& Windows() = 0;

    // The buildings shown under construction at some time while these services
    // live (the run of the app); never saved, kept across scenes.
    std::vector<BuildingType>& UnfinishedBuildings() { return _unfinishedBuildings; }

private:
    std::vector<BuildingType> _unfinishedBuildings;
};

}  // namespace velmora
