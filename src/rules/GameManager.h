#pragma once
// GameManager: the rules over the progress store and the catalog. Starts, wins
// and fails missions, spends and grants boosters (announcing their counts on the
// bus), decays card weights, counts each character's cards towards rewards and
// hands the rewards out, and decides when an advertisement card may be offered.
//
// A scene component of the preloader scene that follows the service rule (the
// first instance is kept across scenes, a later copy destroys its own object);
// its tuning values come from the "GameManager" settings. Everything else is
// static and goes through the live instance.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Enums.h"
#include "content/Records.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "progress/DataProgress.h"
#include "rules/GameRules.h"

namespace velmora {

class GameManager : public engine::Component {
public:
    static constexpr std::string_view FirstCardPack = velmora::FirstCardPack;
    static constexpr std::int32_t CardsCountForReward = velmora::CardsCountForReward;

    // Tuning values; the defaults hold when the settings leave them out.
    std::int32_t minimalPercentAppearing = 0;
    std::string firstMissionId = "k1m0p";
    std::int32_t swipesBetweenRewardedAds = 5;
    std::int32_t missionFailsBetweenResqueAds = 5;
    std::int32_t swipesBetweenRewardAndResqueAds = 5;

    static GameManager* Instance();
    // The start-up got far enough to play: the catalog and this service are
    // live and the progress is loaded.
    static bool IsReady();
    // The mission being started or played, kept by the live instance; the
    // mission screen reads it. None without a live instance.
    static Mission* CurrentMission();
    // Sets it on the live instance (the content reload points it at the fresh record).
    static void SetCurrentMission(Mission* mission);

    static std::int32_t SwipesCountBetweenRewardedAds();
    static std::int32_t MissionFailsBetweenResqueAds();
    static std::vector<Card*> GeneralDeck();
    static bool IsEnoughSwipesBetweenAdGroups();

    static std::int32_t BoosterCount(BoosterType type);
    static void AddBooster(BoosterType type, std::int32_t count);
    static void ReduceBooster(BoosterType type);

    static int PassedMissionCount(std::string_view kingdomId);
    static int WinMissionCount();
    static std::optional<DataMission> GetDataMission(std::string_view missionId);
    static bool IsFirstMission(std::string_view missionId);
    static void ShowCharacter(Characters character);

    static void StartMission(Mission& mission);
    static void WinMission(const Mission& mission);
    // Counts the loss (and takes an Oracle) and saves at once, then fades to the castle.
    static void FailMission(std::string_view missionId);

    static void ReduceChange(const Card& card);
    static void RemoveCardFromGeneralDeck(std::string_view cardId);
    static std::optional<BoosterType> GetReward(Characters character);

    static bool IsAdRewardCardAvailable(std::string_view missionId);
    static bool IsAdResqueCardAvailable(std::string_view missionId);

    GameRulesSettings Settings() const;

    // Reads the tuning values from a settings object (missing keys keep theirs).
    void ApplySettings(const nlohmann::ordered_json& section);

protected:
    void OnCreate() override;

private:
    static GameManager& Live();
    static void RaiseBoosterEvent(BoosterType type);

    static engine::Ref<GameManager> _instance;

    // Belongs to the catalog, which goes with the app.
    Mission* _currentMission = nullptr;
};

}  // namespace velmora
