// What the mission rules need of the story: the limit and save cards, the decks
// every mission draws from, redirects that land on a card the mission holds,
// a win that the mission's own cards can reach, and general cards that cannot
// all run out.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "content/check/CheckContext.h"

namespace velmora {
namespace {

// These ids are compared with a card's deckId. The start deck is what a new player draws from,
// while the two advertisement decks count as available to every mission from the first one.
constexpr std::string_view StartDeck = "start";
constexpr std::string_view AdLoseDeck = "advertising_lose";
constexpr std::string_view AdRewardDeck = "advertising_reward";
constexpr std::string_view CardTables = "Content/Tables";

// The id goes to FindCard and the role goes word for word into the messages, both inside brackets
// and at the start of a sentence, so a role must read well in either place.
struct RequiredCard {
    std::string_view id;
    std::string_view role;
    bool limit;  // a limit card must end the mission
};

// The size is written out. An extra row does not compile until the number is raised, and a raised
// number without a row leaves an entry with an empty id that would be looked up too.
// CheckUnusedDecks also reads this list, so an id entered here is exempt from its warning.
constexpr std::array<RequiredCard, 13> RequiredCards{{
    {"t1", "the money lower-limit card", true},
    {"t2", "the money upper-limit card", true},
    {"t3", "the might lower-limit card", true},
    {"t4", "the might upper-limit card", true},
    {"t5", "the fear lower-limit card", true},
    {"t6", "the fear upper-limit card", true},
    {"t7", "the magic lower-limit card", true},
    {"t8", "the magic upper-limit card", true},
    {"t9", "the money stone's save card", false},
    {"t10", "the might stone's save card", false},
    {"t11", "the fear stone's save card", false},
    {"t12", "the magic stone's save card", false},
    {"t13", "the philosopher's stone save card", false},
}};

// The score that fills a mission's score bar.
constexpr long long ScoreBarFull = 1000;

// The warning in CheckMissions spells these four out by hand, so a new type has to be added in
// both places.
const std::set<std::string_view> MissionTypes{"politics", "battle", "money", "reality"};

// Speakers the collection never shows: they stand for rules, not people.
const std::set<Characters> TechnicalCharacters{
    Characters::ending,       Characters::pstone,       Characters::fear_low,  Characters::fear_high,
    Characters::magic_low,    Characters::magic_high,   Characters::money_low, Characters::money_high,
    Characters::strength_low, Characters::strength_high};
// Speakers of the advertisement cards: they may have a collection row, or speak without one.
const std::set<Characters> OptionalCharacters{Characters::death_random, Characters::devs};

// These are the types a redirect may land on: Targets drops the others and ReportTarget names them
// as an error. General and mission cards come up by being drawn or by opening the mission.
bool IsKeptAside(CardTypes type) {
    return type == CardTypes::trigger || type == CardTypes::failure || type == CardTypes::win;
}

// A narrower group than IsKeptAside: a trigger card is kept aside too, but the mission goes on
// after it, so the path search follows its redirects.
bool Ends(CardTypes type) {
    return type == CardTypes::failure || type == CardTypes::win;
}

// A side of the card takes it out of the player's general deck for good.
bool CanRemoveItself(const Card& card) {
    // One side is enough, since a player may pick that side on every such card. Only the presence
    // of the effect counts; its parameter is not read.
    return card.leftChoices.TryGet(Modifiers::removeSelf) || card.rightChoices.TryGet(Modifiers::removeSelf);
}

// The card pointer refers into the checked content and owns nothing. The column is kept beside the
// target so that a message can point at the exact cell.
struct Redirect {
    const Located<Card>* card;
    std::string column;
    std::string target;
};

// Gives up to four entries, left side before right and the plain redirect before the remote one.
// The column name is built from the side's prefix: "left" and "RemoteRedirect" give
// "leftRemoteRedirect".
std::vector<Redirect> RedirectsOf(const Located<Card>& card) {
    std::vector<Redirect> out;
    auto add = [&](const ChoiceMap& side, std::string_view prefix) {
        if (const Choice* c = side.TryGet(Modifiers::redirect))
            out.push_back({&card, std::string(prefix) + "Redirect", c->parameter});
        if (const Choice* c = side.TryGet(Modifiers::remoteRedirect)) {
            out.push_back({&card, std::string(prefix) + "RemoteRedirect", c->parameter});
        }
    };
    add(card.record.leftChoices, "left");
    add(card.record.rightChoices, "right");
    return out;
}

// The constructor gathers the deck names and the shared cards, and the checks that Run calls then
// read them. Cards are told apart by their address in the content, not by name, so two rows with
// the same id stay two cards.
class Story {
public:
    // The content must outlive this object and its card list must not change meanwhile, because
    // pointers to its elements are kept.
    Story(const CheckedContent& content, ProblemSink& sink)
        : _content(content),
          _sink(sink),
          _cardsComplete(!content.tableUnreadable[0] && !content.tableUnreadable[1] && !content.tableUnreadable[2]) {
        // This loop has to finish before the cards are sorted below: whether a card is shared
        // depends on the bonus decks of all missions, not just of those read so far.
        for (const auto& mission : content.missions) {
            _bonusDecks.insert(mission.record.bonusDeckId);
            _missionDecks.insert(mission.record.name);
        }
        // Cards that any mission may hold: the two advertisement decks and every
        // card a player's general deck can hold (the start deck and, once their
        // missions are won, the bonus decks).
        for (const auto& card : content.cards) {
            const auto& deck = card.record.deckId;
            if (deck == AdLoseDeck || deck == AdRewardDeck || deck == StartDeck || _bonusDecks.contains(deck)) {
                _shared.push_back(&card);
            }
        }
    }

