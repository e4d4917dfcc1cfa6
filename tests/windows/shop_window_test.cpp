// The booster shop: items from the store catalogue, stock that follows the
// progress, purchases through the store's sheet, and fitting to the window.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/EventManager.h"
#include "engine/Button.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "platform/standins/StorePurchase.h"
#include "services/AnalyticsState.h"
#include "window_fixture.h"
#include "windows/RewardContents.h"
#include "windows/RewardWindow.h"
#include "windows/ShopTemplates.h"
#include "windows/ShopWindow.h"

using namespace engine;

namespace velmora::testing {
namespace {

// Follows a booster purchase from the store catalogue through the confirmation sheet to the
// credited stock, the analytics calls and the reward window. The fixture installs this catalogue
// and the recording SDKs before a test opens the shop, because the items are built from the
// catalogue. Tests then find scene objects by name, invoke their buttons and compare the progress
// with the recorded calls. The recorders gather calls until cleared, so a test that expects an
// exact list clears them first.
constexpr const char* kCatalogue = R"({"products":[
  {"id":"magic","itemType":["MagicStone"],"buyCount":3,"localizedPrice":0.99,"localizedPriceString":"0,99 €",
   "isoCurrencyCode":"EUR"},
  {"id":"bundle","itemType":["MoneyStone","FearStone"],"buyCount":2,"localizedPrice":1.49,
   "localizedPriceString":"1,49 €","isoCurrencyCode":"EUR"},
  {"id":"empty","itemType":[],"buyCount":1,"localizedPrice":0.5}]})";

class ShopTest : public WindowTest {
protected:
    // The single MagicStone in stock is the "x1" of the first test and the base of the "x4" after
    // a purchase of three. The "mission" context comes back as the source of the shop's open event
    // in the last test.
    ShopTest() {
        StoreCatalog::SetCurrent(std::make_shared<const StoreCatalog>(StoreCatalog::FromJson(kCatalogue)));
        AppMetricsSdk::SetCurrent(appMetrics);
        GameAnalyticsSdk::SetCurrent(gameAnalytics);
        analytics = &engine.CreateObject("Analytics").AddComponent<AnalyticsState>();
        analytics->SetContext(AnalyticsState::Context::ShopOpenSource, "mission");
        DataState::Data().boosters.Set(BoosterType::MagicStone, 1);
    }
    // These setters are static and outlive the fixture, so a decline reason or recorder left in
    // place would leak into the next test.
    ~ShopTest() override {
        Store::SetDeclineReason(std::nullopt);
        StoreCatalog::SetCurrent(nullptr);
        AppMetricsSdk::SetCurrent(nullptr);
        GameAnalyticsSdk::SetCurrent(nullptr);
    }

    // Twenty frames are a third of a second, enough for the shop to start, build its items and fit
    // them to its width before a test looks.
    SceneObject& OpenShop(SceneObject* parent = nullptr) {
        SceneObject& shop = Instantiate(ui::ShopWindowTemplate(live), parent ? parent : canvas);
        Frames(20);
        return shop;
    }
    // Works only while a shop is open and lists the product, as neither lookup is checked for
    // null.
    ShopItem& Item(const std::string& product) {
        return *engine.FindObject("ShopItem:" + product)->GetComponent<ShopItem>();
    }
    // Invokes the handler directly, so neither the pointer path nor what covers the button is
    // exercised. The assertion ends only this helper: when the object is missing, the calling test
    // carries on with its next line.
    void Click(const std::string& name) {
        SceneObject* object = engine.FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        object->GetComponent<Button>()->onClick.Invoke();
        Frames(2);
    }
    // Lists event names in call order since the recorder was last cleared and skips calls other
    // than reportEvent.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const SdkCall& call : appMetrics->Calls()) {
            if (call.call == "reportEvent") names.push_back(call.name);
        }
        return names;
    }
    std::vector<RewardWindow*> RewardWindows() { return engine.FindObjectsOfType<RewardWindow>(); }

    // Members are initialised before the constructor body runs, so the recorders exist when they
    // are installed there. Keeping a pointer here lets tests read the calls afterwards.
    std::shared_ptr<RecordingAppMetricsSdk> appMetrics = std::make_shared<RecordingAppMetricsSdk>();
    std::shared_ptr<RecordingGameAnalyticsSdk> gameAnalytics = std::make_shared<RecordingGameAnalyticsSdk>();
    AnalyticsState* analytics = nullptr;
};

