#pragma once
// Castle services for tests: the won missions are a set the test fills, the
// sounds and nothing else are recorded, analytics are off. Nothing of the
// game's live services (the progress store, the catalog, the sound player) is
// loaded.

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "castle/GameServices.h"

namespace velmora::testing {

class FakeGameServices : public GameServices {
public:
    std::set<std::string, std::less<>> finishedMissions;
    std::vector<SoundType> sounds;

    bool IsFinishedMission(std::string_view missionId) override { return finishedMissions.contains(missionId); }
    void PlaySound(SoundType sound) override { sounds.push_back(sound); }
    AnalyticsState* Analytics() override { return nullptr; }

    long Played(SoundType sound) const { return std::count(sounds.begin(), sounds.end(), sound); }
};

}  // namespace velmora::testing