    // No check stops the ones after it; what they find differs only in the messages sent to the
    // sink.
    void Run() {
        CheckRequiredCards();
        CheckRequiredDecks();
        CheckSharedDecks();
        // Broken redirects first: they are what a mission without a way to win comes from.
        CheckRedirects();
        CheckMissions();
        CheckUnusedDecks();
        CheckCharacters();
    }

private:
    // The cards a redirect in this mission can land on (its trigger deck).
    std::vector<const Located<Card>*> Targets(const Mission* mission, std::string_view id) const {
        // More than one card can come back when an id occurs in several rows or decks. Without a
        // mission only the shared cards are searched, which is how a card outside the mission
        // decks is judged: its target must be there whichever mission is being played.
        std::vector<const Located<Card>*> out;
        auto consider = [&](const Located<Card>* card) {
            if (card->record.name == id && IsKeptAside(card->record.cardType)) out.push_back(card);
        };
        if (mission) {
            for (const auto& card : _content.cards) {
                if (card.record.deckId == mission->name) consider(&card);
            }
        }
        for (const auto* card : _shared) consider(card);
        return out;
    }

    // For a limit card only the failure type will do, so a win card is refused as well. For a save
    // card it is the reverse: win and failure are refused, and the other types pass here.
    void CheckRequiredCards() {
        for (const auto& required : RequiredCards) {
            const auto* card = _content.FindCard(required.id);
            if (!card) {
                // A card known to be unreadable is not missing, so it gets no second message here.
                if (_content.IsUnreadable("card", required.id)) continue;
                _sink.Error(CardTables, 0, "id",
                            "missing card " + Quote(required.id) + " (" + std::string(required.role) + ")");
                continue;
            }
            const CardTypes type = card->record.cardType;
            if (required.limit && type != CardTypes::failure) {
                _sink.Error(card->file->table, card->line, "cardType",
                            std::string(required.role) + " " + Quote(required.id) +
                                " must be a failure card: answering it has to lose the mission");
            } else if (!required.limit && Ends(type)) {
                _sink.Error(card->file->table, card->line, "cardType",
                            std::string(required.role) + " " + Quote(required.id) + " must not be a " + ToString(type) +
                                " card: a saved mission goes on");
            }
        }
    }

