/*
 * Turns the six CSV texts of the content into card, mission, kingdom and character records. The
 * three From… loaders fill the table pointers by their position in TableNames; each list method
 * then fetches its text through TableText, has it split into rows and passes every row to a
 * Generate… function. Those functions set the fixed fields themselves and leave the translatable
 * ones to a Set…Text function. A content error passes through to the caller, so a list comes back
 * whole or not at all.
 */
#include "content/ContentSource.h"

#include "content/ContentError.h"
#include "content/CsvExtensions.h"
#include "content/ResourceState.h"

namespace velmora {
namespace {

// The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
// Bytes of multi-byte UTF-8 characters match neither test, whether char is signed or not.
constexpr bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the caller's text and lives no longer than it. A text of blanks only
// ends with begin == end and gives an empty view.
std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// There is always at least one part: "" gives one empty part, and "a,,b" gives "a", "" and "b".
// Quotes have no meaning here, and the parts point into text.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        // After a trailing comma start equals text.size(); find then reports npos and substr still
        // accepts that position, giving an empty last part.
        start = comma + 1;
    }
}

// Each record gets its own heap allocation, so its address holds while the vector grows or is
// moved; the catalog's plain pointers depend on that. If generate throws, the records made so far
// are freed.
template <class T, class Generate>
std::vector<std::unique_ptr<T>> ParseTable(const std::string& text, Generate generate) {
    std::vector<std::unique_ptr<T>> records;
    for (const CsvRow& row : CSVReader::Read(text)) records.push_back(std::make_unique<T>(generate(row)));
    return records;
}

// The asset is shared and const, so copies of a ContentSource share one text instead of
// duplicating it.
std::shared_ptr<const engine::TextAsset> MakeText(std::string name, std::string text) {
    return std::make_shared<const engine::TextAsset>(engine::TextAsset{std::move(name), std::move(text)});
}

}  // namespace

ContentSource ContentSource::FromAssets(std::string_view folder) {
    std::array<std::shared_ptr<const engine::TextAsset>, TableNames.size()> tables;
    for (std::size_t i = 0; i < TableNames.size(); ++i) {
        std::string path = std::string(folder) + "/" + std::string(TableNames[i]);
        tables[i] = engine::Assets::Load<engine::TextAsset>(path);
        if (!tables[i]) throw ContentError("Can't find content table " + path);
    }
    ContentSource source;
    // These indexes must follow the order of TableNames; a mismatch would hand a table to the
    // wrong parser without a compile error.
    source.cardsContentCsv = tables[0];
    source.cardsPlotCsv = tables[1];
    source.cardsAdvertisingCsv = tables[2];
    source.missionsCsv = tables[3];
    source.kingdomsCsv = tables[4];
    source.charactersCsv = tables[5];
    return source;
}

ContentSource ContentSource::FromFolder(const std::filesystem::path& dir) {
    std::array<std::string, TableNames.size()> texts;
    for (std::size_t i = 0; i < TableNames.size(); ++i) {
        auto file = dir / (std::string(TableNames[i]) + ".csv");
        auto text = engine::ReadFile(file);
        if (!text) throw ContentError("Can't find content table " + file.string());
        texts[i] = std::move(*text);
    }
    return FromTexts(std::move(texts[0]), std::move(texts[1]), std::move(texts[2]), std::move(texts[3]),
                     std::move(texts[4]), std::move(texts[5]));
}

// All six parameters have the same type, so only the order of the arguments tells the tables
// apart. An empty text still makes an asset, so the table counts as set.
ContentSource ContentSource::FromTexts(std::string cardsContent, std::string cardsPlot, std::string cardsAdvertising,
                                       std::string missions, std::string kingdoms, std::string characters) {
    ContentSource source;
    source.cardsContentCsv = MakeText(std::string(TableNames[0]), std::move(cardsContent));
    source.cardsPlotCsv = MakeText(std::string(TableNames[1]), std::move(cardsPlot));
    source.cardsAdvertisingCsv = MakeText(std::string(TableNames[2]), std::move(cardsAdvertising));
    source.missionsCsv = MakeText(std::string(TableNames[3]), std::move(missions));
    source.kingdomsCsv = MakeText(std::string(TableNames[4]), std::move(kingdoms));
    source.charactersCsv = MakeText(std::string(TableNames[5]), std::move(characters));
    return source;
}