TEST_F(ShopTest, ItemsShowTheirQuantityStockIconsAndPrice) {
    SceneObject& shop = OpenShop();
    auto* content = shop.GetComponent<ShopWindow>()->contentContainer.Get();
    ASSERT_EQ(content->Children().size(), 2u) << "a product with no booster kind is left out";

    // A product of one kind uses the single icon and shows how many the player has. The bundle
    // below has two kinds, so it uses the first and second icons and hides the stock.
    ShopItem& single = Item("magic");
    EXPECT_EQ(single.buyCountString->text(), "x3");
    EXPECT_EQ(single.inStockCountString->text(), "x1");
    EXPECT_TRUE(single.inStockString->Enabled());
    EXPECT_EQ(single.priceString->text(), "0,99 €");
    EXPECT_TRUE(single.singleItem->Owner().ActiveSelf());
    EXPECT_EQ(single.singleItem->sprite()->name, "UI/Direct Access/boost_MagicStone");
    EXPECT_FALSE(single.firstItem->Owner().ActiveSelf());

    ShopItem& bundle = Item("bundle");
    EXPECT_EQ(bundle.buyCountString->text(), "x2");
    EXPECT_FALSE(bundle.inStockString->Enabled());
    EXPECT_FALSE(bundle.inStockCountString->Enabled());
    EXPECT_FALSE(bundle.singleItem->Owner().ActiveSelf());
    EXPECT_EQ(bundle.firstItem->sprite()->name, "UI/Direct Access/boost_MoneyStone");
    EXPECT_EQ(bundle.secondItem->sprite()->name, "UI/Direct Access/boost_FearStone");

    // Only a change of the item's own kind re-reads the stock.
    single.inStockCountString->SetText("untouched");
    EventManager::TriggerEvent(Events::OnBoosterCountChanged, EventPayload{{"Oracle", "4"}});
    EXPECT_EQ(single.inStockCountString->text(), "untouched");
    // The payload says 99 while the progress holds 1, so the text reveals which of the two was
    // read.
    EventManager::TriggerEvent(Events::OnBoosterCountChanged, EventPayload{{"MagicStone", "99"}});
    EXPECT_EQ(single.inStockCountString->text(), "x1") << "read from the progress, not the payload";
}

TEST_F(ShopTest, APurchaseCreditsReportsAndShowsTheReward) {
    struct Case {
        std::string product;
        std::vector<BoosterType> kinds;
        int count;
        std::vector<std::string> icons;
    };
    // The count applies to each kind in full: the bundle adds two MoneyStone and two FearStone,
    // not one of each.
    const Case cases[] = {
        {"magic", {BoosterType::MagicStone}, 3, {"UI/Direct Access/boost_MagicStone"}},
        {"bundle",
         {BoosterType::MoneyStone, BoosterType::FearStone},
         2,
         {"UI/Direct Access/boost_MoneyStone", "UI/Direct Access/boost_FearStone"}},
    };
    OpenShop();
    for (const Case& c : cases) {
        // Purchases are checked as a difference from the stock just before them, so a case does
        // not depend on what was owned earlier.
        std::vector<int> before;
        for (BoosterType type : c.kinds) before.push_back(GameManager::BoosterCount(type));
        // Drops the shop's open event and the events of the previous case, so the lists below can
        // be exact.
        appMetrics->Clear();
        gameAnalytics->Clear();
        // This click only opens the sheet and reports the intent. Crediting, the sound and the
        // reward wait for the confirmation.
        Click("Buy:" + c.product);
        EXPECT_EQ(Events(), std::vector<std::string>{"buy_item"}) << c.product;
        ASSERT_NE(engine.FindObject("StoreSheet"), nullptr) << "the store asks first";
        EXPECT_TRUE(RewardWindows().empty());

        Click("StoreConfirm");
        EXPECT_EQ(engine.FindObject("StoreSheet"), nullptr);
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(GameManager::BoosterCount(c.kinds[i]), before[i] + c.count) << c.product;
        }
        EXPECT_EQ(Events(), (std::vector<std::string>{"buy_item", "buy_item_success"}));
        // Only the purchase calls are kept, so other calls to this SDK do not disturb the count.
        std::vector<SdkCall> purchases;
        for (const SdkCall& call : gameAnalytics->Calls()) {
            if (call.call == "inAppPurchase") purchases.push_back(call);
        }
        ASSERT_EQ(purchases.size(), 1u);
        EXPECT_EQ(purchases[0].name, "shopItem");
        EXPECT_FALSE(std::get<std::string>(purchases[0].parameters->at("purchaseId")).empty()) << "a transaction id";
        // Each kind is reported under its own "resource." key with the full count. A missing key
        // or a value of another type throws here and fails the test.
        for (BoosterType type : c.kinds) {
            EXPECT_EQ(std::get<std::int32_t>(purchases[0].parameters->at("resource." + ToString(type))), c.count);
        }
        EXPECT_EQ(SoundCount("Purchase"), 1);

        auto windows = RewardWindows();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->Owner().Parent(), canvas) << "over the shop, in its canvas";
        auto* reward = windows[0]->Owner().GetComponentInChildren<BoosterReward>(true);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->boosterCount->text(), "x" + std::to_string(c.count));
        // Runs over the expected icons only, so for the single-kind product the second slot is not
        // looked at.
        for (std::size_t i = 0; i < c.icons.size(); ++i) {
            EXPECT_EQ(reward->boosterIcons[i]->sprite()->name, c.icons[i]);
        }
        Frames(20);
        // The reward window has to go before the next case, which expects none until its own
        // confirmation and finds the claim button by name.
        Click("ClaimButton");
        EXPECT_TRUE(RewardWindows().empty());
        // The purchase sound is counted from zero in each case.
        audio.Clear();
    }
    // One in stock at the start plus three bought makes four.
    EXPECT_EQ(Item("magic").inStockCountString->text(), "x4") << "the stock follows without reopening";
}