    // An unreadable card table could make a full deck look empty, so nothing is concluded without
    // all three.
    void CheckRequiredDecks() {
        if (!_cardsComplete) return;
        for (std::string_view deck : {StartDeck, AdLoseDeck, AdRewardDeck}) {
            if (_content.Deck(deck).empty()) _sink.Error(CardTables, 0, "pack", "missing deck " + Quote(deck));
        }
        // The test for an empty deck is needed because none_of is true for an empty range: a
        // missing start deck, already reported by the loop above, would otherwise be reported
        // twice.
        auto start = _content.Deck(StartDeck);
        if (!start.empty() && std::none_of(start.begin(), start.end(), [](const Located<Card>* c) {
                return c->record.cardType == CardTypes::general;
            })) {
            _sink.Error(CardTables, 0, "pack",
                        "deck 'start' has no general card: a new player's missions have nothing to draw");
        }
    }

    // Every mission sorts these decks by card type, so a wrong type leaks into
    // all of them.
    void CheckSharedDecks() {
        // The two kinds of deck have different rules. An advertisement deck takes trigger cards
        // only, while a start or bonus deck refuses just mission cards. The end of the first
        // message follows from the type: a general card would be drawn at random, a mission card
        // would open the mission, a win or failure card would end it.
        for (const auto* card : _shared) {
            const auto& deck = card->record.deckId;
            const CardTypes type = card->record.cardType;
            const bool advertising = deck == AdLoseDeck || deck == AdRewardDeck;
            if (advertising && type != CardTypes::trigger) {
                _sink.Error(card->file->table, card->line, "cardType",
                            "advertisement card " + Quote(card->record.name) + " is a " + ToString(type) +
                                " card; it must be a trigger card, or every mission " +
                                (type == CardTypes::general   ? "draws it at random"
                                 : type == CardTypes::mission ? "opens with it"
                                                              : "ends when it is answered"));
            } else if (!advertising && type == CardTypes::mission) {
                _sink.Error(card->file->table, card->line, "cardType",
                            "card " + Quote(card->record.name) + " of deck " + Quote(deck) +
                                " is a mission card: once in the general deck it opens every mission");
            }
        }
    }

