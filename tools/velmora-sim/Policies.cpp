/*
 * Turns a policy name or a recording into the object that answers cards for a simulated player.
 * MakePolicy picks one of the Policy classes, and the caller then asks its Choose for a side,
 * passing the current rules and the random generator. The careful and greedy policies weigh both
 * sides of the current card with ExcessOf or Score and draw from the generator only when these
 * can't decide. ParseReplay produces the sides that ReplayPolicy hands out in order.
 */
#include "Policies.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "content/Records.h"
#include "mission/MissionRules.h"

namespace velmora {
namespace {

Side Coin(engine::RandomGenerator& coin) {
    return coin.Range(0, 2) == 0 ? Side::left : Side::right;
}

// How badly a side fails: whether it sends a failure card (at once or later),
// the number of parameters it takes out of bounds, then the distance by which.
struct Excess {
    // The order of the fields is the order of importance, since the defaulted comparison goes
    // through them from top to bottom. Two parameters out by 1 each (outside 2, distance 2) is
    // worse than one out by 10 (outside 1, distance 10), and a failure card outweighs both.
    bool sendsFailure = false;
    int outside = 0;
    long long distance = 0;
    auto operator<=>(const Excess&) const = default;
};

// Adds the side's effects to the current parameters without changing the rules. Parameters the
// side does not touch are counted too, so one that is already out of bounds weighs on both sides
// alike unless a choice moves it.
Excess ExcessOf(const MissionRules& rules, const ChoiceMap& choices, const CardLookup& findCard) {
    Excess excess;
    for (const auto& [parameter, value] : rules.Parameters) {
        // The sum is kept in long long so that a large effect can't overflow an int. A value
        // exactly on a bound is still inside; 3 below the lower bound on one parameter and 2 above
        // the upper on another give outside 2 and distance 5.
        long long next = value;
        if (const Choice* choice = choices.TryGet(parameter)) next += EffectValue(choice->parameter).value_or(0);
        if (next < MissionRules::LowerBound) {
            ++excess.outside;
            excess.distance += MissionRules::LowerBound - next;
        } else if (next > MissionRules::UpperBound) {
            ++excess.outside;
            excess.distance += next - MissionRules::UpperBound;
        }
    }
    // Calling an empty std::function would throw, hence the test. A redirect to an id without a
    // card is ignored.
    if (findCard) {
        for (Modifiers redirect : {Modifiers::redirect, Modifiers::remoteRedirect}) {
            const Choice* choice = choices.TryGet(redirect);
            const Card* next = choice ? findCard(choice->parameter) : nullptr;
            if (next && next->cardType == CardTypes::failure) excess.sendsFailure = true;
        }
    }
    return excess;
}

// A side with no mission effect, or one whose value can't be read, scores 0 and so beats a side
// that scores -2.
int Score(const ChoiceMap& choices) {
    const Choice* choice = choices.TryGet(Modifiers::mission);
    return choice ? EffectValue(choice->parameter).value_or(0) : 0;
}

class RandomPolicy : public Policy {
public:
    std::optional<Side> Choose(const MissionRules&, engine::RandomGenerator& coin) override { return Coin(coin); }
};

class CarefulPolicy : public Policy {
public:
    explicit CarefulPolicy(CardLookup findCard) : _findCard(std::move(findCard)) {}
    std::optional<Side> Choose(const MissionRules& rules, engine::RandomGenerator& coin) override {
        const Card* card = rules.CurrentCard();
        // With no card to judge it still answers, because an empty result would mean that the
        // policy has run out of answers.
        if (!card) return Coin(coin);
        Excess left = ExcessOf(rules, card->leftChoices, _findCard);
        Excess right = ExcessOf(rules, card->rightChoices, _findCard);
        // This also covers the case where neither side does any harm and both results are all
        // zero.
        if (left == right) return Coin(coin);
        return left < right ? Side::left : Side::right;
    }

private:
    CardLookup _findCard;
};

class GreedyScorePolicy : public Policy {
public:
    std::optional<Side> Choose(const MissionRules& rules, engine::RandomGenerator& coin) override {
        const Card* card = rules.CurrentCard();
        if (!card) return Coin(coin);
        int left = Score(card->leftChoices), right = Score(card->rightChoices);
        if (left == right) return Coin(coin);
        return left > right ? Side::left : Side::right;
    }
};

class OneSidePolicy : public Policy {
public:
    explicit OneSidePolicy(Side side) : _side(side) {}
    std::optional<Side> Choose(const MissionRules&, engine::RandomGenerator&) override { return _side; }

private:
    Side _side;
};

class ReplayPolicy : public Policy {
public:
    // Keeps a reference to the recording, so the vector must outlive the policy; only the position
    // belongs to this object.
    explicit ReplayPolicy(const std::vector<Side>& sides) : _sides(sides) {}
    std::optional<Side> Choose(const MissionRules&, engine::RandomGenerator&) override {
        // Each call uses up one recorded side whatever the card is, so it must be called once per
        // answered card.
        if (_next >= _sides.size()) return std::nullopt;
        return _sides[_next++];
    }

private:
    const std::vector<Side>& _sides;
    std::size_t _next = 0;
};

// The answer a throw in that direction takes.
std::optional<Side> ParseThrow(std::string_view word) {
    if (word == "left" || word == "l" || word == "L") return Side::right;
    if (word == "right" || word == "r" || word == "R") return Side::left;
    return std::nullopt;
}

// Splits at spaces, tabs, commas and carriage returns, the last so that Windows line ends don't
// stick to a word. Runs of separators give no empty words: "l,, r" yields l and r. The words are
// views into the line.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == ',')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != ',') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Read in both directions, by ParsePolicyKind and PolicyName. A new kind needs an entry and a
// larger size here, and a case in MakePolicy.
constexpr std::array<std::pair<PolicyKind, std::string_view>, 6> kNames{{
    {PolicyKind::random, "random"},
    {PolicyKind::careful, "careful"},
    {PolicyKind::greedyScore, "greedy-score"},
    {PolicyKind::left, "left"},
    {PolicyKind::right, "right"},
    {PolicyKind::replay, "replay"},
}};

}  // namespace

std::optional<PolicyKind> ParsePolicyKind(std::string_view name) {
    for (auto [kind, text] : kNames) {
        if (text == name) return kind;
    }
    return std::nullopt;
}

std::string_view PolicyName(PolicyKind kind) {
    for (auto [known, text] : kNames) {
        if (known == kind) return text;
    }
    return "?";
}

// For example, "swipe left", "wait 2" and "r, l # end" on three lines give right, left, right: the
// second line is skipped and each throw is turned into the opposite answer.
std::vector<Side> ParseReplay(std::string_view text) {
    std::vector<Side> sides;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before any line is skipped, so that the number in an error matches the file.
        ++lineNumber;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        // Only the first word decides whether a line is skipped. After it, or after "swipe", any
        // word that is no direction is an error, so "left up" throws.
        if (!ParseThrow(words[0])) {
            if (words[0] != "swipe") continue;  // another command of a game script
            words.erase(words.begin());
        }
        for (std::string_view word : words) {
            auto side = ParseThrow(word);
            if (!side) {
                throw std::invalid_argument("line " + std::to_string(lineNumber) + ": '" + std::string(word) +
                                            "' is not left or right");
            }
            sides.push_back(*side);
        }
    }
    return sides;
}

// The recording is used by the replay kind alone, which refuses a null one, and findCard by the
// careful kind alone.
std::unique_ptr<Policy> MakePolicy(PolicyKind kind, const std::vector<Side>* replay, CardLookup findCard) {
    switch (kind) {
        case PolicyKind::random:
            return std::make_unique<RandomPolicy>();
        case PolicyKind::careful:
            return std::make_unique<CarefulPolicy>(std::move(findCard));
        case PolicyKind::greedyScore:
            return std::make_unique<GreedyScorePolicy>();
        case PolicyKind::left:
            return std::make_unique<OneSidePolicy>(Side::left);
        case PolicyKind::right:
            return std::make_unique<OneSidePolicy>(Side::right);
        case PolicyKind::replay:
            if (!replay) throw std::invalid_argument("the replay policy needs a recording");
            return std::make_unique<ReplayPolicy>(*replay);
    }
    // Reached only by a value that is none of the enumerators.
    throw std::invalid_argument("unknown policy");
}

}  // namespace velmora
