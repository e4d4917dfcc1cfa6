#pragma once
// What the castle's screens need of the rest of the game: catalog and progress
// reads, starting a mission, sounds, analytics, and the castle's memory of
// this run. Start-up hands one
// live set (LiveGameServices) to the scene builders; tests pass their own, so
// a castle builds over fakes without the real services.

#include <string_view>
#include <vector>

#include "app/AudioState.h"
#include "content/Enums.h"
#include "content/Records.h"

namespace velmora {

class AnalyticsState;

class GameServices {
public:
    virtual ~GameServices() = default;

    // The catalog, in its order.
    virtual const std::vector<Kingdom*>& Kingdoms() = 0;
    virtual std::vector<Mission*> Missions(std::string_view kingdomId) = 0;
    virtual std::vector<Card*> CardsOfDeck(std::string_view deckId) = 0;

    // Progress.
    virtual bool IsFinishedMission(std::string_view missionId) = 0;
    // Missions won, and those of one kingdom's that are.
    virtual int WinMissionCount() = 0;
    virtual int PassedMissionCount(std::string_view kingdomId) = 0;

    // The rules service: announces the start on the scene's bus and fades to the mission.
    virtual void StartMission(Mission& mission) = 0;

    // The app frame.
    virtual void PlaySound(SoundType sound) = 0;
    // Null when analytics are off.
    virtual AnalyticsState* Analytics() = 0;

    // The buildings shown under construction at some time while these services
    // live (the run of the app); never saved, kept across scenes.
    std::vector<BuildingType>& UnfinishedBuildings() { return _unfinishedBuildings; }

private:
    std::vector<BuildingType> _unfinishedBuildings;
};

}  // namespace velmora