    void CheckMissions() {
        std::set<std::string, std::less<>> kingdoms;
        std::set<std::string, std::less<>> openKingdoms;  // open to a new player
        for (const auto& kingdom : _content.kingdoms) {
            kingdoms.insert(kingdom.record.id);
            // Zero or less counts as open, so a negative Access does too.
            if (kingdom.record.Access <= 0) openKingdoms.insert(kingdom.record.id);
        }
        if (!_content.kingdoms.empty() && openKingdoms.empty()) {
            _sink.Error(_content.KingdomsTable().table, 0, "Access", "no kingdom is open to a new player (Access 0)");
        }
        // A new player needs an open mission inside an open kingdom: a mission with access 0 in a
        // kingdom with Access 1 does not count. When no kingdom is open this is skipped, since
        // that alone shuts out the missions and has its own error above.
        if (!_content.missions.empty() && !openKingdoms.empty() &&
            std::none_of(_content.missions.begin(), _content.missions.end(), [&](const Located<Mission>& m) {
                // A mission of an unknown kingdom is reported on its own.
                return m.record.access <= 0 &&
                       (openKingdoms.contains(m.record.kingdomId) || !kingdoms.contains(m.record.kingdomId));
            })) {
            _sink.Error(_content.MissionsTable().table, 0, "Access",
                        "no mission is open to a new player (Access 0 in a kingdom with Access 0)");
        }
        for (const auto& entry : _content.missions) {
            const Mission& mission = entry.record;
            const std::string& table = entry.file->table;
            if (!kingdoms.contains(mission.kingdomId) && !_content.IsUnreadable("kingdom", mission.kingdomId)) {
                _sink.Error(table, entry.line, "kingdom", "kingdom " + Quote(mission.kingdomId) + " does not exist");
            }
            // The checks here go by the mission's name when they look for its deck, so a different
            // missionDeckId changes nothing and earns only a warning.
            if (mission.missionDeckId != mission.name) {
                _sink.Warning(table, entry.line, "missionDeckID",
                              "the mission plays the deck named after it (" + Quote(mission.name) + "), not " +
                                  Quote(mission.missionDeckId));
            }
            // Equal ends are allowed: 0 to 0 and 3 to 3 pass, 4 to 2 does not. A negative maximum
            // needs no test of its own, because a minimum of 0 or more is then above it.
            if (mission.minRangeRedirect < 0 || mission.minRangeRedirect > mission.maxRangeRedirect) {
                _sink.Error(table, entry.line, "MinRangeRedirect",
                            "remote-redirect range " + std::to_string(mission.minRangeRedirect) + " to " +
                                std::to_string(mission.maxRangeRedirect) + " is not a range of card counts");
            }
            if (!MissionTypes.contains(mission.type)) {
                _sink.Warning(table, entry.line, "type",
                              "type " + Quote(mission.type) + " is none of politics, battle, money, reality");
            }
            for (const auto& key : mission.characters) {
                if (!ParseEnum<Characters>(key)) {
                    _sink.Warning(table, entry.line, "Characters", Quote(key) + " is no Characters value");
                }
            }
            if (_cardsComplete && _content.Deck(mission.bonusDeckId).empty()) {
                _sink.Warning(table, entry.line, "BonusDeckID",
                              "bonus deck " + Quote(mission.bonusDeckId) + " has no cards");
            }
            CheckWinPath(entry);
            CheckGeneralDeck(entry);
        }
    }

    // With the queue empty a mission draws a general card, and with none left
    // it fails on a content error. Its own general cards and the advertisement
    // decks' never leave; the player's deck (deck 'start' and every bonus deck
    // the player may have won) loses each card that removes itself.
    void CheckGeneralDeck(const Located<Mission>& entry) {
        // Works by looking for one card that disproves the problem: the first general card that
        // can never leave returns at once. The error below is therefore reached only when the
        // whole list held none.
        const Mission& mission = entry.record;
        if (!_cardsComplete) return;
        bool playerCards = false;
        for (const auto& card : _content.cards) {
            if (card.record.cardType != CardTypes::general) continue;
            const auto& deck = card.record.deckId;
            if (deck == mission.name || deck == AdLoseDeck || deck == AdRewardDeck) return;
            // A refused mission row may name a bonus deck: its cards count as the player's.
            if (deck != StartDeck && !_bonusDecks.contains(deck) && !_content.unreadableDecks.contains(deck)) continue;
            // A single player card that cannot remove itself keeps the deck from running dry,
            // however many others can.
            if (!CanRemoveItself(card.record)) return;
            // Remembers that there were general cards but that they can all leave, which picks the
            // wording of the error.
            playerCards = true;
        }
        _sink.Error(entry.file->table, entry.line, "missionName",
                    std::string("the mission can run out of cards: it has no general card of its own or in the "
                                "advertisement decks, and ") +
                        (playerCards ? "every general card of deck 'start' and the bonus decks can remove itself"
                                     : "deck 'start' and the bonus decks hold no general card"));
    }

