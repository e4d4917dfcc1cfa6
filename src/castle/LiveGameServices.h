#pragma once
// The castle's services over the game's live ones (the progress store, the
// sound player, analytics). Start-up keeps one for the run.

#include "castle/GameServices.h"

namespace velmora {

class LiveGameServices : public GameServices {
public:
    bool IsFinishedMission(std::string_view missionId) override;
    void PlaySound(SoundType sound) override;
    AnalyticsState* Analytics() override;
};

}  // namespace velmora
