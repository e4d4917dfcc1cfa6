/*
 * Checks, operation by operation, what AnalyticsState sends to its five SDK sinks: the event name,
 * the keys in order, the kinds of the values and which sinks are left out. Catalogue holds one row
 * per reporting case, and the main test plays each row against ready fakes and looks the event up
 * by name. The other tests cover exact values, revenue calls, attribution texts, log lines and an
 * SDK that throws. MakeSinksReady has to run before events are expected at every sink, as some
 * sinks hold them back until then.
 */
#include <functional>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "services/AnalyticsFixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using KeyKinds = std::vector<std::pair<std::string, std::string>>;

// One bit per sink, so a row can name a set of them with |. All five make 31; mission_fail, which
// skips attribution, has 1 + 2 + 4 + 8 = 15.
enum Sink : unsigned { AppMetrics = 1, Cloud = 2, Game = 4, Social = 8, Attribution = 16 };
constexpr unsigned AllSinks = AppMetrics | Cloud | Game | Social | Attribution;

// Keeps the order in which the parameters are iterated, so comparing two results checks order as
// well as names and kinds.
KeyKinds KindsOf(const AnalyticsParams& params) {
    KeyKinds out;
    for (const auto& [key, value] : params) out.emplace_back(key, std::string(AnalyticsValueKind(value)));
    return out;
}

// No parameters at all and an empty map both give an empty list, which matches a row without keys.
// EventsWithoutParametersReachEverySinkWithout tells the two apart.
std::vector<std::string> KeysOf(const std::optional<AnalyticsParams>& params) {
    std::vector<std::string> out;
    if (params) {
        for (const auto& entry : *params) out.push_back(entry.first);
    }
    return out;
}

// A copy: the fakes hand out their calls by value.
std::optional<SdkCall> Find(const std::vector<SdkCall>& calls, const std::string& name) {
    // The first call with the name wins, so callers clear the recorded calls before each report
    // they want to look up.
    for (const auto& c : calls) {
        if (c.name == name) return c;
    }
    return std::nullopt;
}

// One reporting case: how to trigger it and what must come out. A row that names no sinks expects
// the event at all five.
struct Row {
    const char* operation;
    std::function<void(AnalyticsState&)> report;
    std::string event;
    KeyKinds keys;  // as the facade builds them (what the app-metrics SDK gets)
    unsigned sinks = AllSinks;
};

// Carries its price twice: the decimal 1.99, sent as a number or as text built from it, and the
// store's own text "1,99 €", which attribution gets as the purchase revenue. Parse is dereferenced
// unchecked, so its text must be a valid number.
const StoreProduct kOracle{"velmora.oracle", *Decimal::Parse("1.99"), "1,99 €", "EUR", "T-42"};
// Two boosters have a count of 0, and the expected keys still hold all five: an unused booster is
// reported as 0, not left out.
const std::map<BoosterType, int> kUsed{{BoosterType::PhilosophicalStone, 1},
                                       {BoosterType::MightStone, 2},
                                       {BoosterType::MagicStone, 0},
                                       {BoosterType::MoneyStone, 0},
                                       {BoosterType::FearStone, 3}};
// The four values differ, so a mix-up between parameters shows. The order written here has no
// effect; the event lists might, magic, money, fear.
const std::map<Modifiers, int> kParameters{
    {Modifiers::money, 5}, {Modifiers::fear, 0}, {Modifiers::magic, 7}, {Modifiers::might, 9}};
// The tail shared by mission_win and, except at game analytics, mission_fail. The order is part of
// the check.
const KeyKinds kBoosterKeys{{"pStoneBooster", "int"},
                            {"mightBooster", "int"},
                            {"magicBooster", "int"},
                            {"moneyBooster", "int"},
                            {"fearBooster", "int"}};

