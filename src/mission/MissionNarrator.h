#pragma once
// Reads the mission aloud for a player who can't see the screen well: each
// card as it comes ("<speaker>. <speech>"), the answer a card held aside
// would take (once each time it is leaned to a side, by a drag past the
// point where the answer shows or by a key), and on S the flasks and the
// boosters in stock. What was being said is cut when the next card comes.
// Speech goes through SpeechState, so --speech and the setting decide
// whether anything is heard.

#include <string>

#include "content/Records.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace velmora {

class MissionController;
class SwipeCard;

class MissionNarrator : public engine::Component {
public:
    // Scene set-up: the screen whose cards are read.
    engine::Ref<MissionController> controller;

    // "<speaker>. <speech>"; either alone when the other is empty.
    static std::string CardLine(const Card& card);
    // The four flasks as they stand on screen, then the boosters held:
    // "Treasury 5, Fear 5, Magic 5, Might 5. Boosters: Oracle 1."
    std::string StatusLine() const;

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ReadLean(SwipeCard& card);

    engine::Ref<SwipeCard> _card;  // the card read last
    int _leanRead = 0;             // −1 or +1: the side last read for it; 0 once back in the middle
};

}  // namespace velmora
