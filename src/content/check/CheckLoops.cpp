// Redirect loops a mission can never leave. A redirect puts its card at the
// front of the queue, so the card it names comes next. A set of cards is a trap
// when every answer of every card in it redirects only to cards of the set:
// nothing else can come up again. An answer is a way out when it
//   - belongs to a win or failure card (answering it ends the mission),
//   - has no redirect, or one that names no card the mission holds (the next
//     card then comes from the queue or, once that runs out, the deck),
//   - changes a realm value (repeated, that carries it over a limit, whose
//     card comes first and ends the mission once the stones are spent),
//   - only redirects remotely (the queued cards and the deck's draws come first).
// The traps are found as the largest set without a way out (cards are taken
// out one by one, each taking out the cards that lead to it), and each loop in
// it is reported once, on its first card.

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/check/CheckContext.h"

namespace velmora {
namespace {

using CardRef = const Located<Card>*;
using CardsById = std::unordered_map<std::string_view, std::vector<CardRef>>;

constexpr std::string_view StartDeck = "start";
constexpr std::string_view AdLoseDeck = "advertising_lose";
constexpr std::string_view AdRewardDeck = "advertising_reward";
// The names a report lists; the rest are counted.
constexpr std::size_t NamesShown = 8;

bool IsRedirectTarget(CardTypes type) {
    return type == CardTypes::trigger || type == CardTypes::failure || type == CardTypes::win;
}

bool Ends(CardTypes type) {
    return type == CardTypes::failure || type == CardTypes::win;
}

bool ChangesTheRealm(const ChoiceMap& side) {
    for (Modifiers realm : {Modifiers::money, Modifiers::fear, Modifiers::magic, Modifiers::might}) {
        if (const Choice* choice = side.TryGet(realm); choice && EffectValue(choice->parameter).value_or(0) != 0) {
            return true;
        }
    }
    return false;
}

class LoopSearch {
public:
    LoopSearch(const CheckedContent& content, ProblemSink& sink) : _content(content), _sink(sink) {
        std::set<std::string_view> bonusDecks;
        for (const auto& mission : content.missions) bonusDecks.insert(mission.record.bonusDeckId);
        for (const auto& card : content.cards) {
            const std::string_view deck = card.record.deckId;
            _byDeck[deck].push_back(&card);
            const bool shared =
                deck == AdLoseDeck || deck == AdRewardDeck || deck == StartDeck || bonusDecks.contains(deck);
            if (shared && IsRedirectTarget(card.record.cardType)) _sharedTargets[card.record.name].push_back(&card);
            if (shared) _shared.push_back(&card);
        }
    }

    void Run() {
        // The cards every mission may hold, as a mission without cards of its own sees them.
        Search(nullptr, _shared);
        for (const auto& mission : _content.missions) {
            const std::string& deck = mission.record.name;
            if (_content.unreadableDecks.contains(deck)) continue;
            auto own = _byDeck.find(deck);
            if (own == _byDeck.end()) continue;
            Search(&mission.record, own->second);
        }
    }

private:
    struct Node {
        CardRef card = nullptr;
        std::vector<std::size_t> next;      // where its redirects lead
        std::vector<std::size_t> previous;  // what leads to it
        bool trapped = true;
        // Tarjan's search
        std::size_t index = 0, low = 0;
        bool visited = false, onStack = false;
    };

    // Searches the cards starting from `start` and every card their redirects reach.
    void Search(const Mission* mission, const std::vector<CardRef>& start) {
        CardsById ownTargets;
        if (mission) {
            for (CardRef card : start) {
                if (IsRedirectTarget(card->record.cardType)) ownTargets[card->record.name].push_back(card);
            }
        }
        auto targets = [&](std::string_view id) {
            std::vector<CardRef> out;
            if (auto it = ownTargets.find(id); it != ownTargets.end()) out = it->second;
            if (auto it = _sharedTargets.find(id); it != _sharedTargets.end()) {
                out.insert(out.end(), it->second.begin(), it->second.end());
            }
            return out;
        };

        _nodes.clear();
        _indexOf.clear();
        auto add = [&](CardRef card) {
            auto [it, fresh] = _indexOf.emplace(card, _nodes.size());
            if (fresh) {
                _nodes.emplace_back();
                _nodes.back().card = card;
            }
            return it->second;
        };
        for (CardRef card : start) add(card);
        for (std::size_t i = 0; i < _nodes.size(); ++i) {
            const Card& card = _nodes[i].card->record;
            bool wayOut = Ends(card.cardType);
            for (const ChoiceMap* side : {&card.leftChoices, &card.rightChoices}) {
                const Choice* redirect = side->TryGet(Modifiers::redirect);
                std::vector<CardRef> to = redirect ? targets(redirect->parameter) : std::vector<CardRef>{};
                if (to.empty() || ChangesTheRealm(*side)) wayOut = true;
                for (CardRef target : to) {
                    const std::size_t j = add(target);
                    _nodes[i].next.push_back(j);
                    _nodes[j].previous.push_back(i);
                }
                // A remote redirect's card is found, and searched, too.
                if (const Choice* remote = side->TryGet(Modifiers::remoteRedirect)) {
                    for (CardRef target : targets(remote->parameter)) add(target);
                }
            }
            if (wayOut) _nodes[i].trapped = false;
        }

        std::vector<std::size_t> freed;
        for (std::size_t i = 0; i < _nodes.size(); ++i) {
            if (!_nodes[i].trapped) freed.push_back(i);
        }
        while (!freed.empty()) {
            const std::size_t i = freed.back();
            freed.pop_back();
            for (std::size_t j : _nodes[i].previous) {
                if (!_nodes[j].trapped) continue;
                _nodes[j].trapped = false;
                freed.push_back(j);
            }
        }
        for (std::size_t i = 0; i < _nodes.size(); ++i) {
            if (_nodes[i].trapped && !_nodes[i].visited) StrongComponents(i, mission);
        }
    }

