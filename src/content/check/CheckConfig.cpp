// The settings files: every id they name must exist in the content, every
// enumeration name must be one, and the language settings must agree with the
// shipped data sets.

#include <map>
#include <set>

#include "content/CollectionRewards.h"
#include "content/GameConfig.h"
#include "content/SceneNames.h"
#include "content/check/CheckContext.h"
#include "engine/Application.h"
#include "engine/Assets.h"

namespace velmora {
namespace {

using Json = nlohmann::ordered_json;

// Checks config/game.json and config/store.json against the content already parsed, turning each
// mismatch into a problem in the sink. Run loads game.json through the game's own reader and, once
// that succeeds, goes through its sections one after another; RunStore parses the store file by
// itself and shares only the assets folder and the sink. Most checks look ids up in the records
// held by the shared content, so the base tables must have been read first. Run also writes back
// to that content: the parsed game.json and the list of usable language data sets, which the later
// steps of the check receive.
class Config {
public:
    Config(CheckedContent& content, ProblemSink& sink) : _content(content), _sink(sink) {}

    void Run() {
        // A settings file that did not load is already in the sink, and the section checks would
        // have nothing to read. The store check is a separate call and still runs.
        if (!LoadGame()) return;
        CheckGameManager();
        CheckPreloader();
        CheckLocalization();
        CheckScenes();
        CheckAdvertising();
        CheckBuildings();
        CheckNotifications();
    }

    void RunStore() {
        // ReadAssetFile has reported the missing or refused file itself, so the return adds no
        // second problem.
        auto text = ReadAssetFile(_content.assets, StoreConfigFile, "", _sink);
        if (!text) return;
        Json root;
        try {
            root = engine::ParseJson<Json>(*text);
        } catch (const Json::parse_error& error) {
            _sink.Error(StoreConfigFile, "", "", std::string("invalid JSON: ") + error.what());
            return;
        }
        // The contains test has to come before the lookup: operator[] on this non-const object
        // would insert a missing "products" as null. The pointer refers into root, which lives to
        // the end of the method.
        const Json* products = root.is_object() && root.contains("products") ? &root["products"] : nullptr;
        // A missing list, a value of another type and an empty array all end in the same single
        // error, since none of them leaves a row to check.
        if (!products || !products->is_array() || products->empty()) {
            _sink.Error(StoreConfigFile, "", "products", "no products to sell");
            return;
        }
        // Holds the non-empty ids seen so far. A product without an id never enters the set, so
        // two such products are each told they need an id and neither is called a duplicate.
        std::set<std::string> ids;
        std::string currency;
        for (std::size_t i = 0; i < products->size(); ++i) {
            const Json& product = (*products)[i];
            const std::string row = "products[" + std::to_string(i) + "]";
            std::string id = String(product, "id");
            if (id.empty()) {
                _sink.Error(StoreConfigFile, row, "id", "a product needs an id");
            } else if (!ids.insert(id).second) {
                _sink.Error(StoreConfigFile, row, "id", "duplicate product id " + Quote(id));
            }
            // product is const here, and nlohmann's const operator[] requires the key to exist, so
            // contains guards each lookup in this loop.
            const Json* items = product.is_object() && product.contains("itemType") ? &product["itemType"] : nullptr;
            if (!items || !items->is_array() || items->empty()) {
                _sink.Error(StoreConfigFile, row, "itemType", "a product grants at least one booster kind");
            } else {
                for (const auto& item : *items) {
                    // An entry that is not a string is turned into its JSON text, so a number 5 in
                    // the list can be quoted in the message as '5' instead of raising a type
                    // error.
                    std::string name = item.is_string() ? item.get<std::string>() : item.dump();
                    auto type = ParseEnum<BoosterType>(name);
                    if (!type) {
                        _sink.Error(StoreConfigFile, row, "itemType", Quote(name) + " is no BoosterType");
                    } else if (*type == BoosterType::RandomBasicStone) {
                        // The name is a real BoosterType and so passes the test above; it needs
                        // its own refusal because a product must grant something a player can
                        // hold.
                        _sink.Error(StoreConfigFile, row, "itemType",
                                    "RandomBasicStone is only a grant; a player cannot hold it");
                    }
                }
            }
            // The order of the tests matters: get runs only once the value is known to exist and
            // to be an integer. 1 passes, while 0, a missing value, "3" in quotes and 2.0 written
            // as a fraction are all reported.
            if (!product.is_object() || !product.contains("buyCount") || !product["buyCount"].is_number_integer() ||
                product["buyCount"].get<long long>() < 1) {
                _sink.Error(StoreConfigFile, row, "buyCount", "buyCount must be a whole number of 1 or more");
            }
            // Unlike buyCount this takes whole and fractional numbers alike, and a price of
            // exactly 0 is accepted.
            if (!product.is_object() || !product.contains("localizedPrice") || !product["localizedPrice"].is_number() ||
                product["localizedPrice"].get<double>() < 0) {
                _sink.Error(StoreConfigFile, row, "localizedPrice", "localizedPrice must be a number of 0 or more");
            }
            std::string code = String(product, "isoCurrencyCode");
            if (code.size() != 3) {
                _sink.Error(StoreConfigFile, row, "isoCurrencyCode", Quote(code) + " is no ISO 4217 currency code");
            } else if (currency.empty()) {
                // The first three-character code becomes the reference for the rest of the list
                // and does not move afterwards. With USD, USD, EUR, USD only the third product
                // draws a warning.
                currency = code;
            } else if (code != currency) {
                _sink.Warning(StoreConfigFile, row, "isoCurrencyCode",
                              "currency " + code + " differs from " + currency + " of the first product");
            }
        }
    }

private:
    // Gives an empty string when the value is no object, lacks the key or holds another type
    // there. Callers rely on this: their test for an empty or unknown name covers all three cases,
    // so "id": 7 is reported just like a missing id.
    static std::string String(const Json& object, std::string_view key) {
        if (!object.is_object()) return "";
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : "";
    }