    // A search over redirects from the cards the mission opens with; answering a
    // win or failure card ends it, so the search stops there.
    void CheckWinPath(const Located<Mission>& entry) {
        // Searches breadth first and gathers three things on the way: whether a win card turned
        // up, the set of cards reached, and the redirects between them for the loop test.
        const Mission& mission = entry.record;
        if (!_cardsComplete) return;
        std::deque<const Located<Card>*> queue;
        std::set<const Located<Card>*> seen;
        for (const auto& card : _content.cards) {
            // Only mission cards are starting points. A general card of the same deck comes up by
            // chance, so a win that hangs on its redirect alone does not count as a path.
            if (card.record.deckId == mission.name && card.record.cardType == CardTypes::mission) {
                queue.push_back(&card);
                seen.insert(&card);
            }
        }
        if (queue.empty()) {
            _sink.Error(entry.file->table, entry.line, "missionName",
                        "deck " + Quote(mission.name) + " has no mission cards: the mission opens with nothing");
            return;
        }
        bool won = false;
        // Keeps redirects to cards already seen as well. Those are the ones that close a loop, and
        // HasLoop could not find it without them.
        std::map<const Located<Card>*, std::vector<const Located<Card>*>> next;
        while (!queue.empty()) {
            const auto* card = queue.front();
            queue.pop_front();
            // The search goes on after a win is found, because the score sum below needs the full
            // set of reachable cards. The win has to be noted before the next line skips the card.
            if (card->record.cardType == CardTypes::win) won = true;
            if (Ends(card->record.cardType)) continue;
            for (const auto& redirect : RedirectsOf(*card)) {
                for (const auto* target : Targets(&mission, redirect.target)) {
                    next[card].push_back(target);
                    // A card is marked when it enters the queue, not when it leaves, so it is
                    // queued once and the search ends even if redirects run in circles.
                    if (seen.insert(target).second) queue.push_back(target);
                }
            }
        }
        _reached.insert(seen.begin(), seen.end());
        if (!won) {
            _sink.Error(entry.file->table, entry.line, "missionName",
                        "no win card can be reached from the mission's cards through redirects");
            return;
        }
        // Each reachable card answered once for its better score: the most the
        // mission's own cards can give, unless a redirect loop lets cards repeat.
        if (HasLoop(next)) return;
        // This is an upper bound, as cards on branches that exclude each other are both counted.
        // With sides of 300 and 500 on one card, -20 and none on another and 400 and 100 on a
        // third, it is 500 + 0 + 400 = 900, below 1000, so the warning is given. The 0 in the
        // maximum keeps a card that only costs score from lowering the sum.
        long long most = 0;
        for (const auto* card : seen)
            most += std::max({0LL, Score(card->record.leftChoices), Score(card->record.rightChoices)});
        if (most < ScoreBarFull) {
            _sink.Warning(entry.file->table, entry.line, "missionName",
                          "the mission's cards add at most " + std::to_string(most) +
                              " to the score; the bar fills at " + std::to_string(ScoreBarFull));
        }
    }

    // A side without a score counts as 0. The conversion throws both for text that is no number
    // and for a number too large, and either becomes 0. It stops at the first character that does
    // not fit, so "12x" reads as 12.
    static long long Score(const ChoiceMap& side) {
        const Choice* score = side.TryGet(Modifiers::mission);
        if (!score) return 0;
        try {
            return std::stoll(score->parameter);
        } catch (const std::exception&) {
            return 0;  // reported with the card
        }
    }

    // A depth-first walk. An open card lies on the path being followed, a done card has been
    // followed to its end. Meeting an open card again closes a loop; meeting a done one only means
    // that two branches join. With A to B, A to C, B to D and C to D, the second visit finds D
    // done and there is no loop; a redirect from D to A would find A open.
    static bool HasLoop(const std::map<const Located<Card>*, std::vector<const Located<Card>*>>& next) {
        enum class Mark { open, done };
        std::map<const Located<Card>*, Mark> marks;
        // Held in a std::function because the lambda calls itself by this name, which it captures
        // by reference.
        std::function<bool(const Located<Card>*)> visit = [&](const Located<Card>* card) {
            auto [it, fresh] = marks.emplace(card, Mark::open);
            if (!fresh) return it->second == Mark::open;
            if (auto edges = next.find(card); edges != next.end()) {
                for (const auto* target : edges->second) {
                    if (visit(target)) return true;
                }
            }
            marks[card] = Mark::done;
            return false;
        };
        // Starts from each card that has redirects, since a mission may open with several cards
        // that never lead to one another. Marks are shared between the starts, so finished cards
        // are not walked again.
        for (const auto& [card, targets] : next) {
            if (visit(card)) return true;
        }
        return false;
    }

