#pragma once
// What the mission rules need of the rest of the game: the catalog, the rules
// service and progress counters, the bus, scene switching, sound, analytics,
// rewarded videos, random numbers and the clock. The game passes the live
// services (LiveMissionServices); tests, benchmarks and the balance simulator
// pass their own, so several missions can run at once without sharing state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AudioState.h"
#include "app/Events.h"
#include "content/Enums.h"
#include "content/Records.h"

namespace velmora {

class AnalyticsState;

class MissionServices {
public:
    virtual ~MissionServices() = default;

    // Catalog. A card that does not exist is null.
    virtual Card* GetCard(std::string_view cardId) = 0;
    virtual std::vector<Card*> GetCardsByDeckId(std::string_view deckId) = 0;
    // Advertisement card ids; none when the content has none. The reward and
    // rescue ids are drawn from a list at each call.
    virtual std::optional<std::string> AdRewardTutorialCardId() = 0;
    virtual std::optional<std::string> AdRewardCardId() = 0;
    virtual std::optional<std::string> AdResqueTutorialCardId() = 0;
    virtual std::optional<std::string> AdResqueCardId() = 0;

    // The rules service.
    virtual std::vector<Card*> GeneralDeck() = 0;
    virtual std::int32_t BoosterCount(BoosterType type) = 0;
    virtual void ReduceBooster(BoosterType type) = 0;
    virtual void AddBooster(BoosterType type, std::int32_t count) = 0;
    virtual void ReduceChange(const Card& card) = 0;
    virtual void RemoveCardFromGeneralDeck(std::string_view cardId) = 0;
    virtual void WinMission(const Mission& mission) = 0;
    virtual void FailMission(std::string_view missionId) = 0;
    virtual bool IsAdRewardCardAvailable(std::string_view missionId) = 0;
    virtual bool IsAdResqueCardAvailable(std::string_view missionId) = 0;
    virtual bool IsFirstMission(std::string_view missionId) = 0;

    // Progress.
    virtual bool IsFinishedMission(std::string_view missionId) = 0;
    virtual std::int32_t MissionWinCount(std::string_view missionId) = 0;
    virtual std::int32_t MissionFailCount(std::string_view missionId) = 0;
    virtual std::int32_t AdvertisingRewardSwipesCount() = 0;
    virtual void SetAdvertisingRewardSwipesCount(std::int32_t value) = 0;
    virtual std::int32_t AdvertisingSwipesSinceLastShow() = 0;
    virtual void SetAdvertisingSwipesSinceLastShow(std::int32_t value) = 0;
    virtual std::int32_t AdvertisingResqueMissionFailsCount() = 0;
    virtual void SetAdvertisingResqueMissionFailsCount(std::int32_t value) = 0;
    virtual bool IsAdvertisingRewardTutorialShown() = 0;
    virtual void SetIsAdvertisingRewardTutorialShown(bool value) = 0;
    virtual bool IsAdvertisingResqueTutorialShown() = 0;
    virtual void SetIsAdvertisingResqueTutorialShown(bool value) = 0;

    // Progress changes between BeginChanges and EndChanges reach the disk in
    // one save at the end (a failed one stays pending and is retried by the store).
    virtual void BeginChanges() {}
    virtual void EndChanges() {}

    // The app frame.
    virtual void TriggerEvent(Events event) = 0;
    virtual void FadeToScene(SceneType scene) = 0;
    virtual void PlaySound(SoundType sound) = 0;
    // Game time in seconds.
    virtual double Time() = 0;
    // An integer in [min, max); min when max <= min.
    virtual int RandomRange(int min, int max) = 0;

    // Null when analytics are off.
    virtual AnalyticsState* Analytics() = 0;

    // Rewarded videos.
    virtual void ShowRewarded() = 0;
    virtual bool IsAdDisplaying() = 0;
};

}  // namespace velmora
