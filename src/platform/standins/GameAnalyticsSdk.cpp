/*
 * Writes design events and purchase reports to a call log as generic parameters.
 * GameAnalyticsFields collects an event's values by type, and NewDesignEvent hands its entries to
 * the log. A purchase is flattened into one parameter set, with its resources after the fixed
 * fields.
 */
#include "platform/standins/GameAnalyticsSdk.h"

namespace velmora {

void GameAnalyticsFields::Add(const std::string& key, std::optional<std::string> text) {
    if (text) {
        _entries.Set(key, std::move(*text));
    } else {
        // An absent text still gets an entry, so the log can tell a key given without a text from
        // a key never given.
        _entries.Set(key, std::monostate{});
    }
}

void GameAnalyticsFields::Add(const std::string& key, std::int64_t number) {
    _entries.Set(key, number);
}

void GameAnalyticsFields::Add(const std::string& key, double number) {
    _entries.Set(key, number);
}

std::shared_ptr<GameAnalyticsSdk> GameAnalyticsSdk::CreateDefault() {
    return std::make_shared<DesktopGameAnalyticsSdk>(JsonLinesLog::ForSdk("game_analytics"));
}

DesktopGameAnalyticsSdk::DesktopGameAnalyticsSdk(std::shared_ptr<SdkCallLog> log) : _log(std::move(log)) {}

void DesktopGameAnalyticsSdk::NewDesignEvent(const std::string& name) {
    _log->Append({"newDesignEvent", name, std::nullopt});
}

void DesktopGameAnalyticsSdk::NewDesignEvent(const std::string& name, const GameAnalyticsFields& fields) {
    _log->Append({"newDesignEvent", name, fields.Entries()});
}

void DesktopGameAnalyticsSdk::ReportInAppPurchase(const std::string& purchaseId, const std::string& purchaseType,
                                                  int amount,
                                                  const engine::OrderedMap<std::string, std::int32_t>& resources) {
    AnalyticsParams p;
    p.Set("purchaseId", purchaseId);
    p.Set("purchaseType", purchaseType);
    p.Set("amount", amount);
    // The prefix keeps resource names apart from the fixed fields: a resource called "amount" is
    // stored as "resource.amount".
    for (const auto& [key, count] : resources) p.Set("resource." + key, count);
    _log->Append({"inAppPurchase", purchaseType, std::move(p)});
}

}  // namespace velmora
