/*
 * Turns game happenings into named events with parameters and sends them to several analytics back
 * ends. Most Log methods only build the parameters and hand them to TrackCustomEvent, which passes
 * the event to the sinks one after another, each call guarded on its own. Failed missions,
 * purchases and advertisement revenue also talk to sinks directly, because those need different
 * data or calls. A small context store carries facts set earlier, such as where the shop was
 * opened from, into events logged later.
 */
#include "services/AnalyticsState.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/AttributionSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "services/AnalyticsText.h"
#include "services/CloudAnalyticsState.h"
#include "services/GameAnalyticsState.h"
#include "services/SocialEventsState.h"

namespace velmora {

engine::Ref<AnalyticsState> AnalyticsState::_instance;

namespace {

// One sink's failure stays with that sink: the others still get the event and
// gameplay never sees it.
template <class Call>
void Guarded(const char* sink, Call&& call) {
    // The call runs at once, inside this function, so the callers' lambdas can capture their
    // locals by reference. The sink name serves only the log line.
    try {
        call();
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Analytics: ") + sink + " failed: " + error.what());
    }
}

}  // namespace

void AnalyticsState::OnCreate() {
    engine::ClaimInstance(*this, _instance);
}

void AnalyticsState::TrackCustomEvent(const std::string& name, const AnalyticsParams& parameters) {
    if (enableLogs) {
        // This line is outside the guards, so an exception here would reach the caller. The
        // replace handler makes the JSON library substitute invalid UTF-8, for instance from a cut
        // string, where its default would throw.
        engine::Log::Info(
            "[Custom Event] " + name + " " +
            AnalyticsParamsJson(parameters).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }
    Guarded("app metrics", [&] { AppMetricsSdk::Current().ReportEvent(name, parameters); });
    Guarded("cloud analytics", [&] { CloudAnalyticsState::TrackCustomEvent(name, parameters); });
    Guarded("game analytics", [&] { GameAnalyticsState::TrackCustomEvent(name, parameters); });
    // This sink takes the parameters by pointer; the overload without parameters passes null
    // instead.
    Guarded("social events", [&] { SocialEventsState::TrackCustomEvent(name, &parameters); });
    Guarded("attribution", [&] {
        AttributionValues values;
        // The attribution SDK gets text, so each value is converted first, under its unchanged
        // key.
        for (const auto& [key, value] : parameters) values.Set(key, DeviceText(value));
        AttributionSdk::Current().SendEvent(name, &values);
    });
}

// Separate from the overload above so that the sinks are told there are no parameters, not handed
// an empty set.
void AnalyticsState::TrackCustomEvent(const std::string& name) {
    if (enableLogs) engine::Log::Info("[Custom Event] " + name);
    Guarded("app metrics", [&] { AppMetricsSdk::Current().ReportEvent(name); });
    Guarded("cloud analytics", [&] { CloudAnalyticsState::TrackCustomEvent(name); });
    Guarded("game analytics", [&] { GameAnalyticsState::TrackCustomEvent(name); });
    Guarded("social events", [&] { SocialEventsState::TrackCustomEvent(name, nullptr); });
    Guarded("attribution", [&] { AttributionSdk::Current().SendEvent(name, nullptr); });
}

void AnalyticsState::SetContext(Context key, std::string value) {
    // The old value is removed first, so a key holds only its latest value.
    _context.erase(key);
    _context.Set(key, std::move(value));
}

// Hands back a copy, so later changes to the context do not affect it. A key that was not set
// gives nullopt, which differs from a key set to an empty string.
std::optional<std::string> AnalyticsState::GetContext(Context key) const {
    if (const auto* value = _context.TryGet(key)) return *value;
    return std::nullopt;
}

namespace {

// A missing source becomes the empty alternative of the value type, so the "source" key is still
// present in the event.
AnalyticsValue SourceValue(const std::optional<std::string>& source) {
    if (source) return *source;
    return std::monostate{};
}

}  // namespace

void AnalyticsState::LogTutorialStart() {
    TrackCustomEvent("tutorial_start");
}
void AnalyticsState::LogTutorialReplay() {
    TrackCustomEvent("tutorial_replay");
}

// The source is read at this moment, so whoever opens the shop must set the context before
// logging.
void AnalyticsState::LogShopWindowOpen() {
    TrackCustomEvent("shop_window_open", {{"source", SourceValue(GetContext(Context::ShopOpenSource))}});
}

// Reads the context afresh and does not clear it: if the source was changed while the shop was
// open, the closing event carries the new one.
void AnalyticsState::LogShopWindowClose() {
    TrackCustomEvent("shop_window_close", {{"source", SourceValue(GetContext(Context::ShopOpenSource))}});
}

void AnalyticsState::LogMissionWindowOpen() {
    TrackCustomEvent("mission_window_open");
}
void AnalyticsState::LogMissionWindowClose() {
    TrackCustomEvent("mission_window_close");
}
void AnalyticsState::LogCollectionWindowOpen() {
    TrackCustomEvent("collection_window_open");
}
void AnalyticsState::LogCollectionWindowClose() {
    TrackCustomEvent("collection_window_close");
}

void AnalyticsState::LogCardSwipe(const std::string& missionId, const std::string& cardId, std::string_view swipeSide,
                                  int swipeCount) {
    // The side is copied into a string because a view would not own its text. The braces around
    // the count select the 32-bit integer type for the value; the other events do the same with
    // their counts.
    TrackCustomEvent("card_swipe", {{"missionId", missionId},
                                    {"cardId", cardId},
                                    {"swipeSide", std::string(swipeSide)},
                                    {"swipeCount", std::int32_t{swipeCount}}});
}

// Writes into the caller's set, and writes all five keys even when a count is zero, so events with
// and without boosters have the same shape.
void AnalyticsState::AddBoosterKeys(AnalyticsParams& parameters, const UsedBoosters& used) {
    parameters.Set("pStoneBooster", std::int32_t{used.philosophicalStone});
    parameters.Set("mightBooster", std::int32_t{used.mightStone});
    parameters.Set("magicBooster", std::int32_t{used.magicStone});
    parameters.Set("moneyBooster", std::int32_t{used.moneyStone});
    parameters.Set("fearBooster", std::int32_t{used.fearStone});
}

void AnalyticsState::LogMissionWin(const std::string& missionId, const std::string& cardId, float duration,
                                   int swipeCount, const UsedBoosters& usedBoosters) {
    // The duration is rounded down but stays a floating-point value: 12.8 is sent as 12.0.
    AnalyticsParams p{{"missionId", missionId},
                      {"cardId", cardId},
                      {"duration", std::floor(duration)},
                      {"swipeCount", std::int32_t{swipeCount}}};
    AddBoosterKeys(p, usedBoosters);
    TrackCustomEvent("mission_win", p);
}

// Sends to the sinks itself instead of through TrackCustomEvent, because they do not all get the
// same parameters. The order matters: one set is built, sent once, extended and then sent to the
// others. Moving the AddBoosterKeys call up would change what the first sink receives.
void AnalyticsState::LogMissionFail(const std::string& missionId, const std::string& cardId, float duration,
                                    int swipeCount, const UsedBoosters& usedBoosters, const RealmParameters& parameters,
                                    bool isLosingByParams) {
    static const std::string name = "mission_fail";
    AnalyticsParams p{{"missionId", missionId},
                      {"cardId", cardId},
                      {"duration", std::floor(duration)},
                      {"swipeCount", std::int32_t{swipeCount}},
                      {"might", std::int32_t{parameters.might}},
                      {"magic", std::int32_t{parameters.magic}},
                      {"money", std::int32_t{parameters.money}},
                      {"fear", std::int32_t{parameters.fear}},
                      {"isLosingByParams", isLosingByParams}};
    // The game-analytics back end gets it without the booster keys; the
    // attribution SDK and the debug log never see it.
    Guarded("game analytics", [&] { GameAnalyticsState::TrackCustomEvent(name, p); });
    AddBoosterKeys(p, usedBoosters);
    Guarded("app metrics", [&] { AppMetricsSdk::Current().ReportEvent(name, p); });
    Guarded("cloud analytics", [&] { CloudAnalyticsState::TrackCustomEvent(name, p); });
    Guarded("social events", [&] { SocialEventsState::TrackCustomEvent(name, &p); });
}

void AnalyticsState::LogBoosterUse(const std::string& missionId, const std::string& cardId,
                                   std::string_view activatedBy, int value) {
    TrackCustomEvent("booster_execute", {{"missionId", missionId},
                                         {"cardId", cardId},
                                         {"activatedBy", std::string(activatedBy)},
                                         {"value", std::int32_t{value}}});
}

void AnalyticsState::LogGetMissionReward(const std::string& missionId) {
    TrackCustomEvent("reward_get", {{"missionId", missionId}});
}

// The shared base of the purchase events; the failure event adds its message to the set returned
// here.
AnalyticsParams AnalyticsState::ProductParameters(const StoreProduct& product) {
    return {
        {"product", product.id}, {"price", product.localizedPrice.ToDouble()}, {"currency", product.isoCurrencyCode}};
}

void AnalyticsState::LogPurchaseStart(const std::string& productId) {
    // A product the catalog does not know still produces the event, with the same three keys and
    // placeholder values, so the attempt is not lost.
    if (const auto* product = StoreCatalog::Current().FindProduct(productId)) {
        TrackCustomEvent("buy_item", ProductParameters(*product));
    } else {
        TrackCustomEvent(
            "buy_item",
            {{"product", std::string("undefined")}, {"price", 0.0}, {"currency", std::string("undefined")}});
    }
}

// The purchase is reported twice over: first as an ordinary event to all the sinks, then through
// the dedicated purchase calls of four of them. Each call has its own guard, so a failure in one
// does not stop those after it. Cloud analytics gets the ordinary event only.
void AnalyticsState::LogPurchaseSuccess(const StoreProduct& product, const std::string& type,
                                        const engine::OrderedMap<std::string, std::int32_t>& goods) {
    TrackCustomEvent("buy_item_success", ProductParameters(product));
    Guarded("social events", [&] { SocialEventsState::LogPurchase(product, goods); });
    Guarded("app metrics", [&] {
        AppMetricsSdk::Current().ReportRevenue(
            {product.localizedPrice.ToDouble(), product.isoCurrencyCode, product.id, std::nullopt});
    });
    Guarded("game analytics",
            [&] { GameAnalyticsSdk::Current().ReportInAppPurchase(product.transactionId, type, 1, goods); });
    Guarded("attribution", [&] {
        // The attribution back end takes the price as the player saw it.
        AttributionValues values{{"af_currency", product.isoCurrencyCode},
                                 {"af_revenue", product.localizedPriceString},
                                 {"af_quantity", "1"}};
        AttributionSdk::Current().SendEvent("af_purchase", &values);
    });
}

// The views point at string literals, so they stay valid for the whole run. There is no default
// case, which lets a compiler warn when a new reason is added without a text; a value outside the
// list falls through to "Unknown".
std::string_view AnalyticsState::FailureMessage(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "Purchasing unavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "Existing purchase pending";
        case PurchaseFailureReason::ProductUnavailable:
            return "Product unavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "Signature invalid";
        case PurchaseFailureReason::UserCancelled:
            return "User cancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "Payment declined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "Duplicate transaction";
        case PurchaseFailureReason::Unknown:
            break;
    }
    return "Unknown";
}

void AnalyticsState::LogPurchaseFailure(const StoreProduct& product, PurchaseFailureReason reason) {
    auto p = ProductParameters(product);
    p.Set("message", std::string(FailureMessage(reason)));
    // A cancelled purchase is kept apart from real failures: UserCancelled goes out as
    // "buy_item_cancel", PaymentDeclined as "buy_item_failure". Both carry the message.
    TrackCustomEvent(reason == PurchaseFailureReason::UserCancelled ? "buy_item_cancel" : "buy_item_failure", p);
}

// Goes to the attribution SDK alone and skips the debug log. The same text names both the event
// and its single value.
void AnalyticsState::LogAdRevenue(double revenue) {
    Guarded("attribution", [&] {
        AttributionValues values{{"af_revenue", RevenueText(revenue)}};
        AttributionSdk::Current().SendEvent("af_revenue", &values);
    });
}

void AnalyticsState::LogGetCollectionReward(const std::string& characterId) {
    TrackCustomEvent("collection_reward_get", {{"characterId", characterId}});
}

void AnalyticsState::LogStartMissionButtonClick(const std::string& missionId) {
    TrackCustomEvent("mission_start_click", {{"missionId", missionId}});
}

void AnalyticsState::LogStartMission(const std::string& missionId, int winCount, int failCount) {
    // A first try means no wins and no failures: 0 and 0 gives true, 0 wins and 2 failures gives
    // false. The caller must therefore pass the counts from before this attempt.
    TrackCustomEvent("mission_start", {{"missionId", missionId},
                                       {"isFirstTry", winCount + failCount == 0},
                                       {"winCount", std::int32_t{winCount}},
                                       {"failCount", std::int32_t{failCount}}});
}

void AnalyticsState::LogToggleCompletedMissionsList(const std::string& kingdomId, bool isExpanded) {
    // One event name covers both directions; isExpanded tells opening the list from closing it.
    TrackCustomEvent("kingdom_expand", {{"kingdomId", kingdomId}, {"isExpanded", isExpanded}});
}

void AnalyticsState::LogNotificationClick(const std::string& notificationId) {
    TrackCustomEvent("notification_click", {{"notificationId", notificationId}});
}

}  // namespace velmora