    // Two passes over the cards: the first marks what redirects land on, the second reports what
    // stayed unmarked. Merged into one, a card would be reported whenever the redirect to it
    // stands in a later row.
    void CheckRedirects() {
        for (const auto& card : _content.cards) {
            const auto& deck = card.record.deckId;
            const Mission* own = nullptr;
            if (const auto* mission = _content.FindMission(deck)) own = &mission->record;
            if (_content.unreadableDecks.contains(deck)) continue;
            for (const auto& redirect : RedirectsOf(card)) {
                if (!Targets(own, redirect.target).empty()) {
                    // Marks every card that fits the id, so rows sharing an id count as reached
                    // together.
                    for (const auto* target : Targets(own, redirect.target)) _reached.insert(target);
                    continue;
                }
                ReportTarget(redirect, own);
            }
        }
        // Kept-aside cards of a mission that nothing ever brings up.
        if (!_cardsComplete) return;
        for (const auto& card : _content.cards) {
            // Kept-aside cards outside the mission decks are left out: advertisement cards, for
            // one, are not expected to have a redirect leading to them.
            if (!_missionDecks.contains(card.record.deckId) || !IsKeptAside(card.record.cardType)) continue;
            if (_content.unreadableDecks.contains(card.record.deckId)) continue;
            if (_reached.contains(&card)) continue;
            _sink.Warning(
                card.file->table, card.line, "id",
                "card " + Quote(card.record.name) + " is never reached: no redirect of its mission leads to it");
        }
    }

    // Called only when Targets found nothing for this redirect. The cases run from the plainest to
    // the narrowest: no such card, a card of the wrong type, then a card of the right type in a
    // deck out of reach. Each returns, so a redirect gets one message at most.
    void ReportTarget(const Redirect& redirect, const Mission* own) {
        const auto& table = redirect.card->file->table;
        const int line = redirect.card->line;
        const auto* target = _content.FindCard(redirect.target);
        if (!target) {
            if (_content.IsUnreadable("card", redirect.target)) return;
            _sink.Error(table, line, redirect.column, "redirect target " + Quote(redirect.target) + " is no card");
            return;
        }
        if (!IsKeptAside(target->record.cardType)) {
            _sink.Error(table, line, redirect.column,
                        "redirect target " + Quote(redirect.target) + " is a " + ToString(target->record.cardType) +
                            " card; only trigger, win and failure cards can be redirected to");
            return;
        }
        if (own) {
            _sink.Error(table, line, redirect.column,
                        "redirect target " + Quote(redirect.target) + " is in deck " + Quote(target->record.deckId) +
                            ", which mission " + Quote(own->name) + " does not draw from");
            return;
        }
        // A card every mission may show, pointing into one mission's own deck.
        const auto* mission = _content.FindMission(target->record.deckId);
        std::string message =
            "redirect target " + Quote(redirect.target) + " is in deck " + Quote(target->record.deckId) + ", which ";
        // With a mission behind the deck the redirect still works while that mission is played,
        // hence a warning; with none it can never work, hence an error.
        if (mission) {
            _sink.Warning(table, line, redirect.column,
                          message + "only mission " + Quote(mission->record.name) + " draws from");
        } else {
            _sink.Error(table, line, redirect.column, message + "no mission draws from");
        }
    }

