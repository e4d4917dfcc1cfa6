#pragma once
// The castle's services over the game's live ones (the catalog, the progress
// store, the rules service, the sound player, analytics) and the windows' live
// ones. Start-up keeps one for the run.

#include "castle/GameServices.h"

namespace velmora {

class LiveGameServices : public GameServices {
public:
    const std::vector<Kingdom*>& Kingdoms() override;
    std::vector<Mission*> Missions(std::string_view kingdomId) override;
    std::vector<Card*> CardsOfDeck(std::string_view deckId) override;
    const std::vector<Character*>& AllCharacters() override;
    Mission* FindMission(std::string_view missionId) override;
    bool IsFinishedMission(std::string_view missionId) override;
    int WinMissionCount() override;
    int PassedMissionCount(std::string_view kingdomId) override;
    std::optional<DataCharacter> CharacterRecord(Characters character) override;
    std::vector<Card*> GeneralDeck() override;
    void StartMission(Mission& mission) override;
    std::optional<BoosterType> ClaimCollectionReward(Characters character) override;
    void PlaySound(SoundType sound) override;
    AnalyticsState* Analytics() override;
    WindowServices& Windows() override { return _windows; }

private:
    LiveWindowServices _windows;
};

}  // namespace velmora
