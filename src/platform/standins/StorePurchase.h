#pragma once
// The desktop's store purchase flow. A purchase button starts the purchase of
// its product; the store shows its own confirmation sheet over everything
// (product, price, Buy / Cancel), as a phone's store does. Buy completes the
// purchase with a copy of the product record carrying a fresh transaction id;
// Cancel fails it with UserCancelled. A failure other than a cancel is also
// shown on the sheet until the player dismisses it.

#include <functional>
#include <optional>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Signal.h"
#include "engine/Text.h"
#include "platform/standins/StoreCatalog.h"

namespace velmora {

class Store {
public:
    using CompleteHandler = std::function<void(const StoreProduct&)>;
    using FailedHandler = std::function<void(const StoreProduct&, PurchaseFailureReason)>;

    // Starts buying a product of the catalogue (the current one when null). Exactly one handler is
    // called, once, on the main thread: at once while another purchase waits on
    // the sheet or for a product the store does not know (the sheet then says
    // so), else when the player answers the sheet.
    // `title` is what the sheet names the product.
    static void Purchase(const std::string& productId, const std::string& title, CompleteHandler onComplete,
                         FailedHandler onFailed, const StoreCatalog* catalog = nullptr);
    static bool IsPurchasePending();

    // Makes the store decline confirmed purchases with this reason (none: they
    // go through), as a declined card would; for tests and development scenes.
    static void SetDeclineReason(std::optional<PurchaseFailureReason> reason);
    static std::optional<PurchaseFailureReason> DeclineReason();

    // "GPA.<run>-<n>": unique within a run and across runs.
    static std::string NextTransactionId();
};

// The store's sheet; its root object is "StoreSheet".
class StoreSheet final : public engine::Component {
public:
    static constexpr int SortingOrder = 9000;

    StoreProduct product;
    Store::CompleteHandler onComplete;
    Store::FailedHandler onFailed;
    engine::Ref<engine::SceneObject> question;  // the product, the price and both buttons
    engine::Ref<engine::SceneObject> failure;   // the failure notice and its OK button

    static StoreSheet& Open(const StoreProduct& product, const std::string& title, Store::CompleteHandler onComplete,
                            Store::FailedHandler onFailed);
    // Buy, Cancel and OK on the sheet.
    void Confirm();
    void Cancel();
    void Dismiss();
    // Answers the purchase with a failure and tells the player until OK.
    void ShowFailure(PurchaseFailureReason reason);
    bool Answered() const { return _answered; }

protected:
    void OnDestroy() override;

private:
    bool _answered = false;
};

// A purchase button of one product: when its button is clicked, the purchase
// starts; the outcome comes back through the two signals.
class StorePurchaseButton : public engine::Component {
public:
    std::string productId;
    // The name the store's sheet gives the product.
    std::string productTitle;
    // The button whose clicks start the purchase; the one on this object when unset.
    engine::Ref<engine::Button> button;
    // The catalogue that knows the product; the current one when null.
    const StoreCatalog* catalog = nullptr;
    engine::Signal<const StoreProduct&> onPurchaseComplete;
    engine::Signal<const StoreProduct&, PurchaseFailureReason> onPurchaseFailed;

    void Purchase();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Signal<>::Id _click = 0;
};

}  // namespace velmora