// Takes a by value, so the shared product list stays as it is and can be extended again by the
// next row.
KeyKinds Join(KeyKinds a, const KeyKinds& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The order of keys in each row is what the test compares, so a key added to an event must be put
// at the same place here. The two shop rows report a source, which the test sets before it plays
// the rows.
std::vector<Row> Catalogue() {
    const KeyKinds product{{"product", "text"}, {"price", "double"}, {"currency", "text"}};
    return {
        {"LogTutorialStart", [](AnalyticsState& a) { a.LogTutorialStart(); }, "tutorial_start", {}},
        {"LogTutorialReplay", [](AnalyticsState& a) { a.LogTutorialReplay(); }, "tutorial_replay", {}},
        {"LogShopWindowOpen",
         [](AnalyticsState& a) { a.LogShopWindowOpen(); },
         "shop_window_open",
         {{"source", "text"}}},
        {"LogShopWindowClose",
         [](AnalyticsState& a) { a.LogShopWindowClose(); },
         "shop_window_close",
         {{"source", "text"}}},
        {"LogMissionWindowOpen", [](AnalyticsState& a) { a.LogMissionWindowOpen(); }, "mission_window_open", {}},
        {"LogMissionWindowClose", [](AnalyticsState& a) { a.LogMissionWindowClose(); }, "mission_window_close", {}},
        {"LogCollectionWindowOpen",
         [](AnalyticsState& a) { a.LogCollectionWindowOpen(); },
         "collection_window_open",
         {}},
        {"LogCollectionWindowClose",
         [](AnalyticsState& a) { a.LogCollectionWindowClose(); },
         "collection_window_close",
         {}},
        {"LogCardSwipe",
         [](AnalyticsState& a) { a.LogCardSwipe("k1m1p", "c7", "left", 3); },
         "card_swipe",
         {{"missionId", "text"}, {"cardId", "text"}, {"swipeSide", "text"}, {"swipeCount", "int"}}},
        {"LogMissionWin", [](AnalyticsState& a) { a.LogMissionWin("k1m1p", "w1", 42.9f, 17, kUsed); }, "mission_win",
         Join({{"missionId", "text"}, {"cardId", "text"}, {"duration", "float"}, {"swipeCount", "int"}}, kBoosterKeys)},
        {"LogMissionFail",
         [](AnalyticsState& a) { a.LogMissionFail("k1m1p", "f1", 12.5f, 9, kUsed, kParameters, true); }, "mission_fail",
         Join({{"missionId", "text"},
               {"cardId", "text"},
               {"duration", "float"},
               {"swipeCount", "int"},
               {"might", "int"},
               {"magic", "int"},
               {"money", "int"},
               {"fear", "int"},
               {"isLosingByParams", "bool"}},
              kBoosterKeys),
         AppMetrics | Cloud | Game | Social},
        {"LogBoosterUse",
         [](AnalyticsState& a) { a.LogBoosterUse("k1m1p", "c7", "fear", 0); },
         "booster_execute",
         {{"missionId", "text"}, {"cardId", "text"}, {"activatedBy", "text"}, {"value", "int"}}},
        {"LogGetMissionReward",
         [](AnalyticsState& a) { a.LogGetMissionReward("k1m1p"); },
         "reward_get",
         {{"missionId", "text"}}},
        {"LogPurchaseStart", [](AnalyticsState& a) { a.LogPurchaseStart("velmora.oracle"); }, "buy_item", product},
        {"LogPurchaseSuccess",
         [](AnalyticsState& a) {
             // The reward {"Oracle", 5} does not appear among this event's keys. It travels with
             // the separate purchase calls checked in PurchaseSuccessReportsRevenueEverywhere.
             a.LogPurchaseSuccess(kOracle, "shopItem", {{"Oracle", 5}});
         },
         "buy_item_success", product},
        {"LogPurchaseFailure",
         [](AnalyticsState& a) { a.LogPurchaseFailure(kOracle, PurchaseFailureReason::PaymentDeclined); },
         "buy_item_failure", Join(product, {{"message", "text"}})},
        {"LogPurchaseFailure (cancel)",
         [](AnalyticsState& a) { a.LogPurchaseFailure(kOracle, PurchaseFailureReason::UserCancelled); },
         "buy_item_cancel", Join(product, {{"message", "text"}})},
        {"LogAdRevenue",
         [](AnalyticsState& a) { a.LogAdRevenue(0.0125); },
         "af_revenue",
         {{"af_revenue", "text"}},
         Attribution},
        {"LogGetCollectionReward",
         [](AnalyticsState& a) { a.LogGetCollectionReward("goblin"); },
         "collection_reward_get",
         {{"characterId", "text"}}},
        {"LogStartMissionButtonClick",
         [](AnalyticsState& a) { a.LogStartMissionButtonClick("k1m2p"); },
         "mission_start_click",
         {{"missionId", "text"}}},
        {"LogStartMission",
         [](AnalyticsState& a) { a.LogStartMission("k1m2p", 0, 0); },
         "mission_start",
         {{"missionId", "text"}, {"isFirstTry", "bool"}, {"winCount", "int"}, {"failCount", "int"}}},
        {"LogToggleCompletedMissionsList",
         [](AnalyticsState& a) { a.LogToggleCompletedMissionsList("k1", true); },
         "kingdom_expand",
         {{"kingdomId", "text"}, {"isExpanded", "bool"}}},
        {"LogNotificationClick",
         [](AnalyticsState& a) { a.LogNotificationClick("general_cat"); },
         "notification_click",
         {{"notificationId", "text"}}},
    };
}

class AnalyticsCatalogueTest : public AnalyticsFixture {};

// For each sink the presence of the event is compared with the row's bit, so an event sent where
// it does not belong fails just like a missing one.
TEST_F(AnalyticsCatalogueTest, EveryOperationReachesItsSinksWithTheKeysInOrder) {
    MakeSinksReady();
    analytics->SetContext(AnalyticsState::Context::ShopOpenSource, "castle");
    for (const auto& row : Catalogue()) {
        SCOPED_TRACE(row.operation);
        // Leaves only this row's calls in the fakes, so a lookup can't hit an event from an
        // earlier row.
        ClearCalls();
        row.report(*analytics);

        std::vector<std::string> keys;
        // Drops the kinds: app metrics is compared with names and kinds, while the other sinks may
        // convert values and are compared by key alone.
        for (const auto& [key, kind] : row.keys) keys.push_back(key);

        const std::optional<SdkCall> metrics = Find(appMetrics->Calls(), row.event);
        ASSERT_EQ(metrics.has_value(), (row.sinks & AppMetrics) != 0);
        if (metrics) {
            // An event without parameters becomes an empty map here, which equals the empty key
            // list of its row.
            EXPECT_EQ(KindsOf(metrics->parameters.value_or(AnalyticsParams{})), row.keys);
        }

        const std::optional<SdkCall> cloudCall = Find(cloud->Calls(), row.event);
        ASSERT_EQ(cloudCall.has_value(), (row.sinks & Cloud) != 0);
        if (cloudCall) {
            EXPECT_EQ(KeysOf(cloudCall->parameters), keys);
        }

        const std::optional<SdkCall> game = Find(gameAnalytics->Calls(), row.event);
        ASSERT_EQ(game.has_value(), (row.sinks & Game) != 0);
        // Game analytics gets mission_fail without the five booster keys, so the row's list
        // doesn't apply; the next test checks that shorter list.
        if (game && row.event != "mission_fail") {
            EXPECT_EQ(KeysOf(game->parameters), keys);
        }

        const std::optional<SdkCall> socialCall = Find(social->Calls(), row.event);
        ASSERT_EQ(socialCall.has_value(), (row.sinks & Social) != 0);
        if (socialCall) {
            EXPECT_EQ(KeysOf(socialCall->parameters), keys);
        }

        const std::optional<SdkCall> attributionCall = Find(attribution->Calls(), row.event);
        ASSERT_EQ(attributionCall.has_value(), (row.sinks & Attribution) != 0);
        if (attributionCall) {
            EXPECT_EQ(KeysOf(attributionCall->parameters), keys);
            for (const auto& [key, value] : attributionCall->parameters.value_or(AnalyticsParams{})) {
                // Attribution takes text alone: a swipeCount, built as an int, has to arrive as a
                // string too.
                EXPECT_TRUE(std::holds_alternative<std::string>(value)) << key;
            }
        }
    }
}

TEST_F(AnalyticsCatalogueTest, MissionFailGoesToGameAnalyticsWithoutBoostersAndNeverToAttribution) {
    MakeSinksReady();
    engine::Log::Capture log;
    // Logging is on, yet the test expects no line at all: mission_fail is not written to the debug
    // log.
    analytics->enableLogs = true;
    analytics->LogMissionFail("k1m1p", "f1", 42.9f, 9, kUsed, kParameters, true);

    const std::optional<SdkCall> game = Find(gameAnalytics->Calls(), "mission_fail");
    ASSERT_TRUE(game.has_value());
    EXPECT_THAT(KeysOf(game->parameters), ElementsAre("missionId", "cardId", "duration", "swipeCount", "might", "magic",
                                                      "money", "fear", "isLosingByParams"));
    EXPECT_TRUE(attribution->Calls().empty());
    EXPECT_EQ(log.Lines().size(), 0u);

    // Values: the failure's parameters, whole seconds, and the booster counts.
    const auto failure = Find(appMetrics->Calls(), "mission_fail");
    ASSERT_TRUE(failure.has_value());
    // Refers into the local copy that Find returned, so it stays valid while failure is in scope.
    const auto& p = *failure->parameters;
    // Fractions are cut off, not rounded: 42.9 becomes 42, and the value stays a float.
    EXPECT_EQ(std::get<float>(p.at("duration")), 42.0f);
    // This 9 comes from kParameters. The booster of the same name has its own key, mightBooster,
    // and its count of 2 comes from kUsed.
    EXPECT_EQ(std::get<std::int32_t>(p.at("might")), 9);
    EXPECT_EQ(std::get<std::int32_t>(p.at("fear")), 0);
    EXPECT_EQ(std::get<std::int32_t>(p.at("pStoneBooster")), 1);
    EXPECT_EQ(std::get<std::int32_t>(p.at("fearBooster")), 3);
    // The sinks are told in this order: game analytics first, then the full map.
    EXPECT_THAT(CallNames(social->Calls(), "logAppEvent"), ElementsAre("mission_fail"));
}

// Each case makes one report and compares one value, including its type: 42.0f has to be a float,
// and a double 42.0 would not match.
TEST_F(AnalyticsCatalogueTest, EventValues) {
    MakeSinksReady();
    struct Case {
        std::function<void()> report;
        std::string event, key;
        AnalyticsValue expected;
    };
    // Pairs show where a value turns: isFirstTry is true with 0 wins and 0 fails but false after 1
    // fail, and a product the store doesn't know gives "undefined" and 0.0 where a known one gives
    // "EUR" and 1.99. Failure reasons arrive as readable text, so DuplicateTransaction becomes
    // "Duplicate transaction".
    const std::vector<Case> cases = {
        {[&] { analytics->LogMissionWin("m", "c", 42.9f, 3, kUsed); }, "mission_win", "duration", 42.0f},
        {[&] { analytics->LogCardSwipe("m", "c", "right", 4); }, "card_swipe", "swipeSide", std::string("right")},
        {[&] { analytics->LogStartMission("m", 0, 0); }, "mission_start", "isFirstTry", true},
        {[&] { analytics->LogStartMission("m", 0, 1); }, "mission_start", "isFirstTry", false},
        {[&] { analytics->LogPurchaseStart("nobody.sells.this"); }, "buy_item", "product", std::string("undefined")},
        {[&] { analytics->LogPurchaseStart("nobody.sells.this"); }, "buy_item", "price", 0.0},
        {[&] { analytics->LogPurchaseStart("nobody.sells.this"); }, "buy_item", "currency", std::string("undefined")},
        {[&] { analytics->LogPurchaseStart("velmora.oracle"); }, "buy_item", "price", 1.99},
        {[&] { analytics->LogPurchaseStart("velmora.oracle"); }, "buy_item", "currency", std::string("EUR")},
        {[&] { analytics->LogPurchaseFailure(kOracle, PurchaseFailureReason::UserCancelled); }, "buy_item_cancel",
         "message", std::string("User cancelled")},
        {[&] { analytics->LogPurchaseFailure(kOracle, PurchaseFailureReason::DuplicateTransaction); },
         "buy_item_failure", "message", std::string("Duplicate transaction")},
        {[&] { analytics->LogPurchaseFailure(kOracle, PurchaseFailureReason::Unknown); }, "buy_item_failure", "message",
         std::string("Unknown")},
    };
    for (const auto& c : cases) {
        ClearCalls();
        c.report();
        const std::optional<SdkCall> call = Find(appMetrics->Calls(), c.event);
        ASSERT_TRUE(call.has_value()) << c.event;
        EXPECT_EQ(call->parameters->at(c.key), c.expected) << c.event << " " << c.key;
    }
}

// A second SetContext replaces the first, so both events carry "mission". Closing the shop does
// not clear the value, and GetContext still returns it.
TEST_F(AnalyticsCatalogueTest, ShopSourceComesFromTheStoredContextAndStaysAfterClosing) {
    MakeSinksReady();
    analytics->SetContext(AnalyticsState::Context::ShopOpenSource, "castle");
    analytics->SetContext(AnalyticsState::Context::ShopOpenSource, "mission");
    analytics->LogShopWindowOpen();
    analytics->LogShopWindowClose();
    EXPECT_EQ(analytics->GetContext(AnalyticsState::Context::ShopOpenSource), "mission");
    for (const auto& call : appMetrics->Calls()) {
        EXPECT_EQ(call.parameters->at("source"), AnalyticsValue(std::string("mission")));
    }
}

// A successful purchase makes two calls at each of the four sinks checked here, first the event
// and then the SDK's own purchase or revenue call at index 1.
TEST_F(AnalyticsCatalogueTest, PurchaseSuccessReportsRevenueEverywhere) {
    MakeSinksReady();
    analytics->LogPurchaseSuccess(kOracle, "shopItem", {{"Oracle", 5}});

    auto metrics = appMetrics->Calls();
    ASSERT_EQ(metrics.size(), 2u);
    EXPECT_EQ(metrics[1].call, "reportRevenue");
    EXPECT_EQ(metrics[1].parameters->at("price"), AnalyticsValue(1.99));
    EXPECT_EQ(metrics[1].parameters->at("currency"), AnalyticsValue(std::string("EUR")));
    EXPECT_EQ(metrics[1].parameters->at("productId"), AnalyticsValue(std::string("velmora.oracle")));
    // App metrics gets no quantity, while game analytics has an amount of 1 and attribution the
    // text "1".
    EXPECT_FALSE(metrics[1].parameters->contains("quantity"));

    auto game = gameAnalytics->Calls();
    ASSERT_EQ(game.size(), 2u);
    EXPECT_EQ(game[1].call, "inAppPurchase");
    EXPECT_EQ(game[1].parameters->at("purchaseId"), AnalyticsValue(std::string("T-42")));
    EXPECT_EQ(game[1].parameters->at("purchaseType"), AnalyticsValue(std::string("shopItem")));
    EXPECT_EQ(game[1].parameters->at("amount"), AnalyticsValue(std::int32_t{1}));
    // The same reward is keyed differently by sink: "resource.Oracle" here, plain "Oracle" at the
    // social SDK.
    EXPECT_EQ(game[1].parameters->at("resource.Oracle"), AnalyticsValue(std::int32_t{5}));

    auto socialCalls = social->Calls();
    ASSERT_EQ(socialCalls.size(), 2u);
    EXPECT_EQ(socialCalls[1].call, "logPurchase");
    // Text made from the decimal, with a point, unlike the store's "1,99 €".
    EXPECT_EQ(socialCalls[1].parameters->at("amount"), AnalyticsValue(std::string("1.99")));
    EXPECT_EQ(socialCalls[1].parameters->at("Oracle"), AnalyticsValue(std::int32_t{5}));

    auto attributionCalls = attribution->Calls();
    ASSERT_EQ(attributionCalls.size(), 2u);
    EXPECT_EQ(attributionCalls[1].name, "af_purchase");
    EXPECT_EQ(KindsOf(*attributionCalls[1].parameters),
              (KeyKinds{{"af_currency", "text"}, {"af_revenue", "text"}, {"af_quantity", "text"}}));
    // The store's price text goes out unchanged, with its comma and currency sign, and not the
    // decimal 1.99.
    EXPECT_EQ(attributionCalls[1].parameters->at("af_revenue"), AnalyticsValue(std::string("1,99 €")));
    EXPECT_EQ(attributionCalls[1].parameters->at("af_quantity"), AnalyticsValue(std::string("1")));
}

TEST_F(AnalyticsCatalogueTest, AttributionTextsFollowTheDeviceButAdRevenueAlwaysHasAPoint) {
    MakeSinksReady();
    // Set before the first report, because number texts are made with the device's separator: the
    // price 1.99 becomes "1,99". Ad revenue ignores it.
    Device::SetDecimalSeparator(',');
    analytics->LogPurchaseStart("velmora.oracle");
    analytics->LogToggleCompletedMissionsList("k1", false);
    // As a double this sum is 0.30000000000000004, and it must arrive as "0.3". The two below
    // check that a small amount is written without an exponent and that a whole amount has no
    // decimal part.
    analytics->LogAdRevenue(0.1 + 0.2);
    analytics->LogAdRevenue(0.000012345);
    analytics->LogAdRevenue(12.0);

    auto calls = attribution->Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].parameters->at("price"), AnalyticsValue(std::string("1,99")));
    // Booleans are sent to attribution as "True" and "False", with a capital.
    EXPECT_EQ(calls[1].parameters->at("isExpanded"), AnalyticsValue(std::string("False")));
    EXPECT_EQ(calls[2].parameters->at("af_revenue"), AnalyticsValue(std::string("0.3")));
    EXPECT_EQ(calls[3].parameters->at("af_revenue"), AnalyticsValue(std::string("0.000012345")));
    EXPECT_EQ(calls[4].parameters->at("af_revenue"), AnalyticsValue(std::string("12")));
    // The first two reports did reach app metrics, so it is the second half that decides: none of
    // its calls may be af_revenue.
    EXPECT_TRUE(appMetrics->Calls().empty() || Find(appMetrics->Calls(), "af_revenue").has_value() == false);
}

