/*
 * Runs the shop once its objects exist: ShopWindow fits the layout, and ShopItem shows price and
 * stock and turns a completed purchase into boosters. Both need their services set before they
 * start. Counts are read from the services each time and not kept here, and an item listens for
 * count changes from creation to destruction. Analytics may be absent, so each report checks for
 * it first.
 */
#include "windows/ShopWindow.h"

#include "app/EventManager.h"
#include "content/ResourceState.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "services/AnalyticsState.h"
#include "windows/RewardWindow.h"

namespace velmora {

using namespace engine;

void ShopWindow::OnStart() {
    if (auto* analytics = services->Analytics()) analytics->LogShopWindowOpen();
    RectTransform* caption = captionContainer.Get();
    // Guards the division below; the layout then keeps its built size.
    if (!caption || caption->rect().width <= 0) return;
    const float factor = RectTransform::Of(Owner()).rect().width / caption->rect().width;
    caption->SetLocalScale({factor, factor, factor});
    if (RectTransform* zone = scrollableZoneContainer.Get()) {
        // The zone's top moves down by the scaled caption height: a window 1620 wide over a
        // caption of 1080 × 300 gives a factor of 1.5 and a top edge at -450.
        zone->SetOffsetMax({0, -factor * caption->rect().height});
    }
    if (SceneObject* content = contentContainer.Get()) {
        // Reaches the items present now; one added later would keep its own scale.
        for (SceneObject* item : content->Children()) item->transform().SetLocalScale({factor, factor, factor});
    }
}

void ShopWindow::OnDestroy() {
    if (auto* analytics = services->Analytics()) analytics->LogShopWindowClose();
}

void ShopItem::OnCreate() {
    EventManager::StartListening(Events::OnBoosterCountChanged, this, &ShopItem::OnBoosterCountChanged);
}

// Must name the same event, object and method as OnCreate, or the event would keep a listener
// whose item is gone.
void ShopItem::OnDestroy() {
    EventManager::StopListening(Events::OnBoosterCountChanged, this, &ShopItem::OnBoosterCountChanged);
}

void ShopItem::OnStart() {
    if (auto* text = buyCountString.Get()) text->SetText("x" + std::to_string(buyCount));
    if (auto* text = priceString.Get()) {
        const StoreProduct* product = services->Store().FindProduct(ProductId());
        // A product the store does not know shows a dash in place of a price.
        text->SetText(product ? product->localizedPriceString : "—");
    }
    SetIcons();
    UpdateStock();
}

void ShopItem::SetIcons() {
    auto show = [](const Ref<Image>& image, BoosterType type) {
        if (Image* i = image.Get()) {
            i->Owner().SetActive(true);
            i->SetSprite(ResourceState::GetBoosterIcon(ToString(type)));
        }
    };
    if (itemType.size() == 1) {
        show(singleItem, itemType[0]);
    } else if (itemType.size() >= 2) {
        show(firstItem, itemType[0]);
        show(secondItem, itemType[1]);
    }
}

void ShopItem::UpdateStock() {
    if (itemType.size() == 1) {
        if (auto* text = inStockCountString.Get()) {
            text->SetText("x" + std::to_string(services->BoosterCount(itemType[0])));
        }
        return;
    }
    // A bundle counts nothing: both stock texts go.
    if (auto* text = inStockCountString.Get()) text->SetEnabled(false);
    if (auto* text = inStockString.Get()) text->SetEnabled(false);
}

// The payload is keyed by booster name. One match is enough, since UpdateStock reads the count
// from the services, not from the payload.
void ShopItem::OnBoosterCountChanged(const EventPayload* payload) {
    if (!payload) return;
    for (BoosterType type : itemType) {
        if (payload->count(ToString(type))) {
            UpdateStock();
            return;
        }
    }
}

std::string ShopItem::ProductId() const {
    const StorePurchaseButton* button = storeButton.Get();
    return button ? button->productId : std::string();
}

void ShopItem::OnBuyButtonClick() {
    if (auto* analytics = services->Analytics()) analytics->LogPurchaseStart(ProductId());
}

void ShopItem::OnPurchaseComplete(const StoreProduct& product) {
    services->PlaySound(SoundType::Purchase);
    OrderedMap<std::string, std::int32_t> goods;
    std::vector<std::string> names;
    for (BoosterType type : itemType) {
        // Each kind gets the full buyCount: a two-kind bundle with a buyCount of 5 gives 5 of
        // both.
        goods.Set(ToString(type), buyCount);
        names.push_back(ToString(type));
    }
    if (auto* analytics = services->Analytics()) analytics->LogPurchaseSuccess(product, "shopItem", goods);
    for (BoosterType type : itemType) services->AddBooster(type, buyCount);
    // At once, whether or not the services announce the new count.
    UpdateStock();
    // The boosters are credited by now, so without a template just the display is skipped.
    if (!rewardWindowTemplate) return;
    // Over the window that holds the item.
    auto* canvas = GetComponentInParent<Canvas>();
    SceneObject& window = Instantiate(rewardWindowTemplate, canvas ? &canvas->Owner() : nullptr);
    if (auto* reward = window.GetComponent<RewardWindow>()) reward->SetRewardBooster(names, buyCount);
}

// A failed purchase is reported and changes no counts.
void ShopItem::OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) {
    if (auto* analytics = services->Analytics()) analytics->LogPurchaseFailure(product, reason);
}

}  // namespace velmora
