#include "progress/DataProgress.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/JsonWriter.h"
#include "engine/Log.h"
#include "engine/Os.h"

namespace velmora {
namespace {

using json = nlohmann::json;

// ---- Writing -------------------------------------------------------------

void AppendString(std::string& out, std::string_view text) {
    engine::AppendJsonString(out, text);
}

// The longest 32-bit value, "-2147483648", takes 11 characters, so the conversion can't run out of
// room and its error code isn't checked. to_chars writes no terminator; result.ptr marks the end.
void AppendInt(std::string& out, std::int32_t value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendBool(std::string& out, bool value) {
    out.append(value ? "true" : "false");
}

// ,"name": — member names are plain ASCII.
void AppendKey(std::string& out, std::string_view name, bool first = false) {
    // The first member of an object passes true, or the text would start with "{,". The name goes
    // out unescaped, so it must hold no quote or backslash.
    if (!first) out.push_back(',');
    out.push_back('"');
    out.append(name);
    out.append("\":");
}

// JSON keys must be strings, so a value without a name is written as its number in quotes: 7
// becomes "7".
template <NamedEnum T>
void AppendEnumKey(std::string& out, T value) {
    if (auto name = EnumValueName(value)) {
        AppendString(out, *name);
    } else {
        AppendString(out, std::to_string(static_cast<std::int64_t>(value)));
    }
}

// ---- Reading -------------------------------------------------------------

// Names this version does not know (a newer or hand-edited file), by the
// member and the kind they should name: those entries are dropped, the rest of
// the progress stays, and each member gets one line however many there are.
using UnknownKeys = std::map<std::pair<std::string, std::string_view>, std::vector<std::string>>;

template <NamedEnum T>
std::optional<T> ReadEnumKey(const std::string& key, const std::string& member, UnknownKeys& unknown) {
    auto parsed = ParseEnum<T>(key);
    if (!parsed) unknown[{member, EnumName<T>()}].push_back(key);
    return parsed;
}

// One enum serves the record's members and those of the map entries. The map values also tag the
// open frames, which tells the reader which map an entry belongs to.
enum class Member {
    Unknown,
    sound,
    timeZone,
    language,
    advertisingRewardSwipesCount,
    advertisingSwipesSinceLastShow,
    advertisingResqueMissionFailsCount,
    isAdvertisingRewardTutorialShown,
    isAdvertisingResqueTutorialShown,
    boosters,
    missions,
    cards,
    characters,
    // members of the map entries
    isCompleted,
    winCount,
    failCount,
    percentAppearing,
    nextBonusCount,
};

// The match is exact and case-sensitive. A name missing here reads as Unknown, and its value is
// skipped without a note in problems.
Member RecordMember(std::string_view name) {
    static constexpr std::pair<std::string_view, Member> kNames[] = {
        {"sound", Member::sound},
        {"timeZone", Member::timeZone},
        {"language", Member::language},
        {"advertisingRewardSwipesCount", Member::advertisingRewardSwipesCount},
        {"advertisingSwipesSinceLastShow", Member::advertisingSwipesSinceLastShow},
        {"advertisingResqueMissionFailsCount", Member::advertisingResqueMissionFailsCount},
        {"isAdvertisingRewardTutorialShown", Member::isAdvertisingRewardTutorialShown},
        {"isAdvertisingResqueTutorialShown", Member::isAdvertisingResqueTutorialShown},
        {"boosters", Member::boosters},
        {"missions", Member::missions},
        {"cards", Member::cards},
        {"characters", Member::characters},
    };
    for (auto& [text, member] : kNames) {
        if (text == name) return member;
    }
    return Member::Unknown;
}

// The map decides which names count: winCount inside a card is Unknown. Boosters have no case
// because their values are plain integers, not objects.
Member EntryMember(Member map, std::string_view name) {
    switch (map) {
        case Member::missions:
            if (name == "isCompleted") return Member::isCompleted;
            if (name == "winCount") return Member::winCount;
            if (name == "failCount") return Member::failCount;
            break;
        case Member::cards:
            if (name == "percentAppearing") return Member::percentAppearing;
            break;
        case Member::characters:
            if (name == "nextBonusCount") return Member::nextBonusCount;
            break;
        default:
            break;
    }
    return Member::Unknown;
}

// Reads the file straight into a record as the parser goes: map entries keep
// the file's order and nothing is built twice, however large the deck.
//
// Open objects, from the outside in: the record, one of its maps, one map
// entry. Values of members this version does not know are skipped whole; so is
// a value of the wrong type, which leaves its member fresh and is listed.
class ProgressReader final : public nlohmann::json_sax<json> {
public:
    DataProgress progress;
    std::vector<std::string> problems;
    UnknownKeys unknownKeys;

    // The callbacks return true even for a value they reject, since false would stop the parse.
    // Only an exception ends it early.
    bool null() override { return Value(Token::Null); }
    bool boolean(bool value) override {
        _flag = value;
        return Value(Token::Bool);
    }
    bool number_integer(number_integer_t value) override { return Number(value); }
    bool number_unsigned(number_unsigned_t value) override {
        // Compared while still unsigned, because a value above the signed 64-bit range would turn
        // negative in the cast and could pass for a small number. 2147483647 is accepted,
        // 2147483648 is not.
        return value > static_cast<number_unsigned_t>(std::numeric_limits<std::int32_t>::max())
                   ? Value(Token::Other)
                   : Number(static_cast<std::int64_t>(value));
    }
    bool number_float(number_float_t value, const string_t&) override {
        // Integral numbers written as 5.0 still count.
        if (std::isfinite(value) && std::floor(value) == value && value >= kMin && value <= kMax) {
            // The range test has to come before this cast, as converting a double that doesn't fit
            // the integer is undefined. 1e3 arrives as 1000; 2.5 and 1e12 become Other.
            return Number(static_cast<std::int64_t>(value));
        }
        return Value(Token::Other);
    }
    bool string(string_t& value) override {
        _text = std::move(value);
        return Value(Token::String);
    }
    bool binary(binary_t&) override { return Value(Token::Other); }
    bool start_object(std::size_t) override { return Value(Token::Object); }
    // No member takes an array, so one inside the record is skipped whole. The token exists so
    // that its end can be matched.
    bool start_array(std::size_t) override { return Value(Token::Array); }

    // Keys inside a skipped value are dropped, so the frame's key keeps naming the member being
    // skipped. A frame is open here, since a key can only follow the start of an object.
    bool key(string_t& name) override {
        if (_skip == 0) _frames.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return End(); }
    bool end_array() override { return End(); }

    // Text that ends too early or continues after the object also lands here. Throwing, rather
    // than returning false, carries the parser's message to the caller.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        throw ProgressFormatError(std::string("The progress file is not JSON: ") + error.what());
    }

private:
    // A double holds both 32-bit limits exactly, so comparing against them loses nothing at the
    // edges.
    static constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    static constexpr double kMax = std::numeric_limits<std::int32_t>::max();

    enum class Token { Null, Bool, Int, String, Object, Array, Other };
    enum class Level { Record, Map, Entry };
    struct Frame {
        Level level;
        Member member;    // the map, for a map or an entry
        std::string key;  // the member whose value comes next
    };

    // Sole way to an Int token, so _number is within 32 bits whenever WantInt reads it.
    bool Number(std::int64_t value) {
        if (value < kMin || value > kMax) return Value(Token::Other);
        _number = static_cast<std::int32_t>(value);
        return Value(Token::Int);
    }

    // The map member an entry is read in: the frame before the entry's own.
    std::string MapName() const {
        std::string where;
        for (std::size_t i = 0; i + 1 < _frames.size(); ++i) {
            if (!where.empty()) where += '.';
            where += _frames[i].key;
        }
        return where;
    }

    // Joins the pending key of each open object, outermost first: with "missions", "k1" and
    // "winCount" pending it gives "missions.k1.winCount".
    std::string Where() const {
        std::string where;
        for (const auto& frame : _frames) {
            if (!where.empty()) where += '.';
            where += frame.key;
        }
        return where;
    }

    // Skips the value (whole) and notes the member, which keeps its fresh value.
    void WrongType(Token token, const char* expected) {
        problems.push_back("Progress member " + Where() + " should be " + expected);
        Ignore(token);
    }
    void WantFlag(Token token, bool& field) {
        if (token != Token::Bool) return WrongType(token, "a flag");
        field = _flag;
    }
    // False (and noted) when the value is not one.
    bool WantInt(Token token, std::int32_t& field) {
        // The field stays untouched on a mismatch. MapValue needs the false result so that it
        // doesn't store a booster with a made-up count of 0.
        if (token != Token::Int) {
            WrongType(token, "a 32-bit integer");
            return false;
        }
        field = _number;
        return true;
    }

    // A value begins: a scalar, or the start of an object or array.
    bool Value(Token token) {
        const bool opens = token == Token::Object || token == Token::Array;
        // Inside a skipped value only the nesting is counted; scalars pass without effect.
        if (_skip > 0) {
            if (opens) ++_skip;
            return true;
        }
        // With no object open this is the outermost value. It must be an object, since a record
        // can't be filled from anything else.
        if (_frames.empty()) {
            if (token == Token::Object) {
                _frames.push_back({Level::Record, Member::Unknown, {}});
                return true;
            }
            if (token == Token::Null) throw ProgressFormatError("The progress file holds null");
            throw ProgressFormatError("The progress file holds no object");
        }
        // The calls below may push a frame and so move the vector's storage. This reference must
        // not be used after them.
        Frame& frame = _frames.back();
        switch (frame.level) {
            case Level::Record:
                RecordValue(token, RecordMember(frame.key));
                break;
            case Level::Map:
                MapValue(token, frame.member);
                break;
            case Level::Entry:
                EntryValue(token, EntryMember(frame.member, frame.key));
                break;
        }
        return true;
    }

    void RecordValue(Token token, Member member) {
        auto& p = progress;
        switch (member) {
            case Member::Unknown:
                Ignore(token);
                return;
            case Member::sound:
                WantFlag(token, p.sound);
                return;
            case Member::timeZone:
                WantInt(token, p.timeZone);
                return;
            case Member::language:
                // Null is a proper value here, meaning no language is chosen, so it isn't noted as
                // a problem.
                if (token == Token::Null)
                    p.language.reset();
                else if (token == Token::String)
                    p.language = std::move(_text);
                else
                    WrongType(token, "a text or null");
                return;
            case Member::advertisingRewardSwipesCount:
                WantInt(token, p.advertisingRewardSwipesCount);
                return;
            case Member::advertisingSwipesSinceLastShow:
                WantInt(token, p.advertisingSwipesSinceLastShow);
                return;
            case Member::advertisingResqueMissionFailsCount:
                WantInt(token, p.advertisingResqueMissionFailsCount);
                return;
            case Member::isAdvertisingRewardTutorialShown:
                WantFlag(token, p.isAdvertisingRewardTutorialShown);
                return;
            case Member::isAdvertisingResqueTutorialShown:
                WantFlag(token, p.isAdvertisingResqueTutorialShown);
                return;
            // RecordMember never returns a member of a map entry, so only the four maps get here.
            default:  // one of the maps
                if (token != Token::Object) return WrongType(token, "an object");
                _frames.push_back({Level::Map, member, {}});
                return;
        }
    }

    void MapValue(Token token, Member map) {
        if (map == Member::boosters) {
            std::int32_t count = 0;
            if (!WantInt(token, count)) return;
            if (auto type = ReadEnumKey<BoosterType>(_frames.back().key, MapName(), unknownKeys)) {
                progress.boosters.Set(*type, count);
            }
            return;
        }
        if (token != Token::Object) return WrongType(token, "an object");
        _mission = {};
        _weight = 0;  // a card without a weight reads as 0
        _character = {};
        _frames.push_back({Level::Entry, map, {}});
    }

    // Fills only the scratch entry. A member of the wrong type keeps its cleared value there, and
    // the rest of the entry is still stored when it closes.
    void EntryValue(Token token, Member member) {
        switch (member) {
            case Member::isCompleted:
                WantFlag(token, _mission.isCompleted);
                return;
            case Member::winCount:
                WantInt(token, _mission.winCount);
                return;
            case Member::failCount:
                WantInt(token, _mission.failCount);
                return;
            case Member::percentAppearing:
                WantInt(token, _weight);
                return;
            case Member::nextBonusCount:
                WantInt(token, _character.nextBonusCount);
                return;
            default:
                Ignore(token);
                return;
        }
    }

    // A scalar is already consumed, so only an object or array needs skipping. For {"a":[1]} the
    // depth is 1 at the brace, 2 at the bracket, then 1 and 0 as they close.
    void Ignore(Token token) {
        if (token == Token::Object || token == Token::Array) _skip = 1;
    }

    bool End() {
        if (_skip > 0) {
            --_skip;
            return true;
        }
        const Frame frame = std::move(_frames.back());
        _frames.pop_back();
        if (frame.level == Level::Entry) {
            const std::string& id = _frames.back().key;
            switch (frame.member) {
                case Member::missions:
                    progress.missions.Set(id, _mission);
                    break;
                case Member::cards:
                    progress.cards.Set(id, DataCard(_weight));
                    break;
                default:
                    if (auto type = ReadEnumKey<Characters>(id, MapName(), unknownKeys)) {
                        progress.characters.Set(*type, _character);
                    }
            }
        }
        return true;
    }

    // Never deeper than three frames, as an object inside an entry is skipped instead of opened.
    std::vector<Frame> _frames;
    int _skip = 0;  // nesting depth inside a skipped value
    // The last scalar read, by type. Each is meaningful only during the Value call that its
    // callback makes right after setting it.
    bool _flag = false;
    std::int32_t _number = 0;
    std::string _text;
    DataMission _mission;
    std::int32_t _weight = 0;
    DataCharacter _character;
};

}  // namespace

std::int32_t DataProgress::LocalHourOffset() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = engine::os::LocalCalendar(now);
    const std::tm utc = engine::os::UtcCalendar(now);
    return local.tm_hour - utc.tm_hour;
}

