// How the content plays, rather than whether it loads: the side a player must
// answer to win or to lose, finales that cost nothing, general cards with one
// answer ahead of the other on every parameter, and minions whose collection
// reward the bonus decks cannot pay. Everything here is a warning: the game
// runs either way.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "content/CollectionRewards.h"
#include "content/check/CheckContext.h"

namespace velmora {
namespace {

// A side holding more than this share of the winning answers decides most
// missions by habit: a player who leans that way wins without reading. Two
// thirds still lets a split of 4 to 2 through, which reads as a choice.
struct Share {
    int numerator;
    int denominator;
};
constexpr Share OneSidedWinShare{2, 3};

// A single answer is on a side by force, not by habit: the side rules start at two.
constexpr int FewestAnswersForASide = 2;

// The realm parameters, in the order the messages name them.
constexpr std::array<Modifiers, 4> RealmParameters{Modifiers::money, Modifiers::fear, Modifiers::magic,
                                                   Modifiers::might};

constexpr std::array<ChoiceSide, 2> Sides{ChoiceSide::left, ChoiceSide::right};

std::string Name(ChoiceSide side) {
    return std::string(ToString(side));
}

ChoiceSide Other(ChoiceSide side) {
    return side == ChoiceSide::left ? ChoiceSide::right : ChoiceSide::left;
}

const ChoiceMap& Effects(const Card& card, ChoiceSide side) {
    return side == ChoiceSide::left ? card.leftChoices : card.rightChoices;
}

// A side's change of each realm parameter; a missing or unreadable value
// (reported with the card) changes nothing.
std::array<int, 4> Changes(const ChoiceMap& side) {
    std::array<int, 4> changes{};
    for (std::size_t i = 0; i < RealmParameters.size(); ++i) {
        if (const Choice* choice = side.TryGet(RealmParameters[i]))
            changes[i] = EffectValue(choice->parameter).value_or(0);
    }
    return changes;
}

// "money +1, fear -2", or "no change".
std::string Describe(const std::array<int, 4>& changes) {
    std::string text;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i] == 0) continue;
        if (!text.empty()) text += ", ";
        text +=
            std::string(ToString(RealmParameters[i])) + " " + (changes[i] > 0 ? "+" : "") + std::to_string(changes[i]);
    }
    return text.empty() ? "no change" : text;
}

bool AtLeast(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] < b[i]) return false;
    }
    return true;
}

// Answers counted per side.
struct SideCount {
    int left = 0;
    int right = 0;

    void Add(ChoiceSide side) { ++(side == ChoiceSide::left ? left : right); }
    int Total() const { return left + right; }
    ChoiceSide Major() const { return left >= right ? ChoiceSide::left : ChoiceSide::right; }
    int Of(ChoiceSide side) const { return side == ChoiceSide::left ? left : right; }
};

class Design {
public:
    Design(const CheckedContent& content, ProblemSink& sink) : _content(content), _sink(sink) {}

    void Run() {
        // With a card table unreadable the answers are unknown; with a mission
        // row refused, so are its deck and the bonus deck it pays.
        if (_content.tableUnreadable[0] || _content.tableUnreadable[1] || _content.tableUnreadable[2]) return;
        const bool missionsComplete = !_content.tableUnreadable[3] && !_content.unreadable.contains("mission");
        if (missionsComplete) CheckFinales();
        CheckGeneralCards();
        if (missionsComplete) CheckMinionRewards();
    }

private:
    // The column of the side's first redirect that lands on a card of that
    // type in the mission's own deck; none when neither does (a redirect
    // elsewhere is reported with the story).
    static std::optional<std::string> LeadsTo(const std::vector<const Located<Card>*>& deck, const Card& card,
                                              ChoiceSide side, CardTypes type) {
        const ChoiceMap& effects = Effects(card, side);
        for (auto [modifier, column] :
             {std::pair{Modifiers::redirect, "Redirect"}, std::pair{Modifiers::remoteRedirect, "RemoteRedirect"}}) {
            const Choice* choice = effects.TryGet(modifier);
            if (!choice) continue;
            for (const auto* target : deck) {
                if (target->record.name == choice->parameter && target->record.cardType == type) {
                    return Name(side) + column;
                }
            }
        }
        return std::nullopt;
    }

    // The winning answers (a side that sends the mission's win card) and the
    // losing ones (a side that sends its failure card) of every mission's own
    // cards; answering a win or failure card ends the mission, so their sides
    // lead nowhere.
    void CheckFinales() {
        SideCount wins;
        SideCount failures;
        std::set<std::string, std::less<>> seen;
        for (const auto& entry : _content.missions) {
            const Mission& mission = entry.record;
            if (!seen.insert(mission.name).second) continue;
            const auto deck = _content.Deck(mission.name);
            for (const auto* card : deck) {
                const CardTypes type = card->record.cardType;
                if (type == CardTypes::win || type == CardTypes::failure) continue;
                for (ChoiceSide side : Sides) {
                    if (auto column = LeadsTo(deck, card->record, side, CardTypes::win)) {
                        wins.Add(side);
                        CheckWinCost(*card, side, *column);
                    }
                    if (LeadsTo(deck, card->record, side, CardTypes::failure)) failures.Add(side);
                }
            }
        }
        CheckWinSides(wins);
        CheckFailureSides(failures);
    }

