#pragma once
// The content enumerations. Their value names are identifiers in their own right:
// the content tables, the progress file, sprite paths and event payloads all spell
// them, so they stay letter for letter and convert to and from text exactly.
//
// Each enumeration is declared once, as a list of (name, value) pairs; the list
// generates both the enum class and its name table, so they cannot drift apart.
// Conversions, for every enumeration alike:
//   ToString(value)        the value's name (the number as text for an unnamed value)
//   ParseEnum<T>(text)     the value named exactly so (case-sensitive), or none
//   EnumName<T>()          the enumeration's own name ("CardTypes")
//   EnumValues<T>()        the (value, name) table in declaration order

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmora {

template <class T>
struct EnumEntry {
    T value;
    std::string_view name;
};

// Specialised for every enumeration by VELMORA_ENUM below.
template <class T>
struct EnumTraits;

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
    EnumTraits<T>::typeName;
    EnumTraits<T>::entries;
};

#define VELMORA_ENUM_VALUE_(name, number) name = number,
#define VELMORA_ENUM_ENTRY_(name, number) EnumEntry<Type>{Type::name, #name},
#define VELMORA_ENUM(TypeName, LIST)                                    \
    enum class TypeName : std::int32_t { LIST(VELMORA_ENUM_VALUE_) };   \
    template <>                                                         \
    struct EnumTraits<TypeName> {                                       \
        using Type = TypeName;                                          \
        static constexpr std::string_view typeName = #TypeName;         \
        static constexpr std::array entries{LIST(VELMORA_ENUM_ENTRY_)}; \
    };

// clang-format cannot settle on a layout for the list macros.
// clang-format off

// How a mission uses a card.
#define VELMORA_CARD_TYPES(X) X(trigger, 0) X(general, 1) X(mission, 2) X(failure, 3) X(win, 4)
VELMORA_ENUM(CardTypes, VELMORA_CARD_TYPES)

// Speaker and portrait identities.
#define VELMORA_CHARACTERS(X)                                                                        \
    X(generic, 0) X(ending, 1) X(general, 2) X(dark_magician, 3) X(necromancer, 4) X(goblin, 5)      \
    X(alchemist, 6) X(contractor, 7) X(castle, 8) X(witch, 9) X(cat, 10) X(demon, 11) X(dragon, 12)  \
    X(princess, 13) X(zombie, 14) X(banshee, 15) X(nobles, 16) X(paladin, 17) X(pstone, 18)          \
    X(fear_low, 19) X(fear_high, 20) X(magic_low, 21) X(magic_high, 22) X(money_low, 23)             \
    X(money_high, 24) X(strength_low, 25) X(strength_high, 26) X(king_1, 27) X(king_2, 28)           \
    X(king_3, 29) X(death_random, 30) X(devs, 31)
VELMORA_ENUM(Characters, VELMORA_CHARACTERS)

// The side a card is swiped to.
#define VELMORA_CHOICE_SIDES(X) X(left, 0) X(right, 1)
VELMORA_ENUM(ChoiceSide, VELMORA_CHOICE_SIDES)

// Kinds of effect; money to might double as the keys of the realm parameters.
#define VELMORA_MODIFIERS(X)                                                                  \
    X(mission, 0) X(money, 1) X(fear, 2) X(magic, 3) X(might, 4) X(redirect, 5)               \
    X(remoteRedirect, 6) X(removeSelf, 7) X(addBooster, 8) X(finishLoosing, 9)                \
    X(showLoosingAd, 10) X(showRewardAd, 11)
VELMORA_ENUM(Modifiers, VELMORA_MODIFIERS)

// Boosters the player owns and spends; RandomBasicStone exists only as a grant.
#define VELMORA_BOOSTER_TYPES(X)                                                           \
    X(Oracle, 0) X(PhilosophicalStone, 1) X(MagicStone, 2) X(MightStone, 3) X(FearStone, 4) \
    X(MoneyStone, 5) X(RandomBasicStone, 6)
VELMORA_ENUM(BoosterType, VELMORA_BOOSTER_TYPES)

// The castle's buildings.
#define VELMORA_BUILDING_TYPES(X) \
    X(Barracks, 0) X(MagicTower, 1) X(Treas, 2) X(Crypt, 3) X(Which_house, 4) X(Tavern, 5)
VELMORA_ENUM(BuildingType, VELMORA_BUILDING_TYPES)

// Size class of a parameter change announced while a card is dragged.
#define VELMORA_CHOICE_CHANGES(X) X(bitMore, 0) X(More, 1) X(bitLess, 2) X(Less, 3)
VELMORA_ENUM(ChoiceChanges, VELMORA_CHOICE_CHANGES)

// The app's scenes.
#define VELMORA_SCENE_TYPES(X) X(preloader, 0) X(castle, 1) X(mission, 2)
VELMORA_ENUM(SceneType, VELMORA_SCENE_TYPES)

// clang-format on

template <NamedEnum T>
constexpr std::string_view EnumName() {
    return EnumTraits<T>::typeName;
}

template <NamedEnum T>
constexpr std::span<const EnumEntry<T>> EnumValues() {
    return EnumTraits<T>::entries;
}

// The value's name, or none for a number that names no value.
template <NamedEnum T>
constexpr std::optional<std::string_view> EnumValueName(T value) {
    const auto& entries = EnumTraits<T>::entries;
    auto index = static_cast<std::int64_t>(value);
    // Values are declared in order from 0, so the table is indexed directly;
    // the check keeps that true should a list ever skip a number.
    if (index >= 0 && index < static_cast<std::int64_t>(entries.size()) &&
        entries[static_cast<std::size_t>(index)].value == value) {
        return entries[static_cast<std::size_t>(index)].name;
    }
    for (const auto& entry : entries) {
        if (entry.value == value) return entry.name;
    }
    return std::nullopt;
}

template <NamedEnum T>
std::string ToString(T value) {
    if (auto name = EnumValueName(value)) return std::string(*name);
    return std::to_string(static_cast<std::int64_t>(value));
}

// Exact, case-sensitive name lookup: "Treas" is BuildingType::Treas, "treas" is none.
template <NamedEnum T>
constexpr std::optional<T> ParseEnum(std::string_view name) {
    for (const auto& entry : EnumTraits<T>::entries) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// The value with that number, or none when no value has it.
template <NamedEnum T>
constexpr std::optional<T> EnumFromNumber(std::int64_t number) {
    for (const auto& entry : EnumTraits<T>::entries) {
        if (static_cast<std::int64_t>(entry.value) == number) return entry.value;
    }
    return std::nullopt;
}

}  // namespace velmora