    // Cards of a deck that no mission draws, unless the rules look them up by id.
    void CheckUnusedDecks() {
        // Holds views, not copies: they point into the RequiredCards literals and into the strings
        // of the list below, which must therefore live as long as this set is used.
        std::set<std::string_view> lookedUp;
        for (const auto& required : RequiredCards) lookedUp.insert(required.id);
        std::vector<std::string> configured;
        if (_content.game) {
            const auto section = _content.game->find("Advertising");
            if (section != _content.game->end() && section->is_object()) {
                // The key names do not matter. A string counts as a card id, an array gives its
                // string elements, and other values are passed over.
                for (const auto& [key, value] : section->items()) {
                    if (value.is_string()) configured.push_back(value.get<std::string>());
                    if (value.is_array()) {
                        for (const auto& id : value) {
                            if (id.is_string()) configured.push_back(id.get<std::string>());
                        }
                    }
                }
            }
        }
        // The views are taken only once the list is complete. Taken while it grows, they could be
        // left dangling when the vector moves its strings to new storage.
        for (const auto& id : configured) lookedUp.insert(id);
        std::set<std::string, std::less<>> reported;
        for (const auto& card : _content.cards) {
            const auto& deck = card.record.deckId;
            // The exemption by id covers that card alone, not its deck: a deck holding t9 and one
            // other card that nobody looks up is still reported, with the other card's name.
            if (deck == StartDeck || deck == AdLoseDeck || deck == AdRewardDeck || _bonusDecks.contains(deck) ||
                _missionDecks.contains(deck) || _content.unreadableDecks.contains(deck) ||
                lookedUp.contains(card.record.name)) {
                continue;
            }
            // One warning per deck, placed at its first card that is not exempt.
            if (!reported.insert(deck).second) continue;
            _sink.Warning(
                card.file->table, card.line, "pack",
                "no mission draws deck " + Quote(deck) + ": card " + Quote(card.record.name) + " is never shown");
        }
    }

    // The collection shows the characters of its table; a speaker without a
    // row is never collected, and a technical one should not be.
    void CheckCharacters() {
        // Filled completely before the cards are read, since a speaker may only be called unlisted
        // once the whole table is known.
        std::set<Characters> listed;
        for (const auto& entry : _content.characters) {
            listed.insert(entry.record.characterType);
            if (TechnicalCharacters.contains(entry.record.characterType)) {
                _sink.Warning(
                    entry.file->table, entry.line, "id",
                    Quote(entry.record.id) + " stands for a rule, not a person: the collection should not show it");
            }
        }
        // With no character rows at all, nearly every speaker would be reported as missing, which
        // says nothing about the cards.
        if (_content.characters.empty()) return;
        std::set<Characters> reported;
        for (const auto& card : _content.cards) {
            const Characters speaker = card.record.character;
            if (listed.contains(speaker) || TechnicalCharacters.contains(speaker) ||
                OptionalCharacters.contains(speaker) || speaker == Characters::generic ||
                _content.IsUnreadable("character", ToString(speaker))) {
                continue;
            }
            // A speaker usually has many cards; only the first one found carries the warning.
            if (!reported.insert(speaker).second) continue;
            _sink.Warning(card.file->table, card.line, "characterPortraitType",
                          Quote(ToString(speaker)) +
                              " speaks but has no row in the characters table: the collection never shows it");
        }
    }

    const CheckedContent& _content;
    ProblemSink& _sink;
    const bool _cardsComplete;  // with a card table unreadable, missing cards prove nothing
    std::set<std::string, std::less<>> _bonusDecks;
    std::set<std::string, std::less<>> _missionDecks;
    // Set up by the constructor and only read afterwards. Targets searches it for every mission,
    // next to that mission's own deck.
    std::vector<const Located<Card>*> _shared;
    // Has to be filled by the first pass of CheckRedirects before its second pass asks which cards
    // are absent.
    std::set<const Located<Card>*> _reached;
};

}  // namespace

// The Story object lives only for this call, so its pointers into the content end with it.
// Findings go to the sink alone; there is no result to test.
void CheckStory(const CheckedContent& content, ProblemSink& sink) {
    Story(content, sink).Run();
}

}  // namespace velmora