    bool LoadGame() {
        auto text = ReadAssetFile(_content.assets, GameConfigFile, "", _sink);
        if (!text) return false;
        // The game's own settings reader, for its messages.
        if (!_sink.Try(GameConfigFile, "", "", [&] { GameConfig::LoadText(*text, GameConfigFile); })) return false;
        // Set only after the reader has accepted the text, so a filled game means the file parsed.
        // CheckBuildings dereferences it without a test on that ground.
        _content.game = GameConfig::Root();
        return true;
    }

    const Json& Section(std::string_view name) { return GameConfig::Section(name); }

    // A setting read as the game reads it; none when it has another type.
    template <class T>
    std::optional<T> Read(std::string_view section, std::string_view key, T fallback) {
        // Stays empty when the read raises an error, which Try has then reported at this section
        // and key. Callers therefore skip their own test on an empty result, and a setting of the
        // wrong type gives one problem, not two.
        std::optional<T> value;
        _sink.Try(GameConfigFile, section, key,
                  [&] { value = GameConfig::Value<T>(section, key, std::move(fallback)); });
        return value;
    }

    void RequireMission(std::string_view section, std::string_view key, const std::string& id) {
        // An id whose row the parsers refused was reported with its table, so it is not also
        // called missing here.
        if (!_content.FindMission(id) && !_content.IsUnreadable("mission", id)) {
            _sink.Error(GameConfigFile, section, key, "mission " + Quote(id) + " does not exist");
        }
    }

    void CheckGameManager() {
        for (std::string_view key : {"minimalPercentAppearing", "swipesBetweenRewardedAds",
                                     "missionFailsBetweenResqueAds", "swipesBetweenRewardAndResqueAds"}) {
            // Zero is allowed; only values below it are reported.
            auto value = Read<int>("GameManager", key, 0);
            if (value && *value < 0) _sink.Error(GameConfigFile, "GameManager", key, "must not be negative");
        }
        if (auto id = Read<std::string>("GameManager", "firstMissionId", "k1m0p")) {
            RequireMission("GameManager", "firstMissionId", *id);
            // The rules never count this deck's cards toward character rewards.
            const auto* mission = _content.FindMission(*id);
            // The mission can be null here, either unknown or with a refused row. RequireMission
            // has dealt with that, so the deck is compared only when there is a record to read.
            if (mission && mission->record.bonusDeckId != FirstCardPack) {
                _sink.Warning(GameConfigFile, "GameManager", "firstMissionId",
                              "the first mission's bonus deck is " + Quote(mission->record.bonusDeckId) + ", not " +
                                  Quote(FirstCardPack) + ", the deck that earns no character rewards");
            }
        }
    }

    void CheckPreloader() {
        if (auto id = Read<std::string>("Preloader", "firstSessionMissionId", "k1m0p")) {
            RequireMission("Preloader", "firstSessionMissionId", *id);
        }
    }

    bool HasCharacterRow(const std::string& id) const {
        // A refused row counts as present, and so does any id when the characters table could not
        // be read, because that problem has already been reported at its source.
        if (_content.IsUnreadable("character", id)) return true;
        for (const auto& character : _content.characters) {
            if (character.record.id == id) return true;
        }
        return false;
    }

