#pragma once
// The mission rules' services in the running game: the catalog, the rules
// service and the progress store, the scene's bus, the scene switcher, the
// sound player, the analytics facade and the rewarded-video service, the
// mission's own random numbers (seeded from the game's seed) and the engine
// clock. One swipe's progress changes are written in one save.

#include "engine/Random.h"
#include "mission/MissionServices.h"

namespace velmora {

class LiveMissionServices : public MissionServices {
public:
    // Each mission draws from a generator of its own, seeded from the game's
    // seed and the number of missions begun before it in this run of the
    // game: its draws depend on the seed and the answers alone, however the
    // rest of the game uses the shared generator (the balance simulator's
    // replays rely on it).
    LiveMissionServices();

    Card* GetCard(std::string_view cardId) override;
    std::vector<Card*> GetCardsByDeckId(std::string_view deckId) override;
    std::optional<std::string> AdRewardTutorialCardId() override;
    std::optional<std::string> AdRewardCardId() override;
    std::optional<std::string> AdResqueTutorialCardId() override;
    std::optional<std::string> AdResqueCardId() override;

    std::vector<Card*> GeneralDeck() override;
    std::int32_t BoosterCount(BoosterType type) override;
    void ReduceBooster(BoosterType type) override;
    void AddBooster(BoosterType type, std::int32_t count) override;
    void ReduceChange(const Card& card) override;
    void RemoveCardFromGeneralDeck(std::string_view cardId) override;
    void WinMission(const Mission& mission) override;
    void FailMission(std::string_view missionId) override;
    bool IsAdRewardCardAvailable(std::string_view missionId) override;
    bool IsAdResqueCardAvailable(std::string_view missionId) override;
    bool IsFirstMission(std::string_view missionId) override;

    bool IsFinishedMission(std::string_view missionId) override;
    std::int32_t MissionWinCount(std::string_view missionId) override;
    std::int32_t MissionFailCount(std::string_view missionId) override;
    std::int32_t AdvertisingRewardSwipesCount() override;
    void SetAdvertisingRewardSwipesCount(std::int32_t value) override;
    std::int32_t AdvertisingSwipesSinceLastShow() override;
    void SetAdvertisingSwipesSinceLastShow(std::int32_t value) override;
    std::int32_t AdvertisingResqueMissionFailsCount() override;
    void SetAdvertisingResqueMissionFailsCount(std::int32_t value) override;
    bool IsAdvertisingRewardTutorialShown() override;
    void SetIsAdvertisingRewardTutorialShown(bool value) override;
    bool IsAdvertisingResqueTutorialShown() override;
    void SetIsAdvertisingResqueTutorialShown(bool value) override;

    void BeginChanges() override;
    void EndChanges() override;

    void TriggerEvent(Events event) override;
    void FadeToScene(SceneType scene) override;
    void PlaySound(SoundType sound) override;
    double Time() override;
    int RandomRange(int min, int max) override;

    AnalyticsState* Analytics() override;

    void ShowRewarded() override;
    bool IsAdDisplaying() override;

private:
    engine::RandomGenerator _random;
};

}  // namespace velmora