// With enableLogs off an event writes nothing. With it on, each event gives one line, followed by
// its parameters as JSON if it has some. The first capture sits in its own block, so it has ended
// before the second begins.
TEST_F(AnalyticsCatalogueTest, DebugLogLines) {
    MakeSinksReady();
    {
        engine::Log::Capture log;
        analytics->LogTutorialStart();
        EXPECT_TRUE(log.Lines().empty());
    }
    analytics->enableLogs = true;
    analytics->SetContext(AnalyticsState::Context::ShopOpenSource, "castle");
    engine::Log::Capture log;
    analytics->LogTutorialStart();
    analytics->LogShopWindowOpen();
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[Custom Event] tutorial_start");
    EXPECT_EQ(lines[1].text, "[Custom Event] shop_window_open {\"source\":\"castle\"}");
}

// Checks that the parameters are absent, not merely empty: the fakes record no map at all for such
// an event.
TEST_F(AnalyticsCatalogueTest, EventsWithoutParametersReachEverySinkWithout) {
    MakeSinksReady();
    analytics->LogMissionWindowOpen();
    for (const auto& calls :
         {appMetrics->Calls(), cloud->Calls(), gameAnalytics->Calls(), social->Calls(), attribution->Calls()}) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "mission_window_open");
        EXPECT_FALSE(calls[0].parameters.has_value());
    }
}

