#pragma once
// What the castle's screens need of the rest of the game: progress reads,
// sounds, analytics, and the castle's memory of this run. Start-up hands one
// live set (LiveGameServices) to the scene builders; tests pass their own, so
// a castle builds over fakes without the real services.

#include <string_view>
#include <vector>

#include "app/AudioState.h"
#include "content/Enums.h"

namespace velmora {

class AnalyticsState;

class GameServices {
public:
    virtual ~GameServices() = default;

    // Progress.
    virtual bool IsFinishedMission(std::string_view missionId) = 0;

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
