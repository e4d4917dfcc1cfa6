#pragma once
// The six content tables of the base language and the parsers that turn their
// rows into records. Every read parses its tables anew: caching is the catalog's
// (CardModel), which reads each list once per run.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentColumns.h"
#include "content/CsvReader.h"
#include "content/Records.h"
#include "engine/Assets.h"

namespace velmora {

// One effect column pair of the card tables. A required entry is looked up even
// when the table lacks it, so that its absence is an error.
struct CardParsingSetting {
    std::string_view leftColumn;
    std::string_view rightColumn;
    Modifiers modifier;
    bool required = false;
};

class ContentSource {
public:
    // Effect columns in the order their effects apply.
    static constexpr std::array<CardParsingSetting, 9> CardParsingSettings{{
        {column::leftMission, column::rightMission, Modifiers::mission, false},
        {column::leftRedirect, column::rightRedirect, Modifiers::redirect, false},
        {column::leftRemoteRedirect, column::rightRemoteRedirect, Modifiers::remoteRedirect, false},
        {column::leftMoney, column::rightMoney, Modifiers::money, false},
        {column::leftFear, column::rightFear, Modifiers::fear, false},
        {column::leftMagic, column::rightMagic, Modifiers::magic, false},
        {column::leftMight, column::rightMight, Modifiers::might, false},
        {column::leftRemoveSelf, column::rightRemoveSelf, Modifiers::removeSelf, false},
        {column::leftAddBooster, column::rightAddBooster, Modifiers::addBooster, false},
    }};

    // File names (without extension) of the six tables, in the order of the
    // fields below; a language folder of translations uses the same names.
    static constexpr std::array<std::string_view, 6> TableNames{"cards_content", "cards_plot", "cards_advertising",
                                                                "missions",      "kingdoms",   "characters"};
    static constexpr std::string_view TablesFolder = "Content/Tables";

    std::shared_ptr<const engine::TextAsset> cardsContentCsv;
    std::shared_ptr<const engine::TextAsset> cardsPlotCsv;
    std::shared_ptr<const engine::TextAsset> cardsAdvertisingCsv;
    std::shared_ptr<const engine::TextAsset> missionsCsv;
    std::shared_ptr<const engine::TextAsset> kingdomsCsv;
    std::shared_ptr<const engine::TextAsset> charactersCsv;

    // The tables from the assets ("Content/Tables/cards_content" …); a missing
    // table is a ContentError naming it.
    static ContentSource FromAssets(std::string_view folder = TablesFolder);
    // The tables from plain files <dir>/cards_content.csv …, for tools.
    static ContentSource FromFolder(const std::filesystem::path& dir);
    // The tables from texts, in the order of TableNames (tests, tools).
    static ContentSource FromTexts(std::string cardsContent, std::string cardsPlot, std::string cardsAdvertising,
                                   std::string missions, std::string kingdoms, std::string characters);

    // True when no table is set.
    bool IsEmpty() const;

    // Content cards, then plot cards, then advertisement cards, in table order.
    std::vector<std::unique_ptr<Card>> Cards() const;
    std::vector<std::unique_ptr<Character>> Characters() const;
    std::vector<std::unique_ptr<Kingdom>> Kingdoms() const;
    std::vector<std::unique_ptr<Mission>> Missions() const;

    static Card GenerateCardByCSV(const CsvRow& row);
    // description, leftChoicesDescription, rightChoicesDescription, characterName, missionTitle.
    static void SetCardText(Card& card, const CsvRow& row);
    // Puts Choice(modifier, text of the cell) into the map unless the text is empty.
    static void CheckChoice(ChoiceMap& choices, const CsvValue& cell, Modifiers modifier);
    // The commands of a parameter column, comma-separated, in written order.
    static void CheckParameters(ChoiceMap& choices, const CsvValue& cell);

    static Mission GenerateMissionByCsv(const CsvRow& row);
    static void SetMissionText(Mission& mission, const CsvRow& row);
    static Kingdom GenerateKingdomByCSV(const CsvRow& row);
    static void SetKingdomText(Kingdom& kingdom, const CsvRow& row);
    static Character GenerateCharactersByCsv(const CsvRow& row);
    static void SetCharacterText(Character& character, const CsvRow& row);

    // The text split at every comma; the parts are kept exactly (not trimmed).
    static std::vector<std::string> GetCharacters(std::string_view text);

private:
    static const std::string& TableText(const std::shared_ptr<const engine::TextAsset>& table, std::string_view field);
};

}  // namespace velmora
