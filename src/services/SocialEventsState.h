#pragma once
// Sink for the social app-events SDK. Events and purchases wait in static
// lists while the sink is inactive (before the SDK is initialised and while the
// app is paused) and are sent, newest first, when it becomes active.

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/standins/AnalyticsValue.h"
#include "platform/standins/Decimal.h"
#include "platform/standins/StoreCatalog.h"

namespace velmora {

class SocialEventsState : public engine::Component {
public:
    struct CustomEvent {
        std::string Name;
        std::optional<AnalyticsParams> Parameters;
    };
    struct PurchaseEvent {
        Decimal Price;
        std::string Currency;
        AnalyticsParams Goods;
    };

    static void TrackCustomEvent(const std::string& name, const AnalyticsParams* parameters);
    static void LogPurchase(const StoreProduct& product, const engine::OrderedMap<std::string, std::int32_t>& goods);

    void ActivateOrInit();
    void ActivateApp();
    void DeactivateApp();
    static void ProcessCustomEvents();
    static void ProcessPurchaseEvents();

    static std::vector<CustomEvent> CustomEvents;
    static std::vector<PurchaseEvent> PurchaseEvents;

    static SocialEventsState* Instance() { return instance.Get(); }
    bool isActive = false;
    bool isInitCalled = false;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;

private:
    static engine::Ref<SocialEventsState> instance;
    bool _isCopy = false;
};

}  // namespace velmora
