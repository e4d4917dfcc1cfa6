/*
 * Checks that the content enums convert to and from their names, and that a card's choice maps
 * keep their order and stay independent of each other. One template walks the name table of
 * whichever enum it is given, and the tests run it over eight enums before pinning single
 * spellings. The card tests work on plain values and need no setup.
 */
#include "content/Records.h"

#include <gtest/gtest.h>

#include "content/Enums.h"

namespace velmora {
namespace {

template <NamedEnum T>
void ExpectRoundTrip() {
    int expected = 0;
    for (const auto& entry : EnumValues<T>()) {
        SCOPED_TRACE(std::string(EnumName<T>()) + "::" + std::string(entry.name));
        // The running counter wants values that start at 0 and rise by one in table order, so a
        // gap or a reordered entry fails here.
        EXPECT_EQ(static_cast<int>(entry.value), expected++);
        EXPECT_EQ(ToString(entry.value), entry.name);
        EXPECT_EQ(ParseEnum<T>(entry.name), entry.value);
    }
}

TEST(Enums, EveryNameConvertsBothWays) {
    ExpectRoundTrip<CardTypes>();
    ExpectRoundTrip<Characters>();
    ExpectRoundTrip<ChoiceSide>();
    ExpectRoundTrip<Modifiers>();
    ExpectRoundTrip<BoosterType>();
    ExpectRoundTrip<BuildingType>();
    ExpectRoundTrip<ChoiceChanges>();
    ExpectRoundTrip<SceneType>();
    // The walk also passes for a table that has lost its last entries, so two sizes are pinned
    // separately.
    EXPECT_EQ(EnumValues<Characters>().size(), 32u);
    EXPECT_EQ(EnumValues<Modifiers>().size(), 12u);
}

TEST(Enums, NamesAreCaseSensitive) {
    EXPECT_EQ(ParseEnum<BuildingType>("Treas"), BuildingType::Treas);
    EXPECT_EQ(static_cast<int>(BuildingType::Treas), 2);
    EXPECT_EQ(ToString(BuildingType::Treas), "Treas");
    EXPECT_EQ(ParseEnum<BuildingType>("treas"), std::nullopt);
    EXPECT_EQ(ParseEnum<CardTypes>("General"), std::nullopt);
    EXPECT_EQ(ParseEnum<Characters>(" goblin"), std::nullopt);
    EXPECT_EQ(ParseEnum<Characters>("5"), std::nullopt);
    // A value outside the table prints as its number, but digits such as "5" don't parse back.
    EXPECT_EQ(ToString(static_cast<Characters>(77)), "77");
}

TEST(Records, NewCardDefaults) {
    Card card;
    EXPECT_EQ(card.percentAppearing, 100);
    EXPECT_TRUE(card.leftChoices.empty());
    EXPECT_TRUE(card.rightChoices.empty());
    card.leftChoices.Set(Modifiers::money, Choice(Modifiers::money, "1"));
    EXPECT_TRUE(card.rightChoices.empty());
}

TEST(Records, ReplacedChoiceKeepsItsPlace) {
    ChoiceMap choices;
    choices.Set(Modifiers::money, Choice(Modifiers::money, "1"));
    choices.Set(Modifiers::fear, Choice(Modifiers::fear, "2"));
    // Setting money again overwrites the value in its first slot: the size stays 2, with money at
    // -3 before fear.
    choices.Set(Modifiers::money, Choice(Modifiers::money, "-3"));
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices.begin()->second, Choice(Modifiers::money, "-3"));
    EXPECT_EQ(std::next(choices.begin())->first, Modifiers::fear);
}

}  // namespace
}  // namespace velmora