    bool IsLanguage(const std::string& name) { return engine::ParseSystemLanguage(name).has_value(); }

    // The order inside is fixed: the data sets are gathered first, because the fallback pairs and
    // the default language are then judged against the sets that were accepted.
    void CheckLocalization() {
        const std::string_view section = "Localization";
        const Json& localization = Section(section);
        // Stays null when dataSets is missing or no object, or when its items are no array;
        // together with an empty array these lead to one error.
        const Json* items = nullptr;
        if (auto sets = localization.find("dataSets"); sets != localization.end() && sets->is_object()) {
            if (auto it = sets->find("items"); it != sets->end() && it->is_array()) items = &*it;
        }
        if (!items || items->empty()) {
            _sink.Error(GameConfigFile, section, "dataSets", "no language data sets");
        } else {
            std::set<std::string> languages;
            for (std::size_t i = 0; i < items->size(); ++i) {
                const Json& item = (*items)[i];
                DataSetFiles set;
                set.where = "Localization.dataSets.items[" + std::to_string(i) + "]";
                set.language = String(item, "language");
                set.folder = String(item, "folder");
                if (!IsLanguage(set.language)) {
                    _sink.Error(GameConfigFile, set.where, "language", Quote(set.language) + " is no language name");
                    // A refused entry never reaches dataSets, so its language counts as
                    // unavailable in the checks further down.
                    continue;
                }
                // The language is claimed before its folder and tables are looked at. A later set
                // for the same language is thus skipped even when the first one turns out to be
                // incomplete.
                if (!languages.insert(set.language).second) {
                    _sink.Warning(GameConfigFile, set.where, "language",
                                  "a second data set for " + set.language + "; the first one is used");
                    continue;
                }
                // The game reads the tables through its asset lookup, which refuses
                // what leads out of the assets folder; so does the check.
                if (!set.folder.empty() && !engine::Assets::Confine(_content.assets, set.folder)) {
                    _sink.Error(GameConfigFile, set.where, "folder", OutsideAssetsMessage(set.folder));
                    // Stopping here gives one report for the folder instead of one for each table
                    // inside it.
                    continue;
                }
                bool complete = true;
                // Position f ties the setting name in DataSetFields to the slot in files, so both
                // arrays must keep the same order. The loop does not stop at a bad table, so one
                // run lists all the faults of the set.
                for (std::size_t f = 0; f < DataSetFields.size(); ++f) {
                    std::string file = String(item, DataSetFields[f]);
                    // Folder "a/b" and file "cards.csv" give "a/b/cards.csv". Without a folder the
                    // file stands alone, because a joined "/cards.csv" would be an absolute path.
                    set.files[f] = set.folder.empty() ? file : set.folder + "/" + file;
                    // Tests the bare file name, not the joined path, which would read "a/b/" and
                    // look filled in.
                    if (file.empty()) {
                        _sink.Error(GameConfigFile, set.where, DataSetFields[f], "no table given");
                        complete = false;
                    } else if (!engine::Assets::Confine(_content.assets, set.files[f])) {
                        _sink.Error(GameConfigFile, set.where, DataSetFields[f], OutsideAssetsMessage(set.files[f]));
                        complete = false;
                    }
                }
                // Only a set with all eight paths accepted is passed on, so later steps need not
                // handle gaps in files.
                if (complete) _content.dataSets.push_back(std::move(set));
            }
        }

        auto available = [&](const std::string& language) {
            for (const auto& set : _content.dataSets) {
                if (set.language == language) return true;
            }
            return false;
        };
        // The pairs are optional: a missing list is passed over without a report.
        if (auto pairs = localization.find("languageFallbackPairs"); pairs != localization.end() && pairs->is_array()) {
            for (std::size_t i = 0; i < pairs->size(); ++i) {
                const std::string row = "Localization.languageFallbackPairs[" + std::to_string(i) + "]";
                for (std::string_view key : {"from", "to"}) {
                    std::string name = String((*pairs)[i], key);
                    if (!IsLanguage(name)) {
                        _sink.Error(GameConfigFile, row, key, Quote(name) + " is no language name");
                    } else if (key == "to" && !available(name)) {
                        // Only the target of a pair needs a data set. The "from" language may well
                        // have none, since that is when a fallback is of use.
                        _sink.Warning(GameConfigFile, row, key,
                                      "no data set for " + name + "; the default language is used instead");
                    }
                }
            }
        }
        if (auto language = Read<std::string>(section, "defaultLanguage", "")) {
            // An empty setting fails here too, and so does a language that is listed but whose
            // data set was refused above; the latter then shows up as two problems.
            if (!available(*language)) {
                _sink.Error(GameConfigFile, section, "defaultLanguage",
                            "Default language isn't listed in available languages!");
            }
        }
    }

