/*
 * Builds the shop's object trees and connects their components; what happens afterwards is up to
 * ShopWindow and ShopItem. Each function returns a lambda that does its work when instantiated, so
 * the catalogue and the translations are read then, not when the template is made. The window
 * template filters the catalogue with Kinds and instantiates an item for each accepted entry. The
 * item template leaves its icons hidden and some texts empty for ShopItem to fill on start, and
 * routes the click and the purchase results to it.
 */
#include "windows/ShopTemplates.h"

#include <optional>
#include <vector>

#include "app/UiBuilder.h"
#include "content/Enums.h"
#include "content/InterfaceArt.h"
#include "engine/Button.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "windows/RewardTemplates.h"
#include "windows/ShopWindow.h"
#include "windows/WindowTemplates.h"

namespace velmora::ui {

using namespace engine;

namespace {

constexpr Color kMutedBone = Color::FromRgba8(207, 195, 168);
constexpr Color kBadge = Color::FromRgba8(14, 10, 20, 215);

constexpr Vec2 kItemSize{1000, 300};
constexpr float kCaptionHeight = 300;

using engine::ui::Picture;

// Turns an entry's kind names into enum values, in their order. A single unknown name rejects the
// whole entry, so an item cannot offer just a part of its product. The same name twice counts as
// two kinds.
std::optional<std::vector<BoosterType>> Kinds(const StoreCatalogEntry& entry) {
    std::vector<BoosterType> kinds;
    for (const std::string& name : entry.itemType) {
        auto type = ParseEnum<BoosterType>(name);
        if (!type) return std::nullopt;
        kinds.push_back(*type);
    }
    if (kinds.empty() || kinds.size() > 2) return std::nullopt;
    return kinds;
}

// Joins the translated names with a plus sign, for one kind just its name. The text is fixed in
// the language current at the call.
std::string KindNames(const std::vector<BoosterType>& kinds) {
    std::string names;
    for (BoosterType type : kinds) {
        if (!names.empty()) names += " + ";
        names += Localization::Translate("booster_" + ToString(type));
    }
    return names;
}

// Starts hidden and without a picture; ShopItem::SetIcons shows the ones that the number of kinds
// calls for.
Image& Icon(const std::string& name, SceneObject* parent, float x, float y, float size) {
    Image& image = Picture(Box(name, parent, x, y, size, size).Owner(), "");
    image.SetPreserveAspect(true);
    image.Owner().SetActive(false);
    return image;
}

}  // namespace

Template ShopItemTemplate(const StoreCatalogEntry& entry, WindowServices& services) {
    // The entry is copied into the lambda, so the template does not depend on the caller's entry
    // staying alive; the services are held by reference.
    return [entry, &services](SceneObject* parent) -> SceneObject& {
        RectTransform& root = CreateUIObject("ShopItem:" + entry.product.id, parent);
        root.SetSizeDelta(kItemSize);
        SceneObject& item = root.Owner();
        Picture(Stretch("Plate", &item).Owner(), InterfaceArt::ShopItem);
        // An entry that Kinds rejects becomes an empty list here, giving an item without names or
        // icons. ShopWindowTemplate leaves such entries out beforehand.
        const std::vector<BoosterType> kinds = Kinds(entry).value_or(std::vector<BoosterType>{});

        // One kind uses the large icon alone; two kinds use the smaller pair, which overlap: the
        // first spans 26 to 196 across and the second 104 to 274.
        Image& single = Icon("SingleItem", &item, 40, 40, 220);
        Image& first = Icon("FirstItem", &item, 26, 30, 170);
        Image& second = Icon("SecondItem", &item, 104, 100, 170);

        RectTransform& badge = Box("BuyCount", &item, 170, 196, 116, 76);
        // The badge lies over the icons and takes no pointer input of its own.
        Panel(badge.Owner(), kBadge).SetRaycastTarget(false);
        Text& buyCount = Label(Stretch("Count", &badge.Owner()).Owner(), "", 52, TextAnchor::MiddleCenter, kGold);

        // A bundle's title is lower and smaller to make room for a second line: it starts at 34
        // and is 90 high, so it ends at 124, just where the bundle label begins.
        const bool bundle = kinds.size() > 1;
        Text& title = Label(Box("Title", &item, 310, 34, 380, bundle ? 90 : 130).Owner(), KindNames(kinds),
                            bundle ? 38 : 46, TextAnchor::MiddleLeft, kBone);
        (void)title;
        if (bundle) {
            Label(Box("Bundle", &item, 310, 124, 380, 56).Owner(), Localization::Translate("shop_bundle"), 34,
                  TextAnchor::MiddleLeft, kGold);
        }
        Text& inStock = Label(Box("InStock", &item, 310, 190, 250, 70).Owner(),
                              Localization::Translate("shop_in_stock"), 36, TextAnchor::MiddleLeft, kMutedBone);
        Text& inStockCount =
            Label(Box("InStockCount", &item, 560, 190, 130, 70).Owner(), "", 40, TextAnchor::MiddleLeft, kBone);

        RectTransform& buy = Box("Buy:" + entry.product.id, &item, 706, 84, 264, 132);
        Image& face = Picture(buy.Owner(), InterfaceArt::ClaimButton, true);
        Button& button = buy.Owner().AddComponent<Button>();
        button.SetTargetGraphic(&face);
        Text& price = Label(Stretch("Price", &buy.Owner(), {16, 16, 6, 20}).Owner(), "", 44, TextAnchor::MiddleCenter,
                            kButtonInk);
        auto& store = buy.Owner().AddComponent<StorePurchaseButton>();
        store.productId = entry.product.id;
        store.catalog = &services.Store();
        // For a buyCount of 5 the title is the kind names followed by " x5".
        store.productTitle = KindNames(kinds) + " x" + std::to_string(entry.buyCount);
        store.button = Ref<Button>(&button);

        auto& shopItem = item.AddComponent<ShopItem>();
        // ShopItem::OnStart writes the quantity, price and stock through these references, so a
        // text left out here would stay empty.
        shopItem.inStockString = Ref<Text>(&inStock);
        shopItem.inStockCountString = Ref<Text>(&inStockCount);
        shopItem.buyCountString = Ref<Text>(&buyCount);
        shopItem.priceString = Ref<Text>(&price);
        shopItem.itemType = kinds;
        shopItem.buyCount = entry.buyCount;
        shopItem.singleItem = Ref<Image>(&single);
        shopItem.firstItem = Ref<Image>(&first);
        shopItem.secondItem = Ref<Image>(&second);
        shopItem.storeButton = Ref<StorePurchaseButton>(&store);
        shopItem.rewardWindowTemplate = ShopRewardWindowTemplate(services);
        shopItem.services = &services;

        // The handlers below hold a Ref and look the item up at each call, so a call after the
        // item is gone does nothing.
        Ref<ShopItem> self(&shopItem);
        // The start is reported before the store's sheet opens.
        button.onClick.Add([self] {
            if (ShopItem* i = self.Get()) i->OnBuyButtonClick();
        });
        store.onPurchaseComplete.Add([self](const StoreProduct& product) {
            if (ShopItem* i = self.Get()) i->OnPurchaseComplete(product);
        });
        store.onPurchaseFailed.Add([self](const StoreProduct& product, PurchaseFailureReason reason) {
            if (ShopItem* i = self.Get()) i->OnPurchaseFailed(product, reason);
        });
        return item;
    };
}

Template ShopWindowTemplate(WindowServices& services) {
    return [&services](SceneObject* parent) -> SceneObject& {
        Close& close = ListWindowRoot("ShopWindow", parent, kShopSortingOrder, services);
        SceneObject& root = close.Owner();

        RectTransform& zone = Stretch("ScrollArea", &root);
        // The mask clips items that scroll out of the area, so they do not show beyond its edges.
        zone.Owner().AddComponent<RectMask2D>();
        Image& hit = Panel(zone.Owner(), Color::Clear());  // drags start anywhere in the area
        (void)hit;
        auto& scroll = zone.Owner().AddComponent<ScrollRect>();
        RectTransform& content = CreateUIObject("Items", &zone.Owner());
        // Anchored to the full top edge with the pivot at the top, the list is as wide as the area
        // and grows downwards. Its height starts at 0 and comes from the layout group, which fits
        // it to the items.
        content.SetAnchors({0, 1}, {1, 1});
        content.SetPivot({0.5f, 1});
        content.SetSizeDelta({0, 0});
        auto& list = content.Owner().AddComponent<VerticalLayoutGroup>();
        list.SetPadding({0, 0, 30, 60});
        list.SetSpacing(28);
        list.SetChildAlignment(ChildAlignment::Center);
        list.SetFitToContent(true);
        scroll.SetContent(&content);
        // Items are added in catalogue order, and a rejected entry costs just its own item. They
        // must exist before ShopWindow::OnStart, which scales the children it finds.
        for (const StoreCatalogEntry& entry : services.Store().Entries()) {
            if (!Kinds(entry)) {
                Log::Warning("Shop: product " + entry.product.id + " needs one or two booster kinds");
                continue;
            }
            Instantiate(ShopItemTemplate(entry, services), &content.Owner());
        }

        RectTransform& caption = CreateUIObject("Caption", &root);
        caption.SetAnchors({0.5f, 1}, {0.5f, 1});
        // With the pivot on the top edge, the scaling in ShopWindow::OnStart makes the caption
        // grow downwards and keeps it against the top of the window.
        caption.SetPivot({0.5f, 1});
        caption.SetSizeDelta({kShopCaptionWidth, kCaptionHeight});
        caption.SetAnchoredPosition({0, 0});
        Picture(Stretch("Banner", &caption.Owner()).Owner(), InterfaceArt::ShopCaption, true);
        Label(Box("Title", &caption.Owner(), 150, 70, 780, 130).Owner(), Localization::Translate("shop_caption"), 68,
              TextAnchor::MiddleCenter, kGold);
        AddCloseButton(&caption.Owner(), close, 30, 74);

        auto& shop = root.AddComponent<ShopWindow>();
        // ShopWindow::OnStart measures and scales through these references; without the caption it
        // skips the whole fitting.
        shop.scrollableZoneContainer = Ref<RectTransform>(&zone);
        shop.contentContainer = Ref<SceneObject>(&content.Owner());
        shop.captionContainer = Ref<RectTransform>(&caption);
        shop.services = &services;
        return root;
    };
}

Template ShopRewardWindowTemplate(WindowServices& services) {
    return [&services](SceneObject* parent) -> SceneObject& {
        // The root returned is the reward window's own, which lets ShopItem::OnPurchaseComplete
        // find the RewardWindow component on it.
        SceneObject& root = Instantiate(RewardWindowTemplate(), parent);
        AddWindowBehaviours(root, services);
        return root;
    };
}

}  // namespace velmora::ui
