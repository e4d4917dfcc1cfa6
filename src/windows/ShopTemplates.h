#pragma once
// Object templates of the booster shop (1080-wide reference units):
//
//   ShopWindowTemplate(services)
//                             the window: a dark backdrop, the 1080 × 300 caption
//                             block with the "CloseButton", and the scroll area
//                             with one item per product of the store catalogue
//                             (in catalogue order; a product with no or more than
//                             two booster kinds is left out). Root carries
//                             ShopWindow, Close and WindowFadeIn. Under a parent it
//                             fills it; without one it brings its own canvas.
//   ShopItemTemplate(entry, services)
//                             one 1000 × 300 item: icons, names, "x{buyCount}",
//                             the stock line and the price button "Buy:<product
//                             id>" carrying the StorePurchaseButton; ShopItem wired.
//   ShopRewardWindowTemplate(services)
//                             the reward window over the shop, with Close and
//                             WindowFadeIn, so the back key dismisses it too.
//
// The window and its items reach the game through services, which must outlive them.

#include "engine/Engine.h"
#include "platform/standins/StoreCatalog.h"
#include "windows/WindowServices.h"

namespace velmora::ui {

inline constexpr float kShopCaptionWidth = 1080;
inline constexpr int kShopSortingOrder = 80;

engine::Template ShopWindowTemplate(WindowServices& services);
engine::Template ShopItemTemplate(const StoreCatalogEntry& entry, WindowServices& services);
engine::Template ShopRewardWindowTemplate(WindowServices& services);

}  // namespace velmora::ui