    void CheckScenes() {
        const Json& scenes = Section("Scenes");
        // Collects the types that have at least one entry with a valid scene name. An entry that
        // fails is left out, so a type whose sole entry is wrong is reported twice: at its row and
        // again as having no scene name.
        std::set<SceneType> named;
        if (auto list = scenes.find("sceneNames"); list != scenes.end() && list->is_array()) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string row = "Scenes.sceneNames[" + std::to_string(i) + "]";
                std::string type = String((*list)[i], "SceneType");
                auto value = ParseEnum<SceneType>(type);
                if (!value) {
                    _sink.Error(GameConfigFile, row, "SceneType", Quote(type) + " is no SceneType");
                    continue;
                }
                const std::string name = String((*list)[i], "sceneName");
                if (name.empty()) {
                    _sink.Error(GameConfigFile, row, "sceneName", "no scene name for " + type);
                    continue;
                }
                if (!SceneNames::IsGameScene(name)) {
                    // The list of valid names is put together only for the message, so that the
                    // reader of the report can pick the right one.
                    std::string known;
                    for (std::string_view scene : SceneNames::All()) {
                        known += (known.empty() ? "" : ", ") + std::string(scene);
                    }
                    _sink.Error(GameConfigFile, row, "sceneName",
                                Quote(name) + " is no scene of the game (" + known + ")");
                    continue;
                }
                named.insert(*value);
            }
        }
        // Also covers a missing or mistyped sceneNames list: nothing was named, so each SceneType
        // is reported.
        for (const auto& entry : EnumValues<SceneType>()) {
            if (!named.contains(entry.value)) {
                _sink.Error(GameConfigFile, "Scenes", "sceneNames", "no scene name for " + std::string(entry.name));
            }
        }
    }

    // The rescue offer needs one side that shows the video and one that declines;
    // the reward offer a side that shows the video for a named booster.
    void CheckAdCard(std::string_view key, const std::string& id, bool rescue, bool tutorial) {
        // Problems go to two places. A wrong id or deck is reported at the setting in game.json,
        // while a card with unsuitable sides is reported at its own table and line, where it has
        // to be changed.
        const std::string_view section = "Advertising";
        const auto* card = _content.FindCard(id);
        if (!card) {
            if (!_content.IsUnreadable("card", id)) {
                _sink.Error(GameConfigFile, section, key, "card " + Quote(id) + " does not exist");
            }
            return;
        }
        const std::string deck = rescue ? "advertising_lose" : "advertising_reward";
        // The wrong deck is only a warning and does not end the method; the sides are still
        // checked.
        if (card->record.deckId != deck) {
            _sink.Warning(GameConfigFile, section, key, "card " + Quote(id) + " is not in deck " + Quote(deck));
        }
        const ChoiceMap& left = card->record.leftChoices;
        const ChoiceMap& right = card->record.rightChoices;
        if (rescue) {
            // One call tests one arrangement, so it is made twice with the sides swapped. A card
            // with both modifiers on the left and none on the right fails both calls and is
            // reported.
            auto offers = [](const ChoiceMap& show, const ChoiceMap& decline) {
                return show.contains(Modifiers::showLoosingAd) && decline.contains(Modifiers::finishLoosing);
            };
            if (!offers(left, right) && !offers(right, left)) {
                _sink.Error(
                    card->file->table, card->line, "leftParameters",
                    "rescue card " + Quote(id) + " needs show_loosing_ad on one side and finish_loosing on the other");
            }
        } else if (!tutorial) {
            // A side with the video but no booster is reported with the card.
            if (!left.contains(Modifiers::showRewardAd) && !right.contains(Modifiers::showRewardAd)) {
                _sink.Error(card->file->table, card->line, "leftParameters",
                            "reward card " + Quote(id) + " needs a side with show_reward_ad and an addBooster");
            }
        }
    }

