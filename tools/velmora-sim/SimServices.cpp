/*
 * Answers the mission rules' questions from a shared catalog and keeps everything a run changes in
 * a progress record of its own. Reset has to come before each run, since it replaces that record,
 * the general deck and the generator's state. During the run the rules read and write the record
 * through these methods, and a request for a video just sets a flag, which FinishRewarded settles
 * after the swipe. Random picks draw from the one seeded generator, so the order of calls affects
 * later draws.
 */
#include "SimServices.h"

#include "content/CardModel.h"
#include "content/ContentError.h"
#include "engine/Log.h"
#include "mission/MissionRules.h"

namespace velmora {

// The catalog is held by reference and must outlive this object.
SimServices::SimServices(const SimCatalog& catalog, AdOutcome ads) : _catalog(catalog), _ads(ads) {}

void SimServices::Reset(const DataProgress& start, const std::vector<Card*>& startDeck, std::uint64_t seed) {
    _progress = start;
    // Only the address is kept, so the caller's vector must stay alive and unchanged during the
    // run. It must also match the cards in start, as GeneralDeck returns it in their place.
    _startDeck = &startDeck;
    _random.Seed(seed);
    // A video still pending from the previous run must not be reported to the next run's rules.
    _adDisplaying = false;
}

void SimServices::FinishRewarded(MissionRules& rules) {
    if (!_adDisplaying) return;
    // Cleared before the callbacks, so the rules no longer see a video on display while they
    // handle its end. A video requested from inside a callback then stays pending for the next
    // call.
    _adDisplaying = false;
    switch (_ads) {
        // A watched video reports two events, viewed and then hidden; one closed early reports
        // just hidden, so the rules can tell them apart.
        case AdOutcome::watched:
            rules.OnAdViewed();
            rules.OnAdHidden();
            break;
        case AdOutcome::failed:
            rules.OnAdFailed();
            break;
        case AdOutcome::closed:
        // ShowRewarded does not raise the flag for this outcome, so the case is here to complete
        // the switch.
        case AdOutcome::unavailable:
            rules.OnAdHidden();
            break;
    }
}

Card* SimServices::GetCard(std::string_view cardId) {
    return _catalog.GetCard(cardId);
}
std::vector<Card*> SimServices::GetCardsByDeckId(std::string_view deckId) {
    return _catalog.Deck(deckId);
}

// A tutorial card is a fixed id, so this overload draws no random number. An empty id means that
// there is no such card.
std::optional<std::string> SimServices::AdCardId(const std::string& tutorial) {
    if (tutorial.empty()) return std::nullopt;
    return tutorial;
}

// Picks one of the ids with the run's generator. A content error is logged and becomes "no card",
// so one bad list does not end the whole simulation.
std::optional<std::string> SimServices::AdCardId(const std::vector<std::string>& ids) {
    try {
        const std::string& id = CardModel::PickRandom(ids, _random);
        if (id.empty()) return std::nullopt;
        return id;
    } catch (const ContentError& error) {
        engine::Log::Error(error.what());
        return std::nullopt;
    }
}

std::optional<std::string> SimServices::AdRewardTutorialCardId() {
    return AdCardId(_catalog.AdRewardTutorialCardId());
}
std::optional<std::string> SimServices::AdRewardCardId() {
    return AdCardId(_catalog.AdRewardCardIds());
}
std::optional<std::string> SimServices::AdResqueTutorialCardId() {
    return AdCardId(_catalog.AdResqueTutorialCardId());
}
std::optional<std::string> SimServices::AdResqueCardId() {
    return AdCardId(_catalog.AdResqueCardIds());
}

// The run's progress starts from the catalog's weights and a mission's decay
// stays in the progress, as in the game (where stored weights reach the cards
// when the next mission builds its deck): the shared cards are never written.
std::vector<Card*> SimServices::GeneralDeck() {
    // Returns a copy, so the caller may reorder it freely. The shortcut holds while the set of
    // cards is unchanged; changed weights do not matter, since the deck holds only card pointers.
    if (_startDeck) return *_startDeck;
    std::vector<Card*> deck;
    deck.reserve(_progress.cards.size());
    for (const auto& [id, stored] : _progress.cards) {
        // A stored id without a card in the catalog is skipped.
        if (Card* card = _catalog.GetCard(id)) deck.push_back(card);
    }
    return deck;
}

std::int32_t SimServices::BoosterCount(BoosterType type) {
    // The qualification is needed: inside the class the plain name finds the member, which hides
    // the free function.
    return velmora::BoosterCount(_progress, type);
}
void SimServices::ReduceBooster(BoosterType type) {
    velmora::ReduceBooster(_progress, type);
}
void SimServices::AddBooster(BoosterType type, std::int32_t count) {
    velmora::AddBooster(_progress, type, count);
}
void SimServices::ReduceChange(const Card& card) {
    rules::ReduceChange(_progress, _catalog.Settings(), card);
}
void SimServices::RemoveCardFromGeneralDeck(std::string_view cardId) {
    // The prebuilt deck still holds the removed card, so from here on GeneralDeck must build its
    // answer from the progress.
    _startDeck = nullptr;
    _progress.cards.erase(std::string(cardId));
}
void SimServices::WinMission(const Mission& mission) {
    // The bonus deck is passed to the win rule along with the progress, so the prebuilt deck can
    // no longer be relied on to match.
    _startDeck = nullptr;
    rules::WinMission(_progress, mission, _catalog.Deck(mission.bonusDeckId));
}
void SimServices::FailMission(std::string_view missionId) {
    rules::FailMission(_progress, missionId);
}
bool SimServices::IsAdRewardCardAvailable(std::string_view missionId) {
    // The last argument tells whether a video can be had. It is true for failed and closed too:
    // those go wrong only after the offer was taken up.
    return rules::IsAdRewardCardAvailable(_progress, _catalog.Settings(), missionId, _ads != AdOutcome::unavailable);
}
bool SimServices::IsAdResqueCardAvailable(std::string_view missionId) {
    return rules::IsAdResqueCardAvailable(_progress, _catalog.Settings(), missionId, _ads != AdOutcome::unavailable);
}
bool SimServices::IsFirstMission(std::string_view missionId) {
    return rules::IsFirstMission(_catalog.Settings(), missionId);
}

bool SimServices::IsFinishedMission(std::string_view missionId) {
    const DataMission* mission = _progress.missions.TryGet(std::string(missionId));
    // A mission without a record has not been played, so it counts as unfinished; the two counts
    // below give 0 likewise.
    return mission && mission->isCompleted;
}
std::int32_t SimServices::MissionWinCount(std::string_view missionId) {
    const DataMission* mission = _progress.missions.TryGet(std::string(missionId));
    return mission ? mission->winCount : 0;
}
std::int32_t SimServices::MissionFailCount(std::string_view missionId) {
    const DataMission* mission = _progress.missions.TryGet(std::string(missionId));
    return mission ? mission->failCount : 0;
}
std::int32_t SimServices::AdvertisingRewardSwipesCount() {
    return _progress.advertisingRewardSwipesCount;
}
void SimServices::SetAdvertisingRewardSwipesCount(std::int32_t value) {
    _progress.advertisingRewardSwipesCount = value;
}
std::int32_t SimServices::AdvertisingSwipesSinceLastShow() {
    return _progress.advertisingSwipesSinceLastShow;
}
void SimServices::SetAdvertisingSwipesSinceLastShow(std::int32_t value) {
    _progress.advertisingSwipesSinceLastShow = value;
}
std::int32_t SimServices::AdvertisingResqueMissionFailsCount() {
    return _progress.advertisingResqueMissionFailsCount;
}
void SimServices::SetAdvertisingResqueMissionFailsCount(std::int32_t value) {
    _progress.advertisingResqueMissionFailsCount = value;
}
bool SimServices::IsAdvertisingRewardTutorialShown() {
    return _progress.isAdvertisingRewardTutorialShown;
}
void SimServices::SetIsAdvertisingRewardTutorialShown(bool value) {
    _progress.isAdvertisingRewardTutorialShown = value;
}
bool SimServices::IsAdvertisingResqueTutorialShown() {
    return _progress.isAdvertisingResqueTutorialShown;
}
void SimServices::SetIsAdvertisingResqueTutorialShown(bool value) {
    _progress.isAdvertisingResqueTutorialShown = value;
}

void SimServices::ShowRewarded() {
    // No video is ready: the rules go on as after a failed one.
    if (_ads != AdOutcome::unavailable) _adDisplaying = true;
}

}  // namespace velmora