    // Tarjan's strongly connected components over the trapped cards, without recursion.
    void StrongComponents(std::size_t root, const Mission* mission) {
        struct Frame {
            std::size_t node, edge;
        };
        std::vector<Frame> frames{{root, 0}};
        std::vector<std::size_t> stack;
        auto enter = [&](std::size_t i) {
            Node& node = _nodes[i];
            node.visited = node.onStack = true;
            node.index = node.low = _counter++;
            stack.push_back(i);
        };
        enter(root);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            Node& node = _nodes[frame.node];
            if (frame.edge < node.next.size()) {
                const std::size_t j = node.next[frame.edge++];
                if (!_nodes[j].trapped) continue;
                if (!_nodes[j].visited) {
                    enter(j);
                    frames.push_back({j, 0});
                } else if (_nodes[j].onStack) {
                    node.low = std::min(node.low, _nodes[j].index);
                }
                continue;
            }
            const std::size_t done = frame.node;
            frames.pop_back();
            if (!frames.empty()) {
                Node& parent = _nodes[frames.back().node];
                parent.low = std::min(parent.low, _nodes[done].low);
            }
            if (_nodes[done].low != _nodes[done].index) continue;
            std::vector<CardRef> loop;
            std::size_t member = 0;
            do {
                member = stack.back();
                stack.pop_back();
                _nodes[member].onStack = false;
                loop.push_back(_nodes[member].card);
            } while (member != done);
            const auto& next = _nodes[done].next;
            const bool cycle = loop.size() > 1 || std::find(next.begin(), next.end(), done) != next.end();
            if (cycle) Report(std::move(loop), mission);
        }
    }

    void Report(std::vector<CardRef> loop, const Mission* mission) {
        // Catalog order: the cards are one vector.
        std::sort(loop.begin(), loop.end());
        if (!_reported.insert(loop.front()).second) return;
        std::string names;
        for (std::size_t i = 0; i < loop.size() && i < NamesShown; ++i) {
            names += (i ? ", " : "") + Quote(loop[i]->record.name);
        }
        if (loop.size() > NamesShown) names += " and " + std::to_string(loop.size() - NamesShown) + " more";
        const std::string where = mission ? "mission " + Quote(mission->name) : std::string("every mission");
        const std::string what = loop.size() == 1 ? "card " + names + " redirects only to itself"
                                                  : "cards " + names + " redirect only to each other";
        _sink.Error(loop.front()->file->table, loop.front()->line, "id",
                    what + ", with no answer that leads elsewhere or changes the realm: once one is shown, " + where +
                        " never ends");
    }

    const CheckedContent& _content;
    ProblemSink& _sink;
    std::unordered_map<std::string_view, std::vector<CardRef>> _byDeck;
    CardsById _sharedTargets;
    std::vector<CardRef> _shared;
    std::vector<Node> _nodes;
    std::unordered_map<CardRef, std::size_t> _indexOf;
    std::size_t _counter = 0;
    std::set<CardRef> _reported;
};

}  // namespace

void CheckRedirectLoops(const CheckedContent& content, ProblemSink& sink) {
    const bool cardsComplete =
        !content.tableUnreadable[0] && !content.tableUnreadable[1] && !content.tableUnreadable[2];
    if (!cardsComplete) return;  // a missing card may be the way out
    LoopSearch(content, sink).Run();
}

}  // namespace velmora
