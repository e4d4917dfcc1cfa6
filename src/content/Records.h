#pragma once
// The story content: cards with their two answers, missions, kingdoms and
// characters. The catalog (CardModel) owns every record for the life of the app;
// everyone else holds pointers to the same objects, because translations and the
// stored card weights change them in place. Records are therefore move-only: a
// copy would silently miss those changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Enums.h"
#include "engine/Assets.h"
#include "engine/OrderedMap.h"

namespace velmora {

// One effect of an answer. What parameter holds depends on the modifier: a signed
// number for mission and the four realm parameters, a card id for the redirects,
// a BoosterType name for addBooster, any non-empty text for removeSelf, and empty
// text for the three commands.
struct Choice {
    Modifiers modifier = Modifiers::mission;
    std::string parameter;

    Choice() = default;
    Choice(Modifiers modifier, std::string parameter) : modifier(modifier), parameter(std::move(parameter)) {}

    bool operator==(const Choice&) const = default;
};

// The number of a score or parameter effect as the tables write it ("2", "-3",
// "+1", " 0 "); none when it is not a whole number.
std::optional<int> EffectValue(std::string_view parameter);

// The effects of one answer, at most one per modifier, in the order they apply.
using ChoiceMap = engine::OrderedMap<Modifiers, Choice>;

struct Card {
    std::string name;  // identifier (table column id)
    CardTypes cardType = CardTypes::trigger;
    std::string description;
    std::string characterName;
    ChoiceMap leftChoices;
    std::string leftChoicesDescription;
    ChoiceMap rightChoices;
    std::string rightChoicesDescription;
    Characters character = Characters::generic;
    // Draw weight in percent; the progress store overwrites it for general-deck cards.
    std::int32_t percentAppearing = 100;
    std::string missionTitle;
    std::string deckId;  // table column pack

    Card() = default;
    Card(Card&&) = default;
    Card& operator=(Card&&) = default;
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;
};

struct Mission {
    std::string name;         // identifier (table column missionName)
    std::string missionName;  // displayed caption
    std::string description;
    std::string missionDeckId;
    std::string bonusDeckId;
    std::int32_t access = 0;  // won missions needed before it can be played
    std::int32_t minRangeRedirect = 0;
    std::int32_t maxRangeRedirect = 0;
    std::string kingdomId;
    std::vector<std::string> characters;  // keys of the icons the mission panel shows
    std::string type;

    Mission() = default;
    Mission(Mission&&) = default;
    Mission& operator=(Mission&&) = default;
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;
};

struct Kingdom {
    std::string id;
    std::string name;
    std::int32_t Access = 0;                 // won missions needed before the kingdom opens
    std::shared_ptr<engine::Sprite> emblem;  // null when the image does not exist
    std::string backgroundPath;              // under "Content/Backgrounds/"

    Kingdom() = default;
    Kingdom(Kingdom&&) = default;
    Kingdom& operator=(Kingdom&&) = default;
    Kingdom(const Kingdom&) = delete;
    Kingdom& operator=(const Kingdom&) = delete;
};

struct Character {
    std::string id;  // also the name of its Characters value
    std::string name;
    std::string description;
    bool isMinion = false;
    Characters characterType = Characters::generic;

    Character() = default;
    Character(Character&&) = default;
    Character& operator=(Character&&) = default;
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;
};

}  // namespace velmora
