#pragma once
// The booster shop: a window of items, each selling one store product that
// holds one or two booster kinds, buyCount of each. The shop is opened from the
// castle and from the mission screen (after they set the analytics context
// ShopOpenSource) as a child of their window canvas; its root carries Close.
//
// ShopWindow fits the caption and the items to the window's width when it
// starts. ShopItem shows its icons, the quantity one purchase gives, the stock
// of a one-kind item (kept in step through OnBoosterCountChanged) and the
// store's price; its store purchase button reports the outcome back to it.
// Both reach the game through the services their template gives them.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Events.h"
#include "content/Enums.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "platform/standins/StorePurchase.h"
#include "windows/WindowServices.h"

namespace velmora {

class ShopWindow : public engine::Component {
public:
    // The scroll area holding the items; it starts below the caption.
    engine::Ref<engine::RectTransform> scrollableZoneContainer;
    // Every child is one item.
    engine::Ref<engine::SceneObject> contentContainer;
    engine::Ref<engine::RectTransform> captionContainer;
    WindowServices* services = nullptr;

protected:
    void OnStart() override;
    void OnDestroy() override;
};

class ShopItem : public engine::Component {
public:
    engine::Ref<engine::Text> inStockString;
    engine::Ref<engine::Text> inStockCountString;
    engine::Ref<engine::Text> buyCountString;
    // The store's price text for the product.
    engine::Ref<engine::Text> priceString;
    // One or two kinds.
    std::vector<BoosterType> itemType;
    std::int32_t buyCount = 0;
    engine::Ref<engine::Image> singleItem;
    engine::Ref<engine::Image> firstItem;
    engine::Ref<engine::Image> secondItem;
    engine::Ref<StorePurchaseButton> storeButton;
    engine::Template rewardWindowTemplate;
    WindowServices* services = nullptr;

    // Bound to the purchase button's click: reports the start of a purchase.
    void OnBuyButtonClick();
    // From the purchase button.
    void OnPurchaseComplete(const StoreProduct& product);
    void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnBoosterCountChanged(const EventPayload* payload);
    void SetIcons();
    void UpdateStock();
    std::string ProductId() const;
};

}  // namespace velmora
