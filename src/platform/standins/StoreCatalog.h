#pragma once
// The platform store's product records, failure reasons and the product
// catalogue (assets/config/store.json on the desktop).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standins/Decimal.h"

namespace velmora {

// A product as the store reports it.
struct StoreProduct {
    std::string id;                    // store product id
    Decimal localizedPrice;            // in the local currency
    std::string localizedPriceString;  // as shown to the player, with currency sign
    std::string isoCurrencyCode;       // ISO 4217
    std::string transactionId;         // set on a completed purchase
};

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// One entry of store.json: the product plus what the shop gives for it.
struct StoreCatalogEntry {
    StoreProduct product;
    std::vector<std::string> itemType;  // BoosterType names
    int buyCount = 0;
};

class StoreCatalog {
public:
    // Parses store.json text; a malformed file throws std::runtime_error naming the problem.
    static StoreCatalog FromJson(std::string_view text);
    // assets/config/store.json; empty (with a log line) when the file is missing or bad.
    static StoreCatalog LoadDefault();

    static const StoreCatalog& Current();
    static void SetCurrent(std::shared_ptr<const StoreCatalog> catalog);

    // By store product id; null when the store does not know it.
    const StoreProduct* FindProduct(std::string_view id) const;
    const StoreCatalogEntry* FindEntry(std::string_view id) const;
    const std::vector<StoreCatalogEntry>& Entries() const { return _entries; }

private:
    std::vector<StoreCatalogEntry> _entries;
};

}  // namespace velmora