TEST_F(ShopTest, ACancelledOrDeclinedPurchaseCreditsNothing) {
    struct Case {
        // An empty reason lets the store accept, so that case ends through the cancel button
        // instead.
        std::optional<PurchaseFailureReason> decline;
        std::string button, event;
        bool noticeShown;
    };
    const Case cases[] = {
        {std::nullopt, "StoreCancel", "buy_item_cancel", false},
        {PurchaseFailureReason::PaymentDeclined, "StoreConfirm", "buy_item_failure", true},
    };
    OpenShop();
    for (const Case& c : cases) {
        Store::SetDeclineReason(c.decline);
        appMetrics->Clear();
        Click("Buy:bundle");
        Click(c.button);
        EXPECT_EQ(Events(), (std::vector<std::string>{"buy_item", c.event}));
        // The fixture stocks only MagicStone, so zero of both bundle kinds means nothing was
        // credited.
        EXPECT_EQ(GameManager::BoosterCount(BoosterType::MoneyStone), 0);
        EXPECT_EQ(GameManager::BoosterCount(BoosterType::FearStone), 0);
        EXPECT_TRUE(RewardWindows().empty());
        EXPECT_EQ(SoundCount("Purchase"), 0);
        // Cancelling removes the sheet at once. A declined payment keeps it open with the failure
        // notice until the player confirms that.
        SceneObject* sheet = engine.FindObject("StoreSheet");
        EXPECT_EQ(sheet != nullptr, c.noticeShown) << c.event;
        if (sheet) {
            EXPECT_TRUE(sheet->GetComponent<StoreSheet>()->failure->ActiveSelf());
            Click("StoreOk");
            EXPECT_EQ(engine.FindObject("StoreSheet"), nullptr);
        }
    }
}

TEST_F(ShopTest, TheShopFitsItsCaptionAndItemsToItsWidthAndReportsOpenAndClose) {
    RectTransform& wide = CreateUIObject("Wide", canvas);
    // Twice the caption's design width, so the expected scale is exactly 2.
    wide.SetSizeDelta({2 * ui::kShopCaptionWidth, 1920});
    SceneObject& shop = OpenShop(&wide.Owner());
    auto& window = *shop.GetComponent<ShopWindow>();
    EXPECT_FLOAT_EQ(window.captionContainer->localScale().x, 2);
    // The rect height leaves out the caption's own scale, so the space it takes up is twice this
    // value. The top edge of the list is moved down by that much to start below the scaled
    // caption.
    const float captionHeight = window.captionContainer->rect().height;
    EXPECT_FLOAT_EQ(window.scrollableZoneContainer->offsetMax().y, -2 * captionHeight);
    EXPECT_FLOAT_EQ(window.scrollableZoneContainer->offsetMax().x, 0);
    for (SceneObject* item : window.contentContainer->Children()) EXPECT_FLOAT_EQ(item->transform().localScale().x, 2);
    EXPECT_EQ(Events(), std::vector<std::string>{"shop_window_open"});
    // Destroys the shop without its close button, which shows that the close event comes from the
    // window's end and not from a click.
    DestroyNow(&shop);
    EXPECT_EQ(Events(), (std::vector<std::string>{"shop_window_open", "shop_window_close"}));
    // Nothing is cleared in this test, so the first recorded call is the open event.
    EXPECT_EQ(std::get<std::string>(appMetrics->Calls()[0].parameters->at("source")), "mission");
}

}  // namespace
}  // namespace velmora::testing
