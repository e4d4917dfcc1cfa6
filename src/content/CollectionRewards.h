#pragma once
// What earns a minion its collection reward. The rules count the cards and the
// content check asks whether the content holds enough of them, so both read
// the same values from here.

#include <cstdint>
#include <string_view>

namespace velmora {

// Cards of this pack count towards no character's reward.
inline constexpr std::string_view FirstCardPack = "k1m0b";
// General cards of a minion, gained from bonus decks, that make one reward.
inline constexpr std::int32_t CardsCountForReward = 10;

}  // namespace velmora
