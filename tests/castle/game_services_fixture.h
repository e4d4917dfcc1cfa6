#pragma once
// Castle services for tests: the catalog is the kingdoms and missions the test
// adds (no cards), the won missions are a set the test fills, the sounds and the
// missions started are recorded, analytics are off. Nothing of the game's live
// services (the catalog, the progress store, the rules, the sound player) is
// loaded.

#include <algorithm>
#include <deque>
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
    std::vector<Mission*> started;

    Kingdom& AddKingdom(const std::string& id, int access) {
        Kingdom& kingdom = _kingdoms.emplace_back();
        kingdom.id = id;
        kingdom.name = "Kingdom " + id;
        kingdom.Access = access;
        _kingdomList.push_back(&kingdom);
        return kingdom;
    }
    Mission& AddMission(const std::string& name, const std::string& kingdomId, int access) {
        Mission& mission = _missions.emplace_back();
        mission.name = name;
        mission.missionName = "Mission " + name;
        mission.kingdomId = kingdomId;
        mission.access = access;
        mission.type = "battle";
        return mission;
    }

    const std::vector<Kingdom*>& Kingdoms() override { return _kingdomList; }
    std::vector<Mission*> Missions(std::string_view kingdomId) override {
        std::vector<Mission*> list;
        for (Mission& mission : _missions) {
            if (mission.kingdomId == kingdomId) list.push_back(&mission);
        }
        return list;
    }
    std::vector<Card*> CardsOfDeck(std::string_view) override { return {}; }
    bool IsFinishedMission(std::string_view missionId) override { return finishedMissions.contains(missionId); }
    int WinMissionCount() override { return static_cast<int>(finishedMissions.size()); }
    int PassedMissionCount(std::string_view kingdomId) override {
        auto list = Missions(kingdomId);
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [this](Mission* m) { return IsFinishedMission(m->name); }));
    }
    void StartMission(Mission& mission) override { started.push_back(&mission); }
    void PlaySound(SoundType sound) override { sounds.push_back(sound); }
    AnalyticsState* Analytics() override { return nullptr; }

    long Played(SoundType sound) const { return std::count(sounds.begin(), sounds.end(), sound); }

private:
    std::deque<Kingdom> _kingdoms;
    std::deque<Mission> _missions;
    std::vector<Kingdom*> _kingdomList;
};

}  // namespace velmora::testing
