#pragma once
// The mission rules' services for one simulated run: the shared read-only
// catalog, a progress record of the run's own (never written to a file), the
// rules service's rules over that record, a generator seeded for the run, and
// stand-ins for analytics (off) and rewarded videos (an outcome fixed by the
// simulation's settings). The bus, scenes, sound and clock do nothing.

#include <cstdint>

#include "SimCatalog.h"
#include "engine/Random.h"
#include "mission/MissionServices.h"

namespace velmora {

class MissionRules;

// What a rewarded video does when one is asked for; unavailable: none is ever ready.
enum class AdOutcome { watched, failed, closed, unavailable };

class SimServices : public MissionServices {
public:
    SimServices(const SimCatalog& catalog, AdOutcome ads);

    // A new run: the progress becomes a copy of start (reusing this record's
    // storage, so a thread's runs allocate little), the generator is seeded.
    // startDeck is start's general deck as cards.
    void Reset(const DataProgress& start, const std::vector<Card*>& startDeck, std::uint64_t seed);

    DataProgress& Progress() { return _progress; }

    // After a swipe: a video that was asked for ends now with the settings'
    // outcome, reported to the mission as the video service reports it.
    void FinishRewarded(MissionRules& rules);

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

    void TriggerEvent(Events) override {}
    void FadeToScene(SceneType) override {}
    void PlaySound(SoundType) override {}
    double Time() override { return 0; }
    int RandomRange(int min, int max) override { return _random.Range(min, max); }

    AnalyticsState* Analytics() override { return nullptr; }

    void ShowRewarded() override;
    bool IsAdDisplaying() override { return _adDisplaying; }

private:
    std::optional<std::string> AdCardId(const std::string& tutorial);
    std::optional<std::string> AdCardId(const std::vector<std::string>& ids);

    const SimCatalog& _catalog;
    DataProgress _progress;
    // The general deck as cards while the progress's deck is still the start's.
    const std::vector<Card*>* _startDeck = nullptr;
    engine::RandomGenerator _random;
    AdOutcome _ads;
    bool _adDisplaying = false;
};

}  // namespace velmora