namespace {

// Adds in 64 bits, since signed 32-bit overflow is undefined, then clamps: 2147483647 + 1 stays
// 2147483647.
std::int32_t AddSaturating(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Creates a zero entry at the first mention of a mission, so a win or failure can be counted
// without preparing the mission first.
DataMission& MissionRecord(DataProgress& progress, std::string_view missionId) {
    std::string id(missionId);
    if (!progress.missions.contains(id)) progress.missions.Set(id, DataMission{});
    return progress.missions.at(id);
}

}  // namespace

std::int32_t BoosterCount(const DataProgress& progress, BoosterType type) {
    const std::int32_t* count = progress.boosters.TryGet(type);
    return count ? *count : 0;
}

// Without an entry the count itself becomes the total; with 3 stored, adding 2 stores and returns
// 5.
std::int32_t AddBooster(DataProgress& progress, BoosterType type, std::int32_t count) {
    std::int32_t total = count;
    if (const std::int32_t* stored = progress.boosters.TryGet(type)) total = AddSaturating(*stored, count);
    progress.boosters.Set(type, total);
    return total;
}

void ReduceBooster(DataProgress& progress, BoosterType type) {
    std::int32_t* count = progress.boosters.TryGet(type);
    if (!count) return;
    // A stored 2 becomes 1. A stored 1 is erased, and so is a 0 or negative count that came from a
    // file.
    if (*count > 1)
        --*count;
    else
        progress.boosters.erase(type);
}

void AddCards(DataProgress& progress, std::span<Card* const> cards) {
    for (Card* card : cards) {
        // Null pointers are passed over. A card that appears twice in the span is added once,
        // because the second time the deck already holds it.
        if (card && !progress.cards.contains(card->name)) {
            progress.cards.Set(card->name, DataCard(card->percentAppearing));
        }
    }
}

bool ReduceChange(DataProgress& progress, std::string_view cardId, std::int32_t minimalWeight) {
    DataCard* card = progress.cards.TryGet(std::string(cardId));
    if (!card) return false;
    if (card->percentAppearing > minimalWeight) card->percentAppearing -= 5;
    // True means the card was found, not that its weight changed: a card at or below the minimum
    // also gives true.
    return true;
}

void CountWin(DataProgress& progress, std::string_view missionId) {
    DataMission& mission = MissionRecord(progress, missionId);
    mission.isCompleted = true;
    mission.winCount = AddSaturating(mission.winCount, 1);
}

// Leaves isCompleted alone, so a mission once won stays completed after later failures.
void CountFail(DataProgress& progress, std::string_view missionId) {
    DataMission& mission = MissionRecord(progress, missionId);
    mission.failCount = AddSaturating(mission.failCount, 1);
    progress.advertisingResqueMissionFailsCount = AddSaturating(progress.advertisingResqueMissionFailsCount, 1);
}

// Appends without clearing, so a caller that reuses the string must empty it first. The names
// written here must match those in RecordMember and EntryMember, or the values would be skipped as
// unknown when read back.
void WriteProgressJson(const DataProgress& p, std::string& out) {
    out.push_back('{');
    AppendKey(out, "sound", true);
    AppendBool(out, p.sound);
    AppendKey(out, "timeZone");
    AppendInt(out, p.timeZone);
    AppendKey(out, "language");
    if (p.language)
        AppendString(out, *p.language);
    else
        out.append("null");
    AppendKey(out, "advertisingRewardSwipesCount");
    AppendInt(out, p.advertisingRewardSwipesCount);
    AppendKey(out, "advertisingSwipesSinceLastShow");
    AppendInt(out, p.advertisingSwipesSinceLastShow);
    AppendKey(out, "advertisingResqueMissionFailsCount");
    AppendInt(out, p.advertisingResqueMissionFailsCount);
    AppendKey(out, "isAdvertisingRewardTutorialShown");
    AppendBool(out, p.isAdvertisingRewardTutorialShown);
    AppendKey(out, "isAdvertisingResqueTutorialShown");
    AppendBool(out, p.isAdvertisingResqueTutorialShown);

    AppendKey(out, "boosters");
    out.push_back('{');
    bool first = true;
    for (const auto& [type, count] : p.boosters) {
        // The comma goes before every entry but the first, so an empty map comes out as {}.
        if (!first) out.push_back(',');
        first = false;
        AppendEnumKey(out, type);
        out.push_back(':');
        AppendInt(out, count);
    }
    out.push_back('}');

    AppendKey(out, "missions");
    out.push_back('{');
    first = true;
    for (const auto& [id, mission] : p.missions) {
        if (!first) out.push_back(',');
        first = false;
        AppendString(out, id);
        out.append(":{\"isCompleted\":");
        AppendBool(out, mission.isCompleted);
        out.append(",\"winCount\":");
        AppendInt(out, mission.winCount);
        out.append(",\"failCount\":");
        AppendInt(out, mission.failCount);
        out.push_back('}');
    }
    out.push_back('}');

    AppendKey(out, "cards");
    out.push_back('{');
    first = true;
    for (const auto& [id, card] : p.cards) {
        // The deck is most of the file: a plain id goes out in one piece.
        static constexpr std::string_view kWeight = "\":{\"percentAppearing\":";
        // Large enough for the longest short entry: comma, quote, 64 for the id, 22 for kWeight,
        // 11 for the number and the closing brace make 100.
        char entry[128];
        if (id.size() <= 64 && engine::JsonPlainRun(id, 0) == id.size()) {
            char* at = entry;
            if (!first) *at++ = ',';
            *at++ = '"';
            at = std::copy(id.begin(), id.end(), at);
            at = std::copy(kWeight.begin(), kWeight.end(), at);
            // The end passed here leaves one byte for the closing brace.
            at = std::to_chars(at, entry + sizeof entry - 1, card.percentAppearing).ptr;
            *at++ = '}';
            out.append(entry, at);
        } else {
            if (!first) out.push_back(',');
            AppendString(out, id);
            // AppendString has already written the id's closing quote, so the one that starts
            // kWeight is dropped.
            out.append(kWeight.substr(1));
            AppendInt(out, card.percentAppearing);
            out.push_back('}');
        }
        first = false;
    }
    out.push_back('}');

    AppendKey(out, "characters");
    out.push_back('{');
    first = true;
    for (const auto& [character, data] : p.characters) {
        if (!first) out.push_back(',');
        first = false;
        AppendEnumKey(out, character);
        out.append(":{\"nextBonusCount\":");
        AppendInt(out, data.nextBonusCount);
        out.push_back('}');
    }
    // Closes the characters map and then the record.
    out.append("}}");
}

std::string ToProgressJson(const DataProgress& progress) {
    std::string out;
    WriteProgressJson(progress, out);
    return out;
}

std::string FewNames(std::span<const std::string_view> ids) {
    constexpr std::size_t Shown = 5;
    std::string out;
    for (std::size_t i = 0; i < ids.size() && i < Shown; ++i) {
        out += (i ? ", " : "") + std::string(ids[i]);
    }
    if (ids.size() > Shown) out += " and " + std::to_string(ids.size() - Shown) + " more";
    return out;
}

DataProgress ParseProgressJson(std::string_view text, std::vector<std::string>* problems) {
    ProgressReader reader;
    json::sax_parse(text.begin(), text.end(), &reader);
    for (const auto& [where, keys] : reader.unknownKeys) {
        std::vector<std::string_view> names(keys.begin(), keys.end());
        engine::Log::Warning("Progress member " + where.first + " names " + std::to_string(keys.size()) + " " +
                             (keys.size() == 1 ? "entry that is" : "entries that are") + " no " +
                             std::string(where.second) + " (" + FewNames(names) + "); skipped");
    }
    if (problems) *problems = std::move(reader.problems);
    return std::move(reader.progress);
}

}  // namespace velmora
