/*
 * Queues analytics events and purchases in static lists and hands them to the SDK once the
 * component is active. The static entry points append first and then drain the matching list only
 * if an instance exists and is active, so calls made before that are kept. OnStart and the end of
 * a pause lead to ActivateApp, directly or through the SDK's init callback, and that drains both
 * lists.
 */
#include "services/SocialEventsState.h"

#include "engine/Engine.h"
#include "platform/standins/SocialEventsSdk.h"

namespace velmora {

engine::Ref<SocialEventsState> SocialEventsState::instance;
std::vector<SocialEventsState::CustomEvent> SocialEventsState::CustomEvents;
std::vector<SocialEventsState::PurchaseEvent> SocialEventsState::PurchaseEvents;

void SocialEventsState::TrackCustomEvent(const std::string& name, const AnalyticsParams* parameters) {
    CustomEvents.push_back({name, parameters ? std::optional(*parameters) : std::nullopt});
    if (auto* self = instance.Get(); self && self->isActive) ProcessCustomEvents();
}

void SocialEventsState::LogPurchase(const StoreProduct& product,
                                    const engine::OrderedMap<std::string, std::int32_t>& goods) {
    PurchaseEvent purchase{product.localizedPrice, product.isoCurrencyCode, {}};
    for (const auto& [key, count] : goods) purchase.Goods.Set(key, count);
    PurchaseEvents.push_back(std::move(purchase));
    if (auto* self = instance.Get(); self && self->isActive) ProcessPurchaseEvents();
}

void SocialEventsState::ProcessCustomEvents() {
    auto& sdk = SocialEventsSdk::Current();
    while (!CustomEvents.empty()) {
        // Taken off the list before the SDK call, so the loop holds no reference into the vector
        // while the SDK runs. With A, B, C queued, C goes out first.
        CustomEvent event = std::move(CustomEvents.back());
        CustomEvents.pop_back();
        sdk.LogAppEvent(event.Name, std::nullopt, event.Parameters ? &*event.Parameters : nullptr);
    }
}

void SocialEventsState::ProcessPurchaseEvents() {
    auto& sdk = SocialEventsSdk::Current();
    while (!PurchaseEvents.empty()) {
        PurchaseEvent purchase = std::move(PurchaseEvents.back());
        PurchaseEvents.pop_back();
        sdk.LogPurchase(purchase.Price, purchase.Currency, purchase.Goods);
    }
}

void SocialEventsState::ActivateOrInit() {
    auto& sdk = SocialEventsSdk::Current();
    if (sdk.IsInitialized()) {
        ActivateApp();
        return;
    }
    if (isInitCalled) return;
    // Set before Init, so an unpause while the callback is outstanding doesn't start a second one;
    // ActivateApp clears it.
    isInitCalled = true;
    engine::Ref<SocialEventsState> self(this);
    // The callback may run later, so it reaches the component through a Ref and does nothing when
    // that is empty.
    sdk.Init([self] {
        if (auto* state = self.Get()) state->ActivateApp();
    });
}

void SocialEventsState::ActivateApp() {
    SocialEventsSdk::Current().ActivateApp();
    isActive = true;
    isInitCalled = false;
    ProcessCustomEvents();
    ProcessPurchaseEvents();
}

void SocialEventsState::DeactivateApp() {
    isActive = false;
}

void SocialEventsState::OnCreate() {
    _isCopy = !engine::ClaimInstance(*this, instance);
}

void SocialEventsState::OnStart() {
    if (!_isCopy) ActivateOrInit();
}

void SocialEventsState::OnPause(bool paused) {
    if (_isCopy) return;
    if (paused) {
        DeactivateApp();
    } else {
        ActivateOrInit();
    }
}

}  // namespace velmora
