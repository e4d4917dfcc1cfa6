#pragma once
// The game's one analytics facade. Gameplay, windows, the shop, the ads service
// and the notification scheduler call its reporting operations; each builds an
// event name and a parameter map (keys in a fixed order: they are the contract
// with the analytics back ends) and fans it out to the five analytics SDKs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "content/Enums.h"
#include "engine/Component.h"
#include "engine/OrderedMap.h"
#include "platform/standins/AnalyticsValue.h"
#include "platform/standins/StoreCatalog.h"

namespace velmora {

// How often each protective booster fired in a mission. Built from any map
// BoosterType → count; a kind without an entry counts 0.
struct UsedBoosters {
    int philosophicalStone = 0, mightStone = 0, magicStone = 0, moneyStone = 0, fearStone = 0;

    UsedBoosters() = default;
    template <class Map>
    requires requires(const Map& m) { m.find(BoosterType::Oracle) != m.end(); }
    UsedBoosters(const Map& counts) {
        auto get = [&](BoosterType type) {
            auto it = counts.find(type);
            return it == counts.end() ? 0 : static_cast<int>(it->second);
        };
        philosophicalStone = get(BoosterType::PhilosophicalStone);
        mightStone = get(BoosterType::MightStone);
        magicStone = get(BoosterType::MagicStone);
        moneyStone = get(BoosterType::MoneyStone);
        fearStone = get(BoosterType::FearStone);
    }
};

// The four realm parameters at a moment. Built from any map Modifiers → value.
struct RealmParameters {
    int money = 0, fear = 0, magic = 0, might = 0;

    RealmParameters() = default;
    template <class Map>
    requires requires(const Map& m) { m.find(Modifiers::money) != m.end(); }
    RealmParameters(const Map& values) {
        auto get = [&](Modifiers key) {
            auto it = values.find(key);
            return it == values.end() ? 0 : static_cast<int>(it->second);
        };
        money = get(Modifiers::money);
        fear = get(Modifiers::fear);
        magic = get(Modifiers::magic);
        might = get(Modifiers::might);
    }
};

class AnalyticsState : public engine::Component {
public:
    enum class Context : std::int32_t { ShopOpenSource = 0 };

    static AnalyticsState* Instance() { return _instance.Get(); }

    // Writes every event that goes through TrackCustomEvent to the debug log.
    bool enableLogs = false;

    void TrackCustomEvent(const std::string& name, const AnalyticsParams& parameters);
    void TrackCustomEvent(const std::string& name);

    void SetContext(Context key, std::string value);
    std::optional<std::string> GetContext(Context key) const;

    void LogTutorialStart();
    void LogTutorialReplay();
    void LogShopWindowOpen();
    void LogShopWindowClose();
    void LogMissionWindowOpen();
    void LogMissionWindowClose();
    void LogCollectionWindowOpen();
    void LogCollectionWindowClose();
    void LogCardSwipe(const std::string& missionId, const std::string& cardId, std::string_view swipeSide,
                      int swipeCount);
    void LogMissionWin(const std::string& missionId, const std::string& cardId, float duration, int swipeCount,
                       const UsedBoosters& usedBoosters);
    void LogMissionFail(const std::string& missionId, const std::string& cardId, float duration, int swipeCount,
                        const UsedBoosters& usedBoosters, const RealmParameters& parameters, bool isLosingByParams);
    void LogBoosterUse(const std::string& missionId, const std::string& cardId, std::string_view activatedBy,
                       int value);
    void LogGetMissionReward(const std::string& missionId);
    void LogPurchaseStart(const std::string& productId);
    void LogPurchaseSuccess(const StoreProduct& product, const std::string& type,
                            const engine::OrderedMap<std::string, std::int32_t>& goods);
    void LogPurchaseFailure(const StoreProduct& product, PurchaseFailureReason reason);
    void LogAdRevenue(double revenue);
    void LogGetCollectionReward(const std::string& characterId);
    void LogStartMissionButtonClick(const std::string& missionId);
    void LogStartMission(const std::string& missionId, int winCount, int failCount);
    void LogToggleCompletedMissionsList(const std::string& kingdomId, bool isExpanded);
    void LogNotificationClick(const std::string& notificationId);

    // "Purchasing unavailable" … "Unknown".
    static std::string_view FailureMessage(PurchaseFailureReason reason);

protected:
    void OnCreate() override;

private:
    static AnalyticsParams ProductParameters(const StoreProduct& product);
    static void AddBoosterKeys(AnalyticsParams& parameters, const UsedBoosters& used);

    static engine::Ref<AnalyticsState> _instance;
    engine::OrderedMap<Context, std::string> _context;
};

}  // namespace velmora
