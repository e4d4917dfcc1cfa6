/*
 * Turns the store configuration into a list of products and serves it to the rest of the program.
 * Current loads the default catalogue on first use and keeps it in one shared slot, which
 * SetCurrent can replace; a mutex guards that slot. FromJson is strict and throws, while
 * LoadDefault catches and logs, so a bad file leaves a store without products.
 */
#include "platform/standins/StoreCatalog.h"

#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace velmora {

namespace {

std::mutex& CatalogMutex() {
    static std::mutex mutex;
    return mutex;
}

// Lock CatalogMutex before touching the returned slot.
std::shared_ptr<const StoreCatalog>& CurrentCatalog() {
    static std::shared_ptr<const StoreCatalog> catalog;
    return catalog;
}

// Text is parsed as a decimal directly; a JSON number passes through double first. Other kinds,
// null included, throw.
Decimal PriceOf(const nlohmann::json& value) {
    if (value.is_string()) {
        if (auto d = Decimal::Parse(value.get<std::string>())) return *d;
        throw std::runtime_error("store.json: bad localizedPrice " + value.dump());
    }
    if (value.is_number()) return Decimal::FromDouble(value.get<double>());
    throw std::runtime_error("store.json: bad localizedPrice " + value.dump());
}

}  // namespace

StoreCatalog StoreCatalog::FromJson(std::string_view text) {
    nlohmann::json root;
    try {
        root = engine::ParseJson(text);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("store.json: ") + error.what());
    }
    StoreCatalog catalog;
    if (!root.is_object() || !root.contains("products") || !root["products"].is_array()) {
        throw std::runtime_error("store.json: needs a \"products\" array");
    }
    for (const auto& item : root["products"]) {
        // One product without a text id rejects the whole text, not just that entry.
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) {
            throw std::runtime_error("store.json: a product needs a text \"id\"");
        }
        StoreCatalogEntry entry;
        entry.product.id = item["id"].get<std::string>();
        if (item.contains("localizedPrice")) entry.product.localizedPrice = PriceOf(item["localizedPrice"]);
        // Without its own display text a product shows the plain price, with no currency sign
        // added.
        entry.product.localizedPriceString =
            item.value("localizedPriceString", entry.product.localizedPrice.ToString());
        entry.product.isoCurrencyCode = item.value("isoCurrencyCode", std::string());
        if (item.contains("itemType") && item["itemType"].is_array()) {
            for (const auto& type : item["itemType"]) {
                // Entries that aren't text are skipped, unlike a bad id or price, which throws.
                if (type.is_string()) entry.itemType.push_back(type.get<std::string>());
            }
        }
        entry.buyCount = engine::IntegerValue<decltype(entry.buyCount)>(item, "buyCount", 0);
        catalog._entries.push_back(std::move(entry));
    }
    return catalog;
}

StoreCatalog StoreCatalog::LoadDefault() {
    auto asset = engine::Assets::Load<engine::TextAsset>("config/store");
    if (!asset) {
        engine::Log::Warning("No store catalogue (config/store.json): the store knows no products");
        return {};
    }
    try {
        return FromJson(asset->text);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
        return {};
    }
}

const StoreCatalog& StoreCatalog::Current() {
    std::lock_guard lock(CatalogMutex());
    auto& catalog = CurrentCatalog();
    // Loading under the lock keeps two threads from both doing it, so LoadDefault must not call
    // Current: the mutex isn't recursive. An empty catalogue from a failed load is kept too and
    // not retried.
    if (!catalog) catalog = std::make_shared<const StoreCatalog>(LoadDefault());
    return *catalog;
}

// Null makes the next Current load the default again. References and pointers taken from the old
// catalogue end with it unless someone else still holds it.
void StoreCatalog::SetCurrent(std::shared_ptr<const StoreCatalog> catalog) {
    std::lock_guard lock(CatalogMutex());
    CurrentCatalog() = std::move(catalog);
}

const StoreProduct* StoreCatalog::FindProduct(std::string_view id) const {
    const auto* entry = FindEntry(id);
    return entry ? &entry->product : nullptr;
}

// Searches in file order, so with duplicate ids the first entry wins. The pointer leads into
// _entries and lasts no longer than the catalogue.
const StoreCatalogEntry* StoreCatalog::FindEntry(std::string_view id) const {
    for (const auto& entry : _entries) {
        if (entry.product.id == id) return &entry;
    }
    return nullptr;
}

}  // namespace velmora
