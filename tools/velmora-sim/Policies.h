#pragma once
// How a simulated player answers a card. random: a fair coin. careful: sees
// the effects of both sides — the realm parameter changes (as the flasks and
// the oracle show them) and a redirect that sends a failure card (as the
// card's warning text tells a player who reads it) — and takes the side that
// keeps every parameter within bounds and sends no failure card, or when both
// fail the one that fails less (a failure card first, then fewer parameters
// out, then by less); the coin when the sides are alike. greedy-score: the side that
// advances the mission score most, the coin on a tie. left and right: always
// that answer (the left answer is the card thrown to the right), the player
// who answers by habit. replay: a recorded list of throws.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Random.h"

namespace velmora {

class MissionRules;
struct Card;

// The catalog's card of an id; null for none.
using CardLookup = std::function<const Card*(std::string_view id)>;

// A card's answer.
enum class Side { left, right };

class Policy {
public:
    virtual ~Policy() = default;
    // The side to swipe the current card to; none when the policy has no more
    // answers (a replay that ran out).
    virtual std::optional<Side> Choose(const MissionRules& rules, engine::RandomGenerator& coin) = 0;
};

enum class PolicyKind { random, careful, greedyScore, left, right, replay };

// "random", "careful", "greedy-score", "left", "right", "replay"; none for any other name.
std::optional<PolicyKind> ParsePolicyKind(std::string_view name);
std::string_view PolicyName(PolicyKind kind);

// A recording: the directions the cards were thrown, as the game's script
// writes them (left or right, or l and r), one or more a line; a card thrown
// to the left takes its right answer and one thrown to the right its left
// answer, as in the game. A line "swipe left" of a game script counts as its
// direction; every other line of a script, blank lines and text from '#' on
// are skipped. std::invalid_argument names the line of any other word.
std::vector<Side> ParseReplay(std::string_view text);

// A policy for one run; the replay's sides are shared, the position is the run's.
// careful looks redirects up with findCard (without it, it sees no redirect).
std::unique_ptr<Policy> MakePolicy(PolicyKind kind, const std::vector<Side>* replay = nullptr,
                                   CardLookup findCard = {});

}  // namespace velmora