    void CheckWinCost(const Located<Card>& card, ChoiceSide side, const std::string& column) {
        if (Changes(Effects(card.record, side)) != std::array<int, 4>{}) return;
        _sink.Warning(card.file->table, card.line, column,
                      "card " + Quote(card.record.name) + ": the winning answer (" + Name(side) +
                          ") costs nothing; a win should cost at least one parameter (money, fear, magic or might)");
    }

    void CheckWinSides(const SideCount& wins) {
        const int total = wins.Total();
        if (total < FewestAnswersForASide) return;
        const ChoiceSide major = wins.Major();
        const int most = wins.Of(major);
        const std::string side = Name(major);
        const std::string other = Name(Other(major));
        if (most == total) {
            _sink.Warning(_content.MissionsTable().table, 0, column::missionName,
                          "all " + std::to_string(total) + " winning answers are " + side +
                              " answers; a player who always answers " + side +
                              " wins every mission — put about half on the " + other);
        } else if (most * OneSidedWinShare.denominator > total * OneSidedWinShare.numerator) {
            _sink.Warning(_content.MissionsTable().table, 0, column::missionName,
                          std::to_string(most) + " of " + std::to_string(total) + " winning answers are " + side +
                              " answers, more than two thirds; a player who leans " + side +
                              " wins most missions — put about half on the " + other);
        }
    }

    void CheckFailureSides(const SideCount& failures) {
        const int total = failures.Total();
        if (total < FewestAnswersForASide) return;
        const ChoiceSide major = failures.Major();
        if (failures.Of(major) != total) return;
        const std::string side = Name(major);
        const std::string other = Name(Other(major));
        _sink.Warning(_content.MissionsTable().table, 0, column::missionName,
                      "all " + std::to_string(total) + " answers that lead to a failure card are " + side +
                          " answers; a player who always answers " + other + " never meets one — put some on the " +
                          other);
    }

    // A general card is a trade: each answer should gain something the other
    // does not. One that gains at least as much of every parameter leaves the
    // other answer no reason, unless that one grants a booster.
    void CheckGeneralCards() {
        for (const auto& card : _content.cards) {
            if (card.record.cardType != CardTypes::general) continue;
            const auto left = Changes(card.record.leftChoices);
            const auto right = Changes(card.record.rightChoices);
            const bool leftAhead = AtLeast(left, right);
            const bool rightAhead = AtLeast(right, left);
            if (!leftAhead && !rightAhead) continue;
            auto booster = [&](ChoiceSide side) { return Effects(card.record, side).contains(Modifiers::addBooster); };
            const std::string place = "general card " + Quote(card.record.name) + ": ";
            if (leftAhead && rightAhead) {
                if (booster(ChoiceSide::left) || booster(ChoiceSide::right)) continue;
                _sink.Warning(card.file->table, card.line, column::leftMoney,
                              place + "both answers change the parameters alike (" + Describe(left) +
                                  "); each answer should gain something the other does not");
                continue;
            }
            const ChoiceSide strong = leftAhead ? ChoiceSide::left : ChoiceSide::right;
            const ChoiceSide weak = Other(strong);
            if (booster(weak)) continue;
            _sink.Warning(card.file->table, card.line, Name(weak) + "Money",
                          place + "the " + Name(strong) + " answer (" + Describe(leftAhead ? left : right) +
                              ") gives at least as much of money, fear, magic and might as the " + Name(weak) +
                              " answer (" + Describe(leftAhead ? right : left) + "); give the " + Name(weak) +
                              " answer a gain of its own or a booster");
        }
    }

    // A minion's reward point comes with each of its general cards in the bonus
    // deck of a mission won for the first time, the first card pack aside; a
    // minion short of one reward's worth across every mission can never claim it.
    void CheckMinionRewards() {
        std::map<Characters, int> counted;
        std::set<std::string, std::less<>> seen;
        for (const auto& mission : _content.missions) {
            if (!seen.insert(mission.record.name).second) continue;
            const std::string& deck = mission.record.bonusDeckId;
            if (deck == FirstCardPack) continue;
            for (const auto* card : _content.Deck(deck)) {
                if (card->record.cardType == CardTypes::general) ++counted[card->record.character];
            }
        }
        for (const auto& entry : _content.characters) {
            if (!entry.record.isMinion) continue;
            const int cards = counted[entry.record.characterType];
            if (cards >= CardsCountForReward) continue;
            _sink.Warning(entry.file->table, entry.line, column::minion,
                          "minion " + Quote(entry.record.id) + " has " + std::to_string(cards) + " general card" +
                              (cards == 1 ? "" : "s") + " in the bonus decks that count (every mission's but " +
                              Quote(FirstCardPack) + "); its collection reward needs " +
                              std::to_string(CardsCountForReward));
        }
    }

    const CheckedContent& _content;
    ProblemSink& _sink;
};

}  // namespace

void CheckDesign(const CheckedContent& content, ProblemSink& sink) {
    Design(content, sink).Run();
}

}  // namespace velmora