// Each override throws, so the failure comes whichever of them the facade calls.
class FailingAppMetrics final : public AppMetricsSdk {
public:
    void ReportEvent(const std::string&) override { throw std::runtime_error("offline"); }
    void ReportEvent(const std::string&, const AnalyticsParams&) override { throw std::runtime_error("offline"); }
    void ReportRevenue(const AppMetricsRevenue&) override { throw std::runtime_error("offline"); }
    void ReportError(const std::string&, const std::string&) override { throw std::runtime_error("offline"); }
};

// An exception from one SDK must neither reach the caller nor keep the event from the others.
// Attribution still gets both events and the purchase call, and the exception's message ends up in
// the error log.
TEST_F(AnalyticsCatalogueTest, AFailingSdkKeepsItsFailureToItself) {
    MakeSinksReady();
    // Swapped in after MakeSinksReady, so only the reports below meet the failing SDK.
    AppMetricsSdk::SetCurrent(std::make_shared<FailingAppMetrics>());
    engine::Log::Capture log;
    EXPECT_NO_THROW(analytics->LogTutorialStart());
    EXPECT_NO_THROW(analytics->LogPurchaseSuccess(kOracle, "shopItem", {{"Oracle", 5}}));
    EXPECT_EQ(CallNames(attribution->Calls(), "sendEvent"),
              (std::vector<std::string>{"tutorial_start", "buy_item_success", "af_purchase"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "offline"));
}

// The first facade stays the instance. After a frame the copy's whole object is gone, not just its
// component.
TEST_F(AnalyticsCatalogueTest, ALaterFacadeDestroysItself) {
    auto& copy = engine.CreateObject("Analytics copy");
    copy.AddComponent<AnalyticsState>();
    engine.Frame();
    EXPECT_EQ(AnalyticsState::Instance(), analytics);
    EXPECT_EQ(engine.FindObject("Analytics copy"), nullptr);
}

}  // namespace
}  // namespace velmora::testing