// One set table is enough for false. A partly filled source fails later, in TableText, when a list
// needs the absent table.
bool ContentSource::IsEmpty() const {
    return !cardsContentCsv && !cardsPlotCsv && !cardsAdvertisingCsv && !missionsCsv && !kingdomsCsv && !charactersCsv;
}

// The reference points into the asset and is valid only while something holds that asset. field
// serves the message alone, as in "Content table missionsCsv is not set".
const std::string& ContentSource::TableText(const std::shared_ptr<const engine::TextAsset>& table,
                                            std::string_view field) {
    if (!table) throw ContentError("Content table " + std::string(field) + " is not set");
    return table->text;
}

std::vector<std::unique_ptr<Card>> ContentSource::Cards() const {
    std::vector<std::unique_ptr<Card>> cards;
    // The order matters beyond display: lookups take the first match, so a content card wins over
    // a plot card with the same id.
    const std::pair<const std::shared_ptr<const engine::TextAsset>*, std::string_view> tables[] = {
        {&cardsContentCsv, "cardsContentCsv"},
        {&cardsPlotCsv, "cardsPlotCsv"},
        {&cardsAdvertisingCsv, "cardsAdvertisingCsv"}};
    for (const auto& [table, field] : tables) {
        for (auto& card : ParseTable<Card>(TableText(*table, field), GenerateCardByCSV))
            cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<std::unique_ptr<Character>> ContentSource::Characters() const {
    return ParseTable<Character>(TableText(charactersCsv, "charactersCsv"), GenerateCharactersByCsv);
}

std::vector<std::unique_ptr<Kingdom>> ContentSource::Kingdoms() const {
    return ParseTable<Kingdom>(TableText(kingdomsCsv, "kingdomsCsv"), GenerateKingdomByCSV);
}

std::vector<std::unique_ptr<Mission>> ContentSource::Missions() const {
    return ParseTable<Mission>(TableText(missionsCsv, "missionsCsv"), GenerateMissionByCsv);
}

// Effects are set in the order of CardParsingSettings and the commands after them: with "5" in
// leftMoney and "show_reward_ad" in leftParameters, money is set before showRewardAd.
Card ContentSource::GenerateCardByCSV(const CsvRow& row) {
    Card card;
    card.name = ToText(CsvExtensions::Lookup(row, column::id));
    card.cardType = CsvExtensions::GetEnum<CardTypes>(row, column::cardType);
    card.character = CsvExtensions::GetEnum<velmora::Characters>(row, column::characterPortraitType);
    card.deckId = ToText(CsvExtensions::Lookup(row, column::pack));
    SetCardText(card, row);
    for (const auto& setting : CardParsingSettings) {
        // An absent optional column is skipped, just as if its cell were empty; a required one
        // goes on to Lookup so that its absence fails. Left and right are tested separately, so a
        // table may carry only one of a pair.
        if (setting.required || row.contains(setting.leftColumn)) {
            CheckChoice(card.leftChoices, CsvExtensions::Lookup(row, setting.leftColumn), setting.modifier);
        }
        if (setting.required || row.contains(setting.rightColumn)) {
            CheckChoice(card.rightChoices, CsvExtensions::Lookup(row, setting.rightColumn), setting.modifier);
        }
    }
    CheckParameters(card.leftChoices, CsvExtensions::Lookup(row, column::leftParameters));
    CheckParameters(card.rightChoices, CsvExtensions::Lookup(row, column::rightParameters));
    return card;
}

// Touches only the five texts, so it can run on an existing card without disturbing its id, deck
// or choices.
void ContentSource::SetCardText(Card& card, const CsvRow& row) {
    card.description = CsvExtensions::GetString(row, column::description);
    card.leftChoicesDescription = CsvExtensions::GetString(row, column::leftChoicesDescription);
    card.rightChoicesDescription = CsvExtensions::GetString(row, column::rightChoicesDescription);
    card.characterName = CsvExtensions::GetString(row, column::characterName);
    card.missionTitle = CsvExtensions::GetString(row, column::missionTitle);
}

// Only empty text means no effect; "0" still creates a choice. The text is stored unchecked,
// whatever the modifier expects.
void ContentSource::CheckChoice(ChoiceMap& choices, const CsvValue& cell, Modifiers modifier) {
    std::string text = ToText(cell);
    if (text.empty()) return;
    choices.Set(modifier, Choice(modifier, std::move(text)));
}

void ContentSource::CheckParameters(ChoiceMap& choices, const CsvValue& cell) {
    std::string text = ToText(cell);
    // Needed before the split: an empty text would yield one empty command and end in the error
    // below.
    if (text.empty()) return;
    for (std::string_view part : SplitAtCommas(text)) {
        // Allows blanks around commas, as in "finish_loosing, show_reward_ad". An empty command,
        // such as the one after a trailing comma, is still rejected as unknown.
        std::string_view command = Trim(part);
        Modifiers modifier;
        if (command == "finish_loosing") {
            modifier = Modifiers::finishLoosing;
        } else if (command == "show_loosing_ad") {
            modifier = Modifiers::showLoosingAd;
        } else if (command == "show_reward_ad") {
            modifier = Modifiers::showRewardAd;
        } else {
            throw ContentError("Unknown command: " + std::string(command));
        }
        // Set directly because CheckChoice would drop a choice with empty text; for a command, the
        // presence of the modifier is the whole information.
        choices.Set(modifier, Choice(modifier, ""));
    }
}

Mission ContentSource::GenerateMissionByCsv(const CsvRow& row) {
    Mission mission;
    // Mind the crossed names: the missionName column fills name, while the field missionName gets
    // the caption column in SetMissionText.
    mission.name = CsvExtensions::GetString(row, column::missionName);
    mission.missionDeckId = CsvExtensions::GetString(row, column::missionDeckID);
    mission.bonusDeckId = CsvExtensions::GetString(row, column::BonusDeckID);
    mission.access = CsvExtensions::GetInt(row, column::Access);
    mission.minRangeRedirect = CsvExtensions::GetInt(row, column::MinRangeRedirect);
    mission.maxRangeRedirect = CsvExtensions::GetInt(row, column::MaxRangeRedirect);
    mission.kingdomId = CsvExtensions::GetString(row, column::kingdom);
    mission.characters = GetCharacters(CsvExtensions::GetString(row, column::Characters));
    mission.type = CsvExtensions::GetString(row, column::type);
    SetMissionText(mission, row);
    return mission;
}

void ContentSource::SetMissionText(Mission& mission, const CsvRow& row) {
    mission.missionName = CsvExtensions::GetString(row, column::caption);
    // Column names are case-sensitive: missions use "Description", cards "description".
    mission.description = CsvExtensions::GetString(row, column::Description);
}

Kingdom ContentSource::GenerateKingdomByCSV(const CsvRow& row) {
    Kingdom kingdom;
    kingdom.id = CsvExtensions::GetString(row, column::kingdomKey);
    // No screen shows the emblem; a missing image is no error.
    kingdom.emblem = engine::Assets::Load<engine::Sprite>(
        ResourceState::KingdomEmblemPath(CsvExtensions::GetString(row, column::kingdomIcon)));
    kingdom.Access = CsvExtensions::GetInt(row, column::Access);
    // Kept as the cell's text; unlike the emblem, no image is loaded for it here.
    kingdom.backgroundPath = CsvExtensions::GetString(row, column::kingdomBackground);
    SetKingdomText(kingdom, row);
    return kingdom;
}

void ContentSource::SetKingdomText(Kingdom& kingdom, const CsvRow& row) {
    kingdom.name = CsvExtensions::GetString(row, column::kingdomName);
}

Character ContentSource::GenerateCharactersByCsv(const CsvRow& row) {
    Character character;
    character.id = CsvExtensions::GetString(row, column::id);
    character.isMinion = CsvExtensions::GetBool(row, column::minion);
    // The id column is read twice, as text and as an enum value, so a character's id must also be
    // the name of a Characters value.
    character.characterType = CsvExtensions::GetEnum<velmora::Characters>(row, column::id);
    SetCharacterText(character, row);
    return character;
}

void ContentSource::SetCharacterText(Character& character, const CsvRow& row) {
    character.name = CsvExtensions::GetString(row, column::Name);
    character.description = CsvExtensions::GetString(row, column::ShortDescription);
}

// Copies each part into its own string, so the result may outlive text. An empty text gives a list
// with one empty key, not an empty list, and "a, b" gives "a" and " b" with its blank.
std::vector<std::string> ContentSource::GetCharacters(std::string_view text) {
    std::vector<std::string> keys;
    for (std::string_view part : SplitAtCommas(text)) keys.emplace_back(part);
    return keys;
}

}  // namespace velmora