    void CheckAdvertising() {
        const std::string_view section = "Advertising";
        using Ids = std::vector<std::string>;
        // Both offers have the same two settings, a single tutorial card and a list of cards, so
        // one pass handles each under its own keys.
        for (bool rescue : {true, false}) {
            const std::string_view tutorialKey = rescue ? "adResqueTutorialCardId" : "adRewardTutorialCardId";
            const std::string_view listKey = rescue ? "adResqueCardIds" : "adRewardCardIds";
            if (auto id = Read<std::string>(section, tutorialKey, "")) {
                // Caught here so that an unset id is reported as such and not as a card '' that
                // does not exist.
                if (id->empty()) {
                    _sink.Error(GameConfigFile, section, tutorialKey, "no card id");
                } else {
                    CheckAdCard(tutorialKey, *id, rescue, true);
                }
            }
            if (auto ids = Read<Ids>(section, listKey, {})) {
                if (ids->empty())
                    _sink.Error(GameConfigFile, section, listKey, "no card ids: the offer has nothing to show");
                for (const auto& id : *ids) CheckAdCard(listKey, id, rescue, false);
            }
        }
    }

    void CheckBuildings() {
        // Buildings is an array at the top level of the file, so it is taken from the stored root
        // and its type tested here.
        const Json& root = *_content.game;
        auto list = root.find("Buildings");
        if (list == root.end() || !list->is_array()) {
            _sink.Error(GameConfigFile, "Buildings", "", "no buildings");
            // Returning now keeps the closing loop from adding a "not listed" error for each
            // building type.
            return;
        }
        // Maps each type to the index where it first appeared. emplace leaves an existing entry
        // alone, so a type at 0, 2 and 5 gives two errors that both point to Buildings[0].
        std::map<BuildingType, std::size_t> seen;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& building = (*list)[i];
            const std::string row = "Buildings[" + std::to_string(i) + "]";
            std::string type = String(building, "type");
            auto value = ParseEnum<BuildingType>(type);
            if (!value) {
                _sink.Error(GameConfigFile, row, "type", Quote(type) + " is no BuildingType");
            } else if (auto [it, inserted] = seen.emplace(*value, i); !inserted) {
                _sink.Error(GameConfigFile, row, "type",
                            type + " is listed again (first as Buildings[" + std::to_string(it->second) + "])");
            }
            // Runs even when the type was refused, so one run shows all the faults of an entry. A
            // missing missionId arrives as an empty id and is looked up like any other.
            RequireMission(row, "missionId", String(building, "missionId"));
            std::string character = String(building, "character");
            // An unknown name is an error, while a valid name without a row in the table is only a
            // warning.
            if (!ParseEnum<Characters>(character)) {
                _sink.Error(GameConfigFile, row, "character", Quote(character) + " is no Characters value");
            } else if (!HasCharacterRow(character)) {
                _sink.Warning(GameConfigFile, row, "character",
                              Quote(character) + " has no row in the characters table: the collection cannot show it");
            }
        }
        for (const auto& entry : EnumValues<BuildingType>()) {
            if (!seen.contains(entry.value)) {
                _sink.Error(GameConfigFile, "Buildings", "type",
                            "building " + std::string(entry.name) + " is not listed");
            }
        }
    }

    void CheckNotifications() {
        const std::string_view section = "Notifications";
        for (std::string_view key : {"morningHour", "eveningHour"}) {
            auto hour = Read<int>(section, key, 0);
            if (hour && (*hour < 0 || *hour > 23))
                _sink.Error(GameConfigFile, section, key, "an hour of the day is 0 to 23");
        }
        const Json& notifications = Section(section);
        // As with the language pairs, a missing list is accepted without a report.
        if (auto times = notifications.find("deliveryTimes"); times != notifications.end() && times->is_array()) {
            for (std::size_t i = 0; i < times->size(); ++i) {
                const Json& slot = (*times)[i];
                const std::string row = "Notifications.deliveryTimes[" + std::to_string(i) + "]";
                // 0 stands for today and passes; -1, 1.5 and a missing day share the one message.
                if (!slot.is_object() || !slot.contains("day") || !slot["day"].is_number_integer() ||
                    slot["day"].get<long long>() < 0) {
                    _sink.Error(GameConfigFile, row, "day", "day must be a whole number of days from today");
                }
                std::string time = String(slot, "time");
                // The spelling must match exactly, so "morning" is reported, and a missing time is
                // reported as ''.
                if (time != "Morning" && time != "Evening") {
                    _sink.Error(GameConfigFile, row, "time", Quote(time) + " is neither Morning nor Evening");
                }
            }
        }
    }

    // Both references belong to the caller and must outlive this object.
    CheckedContent& _content;
    ProblemSink& _sink;
};

}  // namespace

// Has to run after CheckContentTables, which supplies the records the ids are looked up in, and
// before any step that reads dataSets.
void CheckSettings(CheckedContent& content, ProblemSink& sink) {
    Config config(content, sink);
    config.Run();
    // Called whatever Run found, so a broken game.json does not hide problems in the store file.
    config.RunStore();
}

}  // namespace velmora
