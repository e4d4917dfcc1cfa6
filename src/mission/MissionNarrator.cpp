#include "mission/MissionNarrator.h"

#include <array>
#include <cmath>

#include "app/SpeechState.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "mission/MissionController.h"
#include "mission/SwipeCard.h"
#include "rules/GameManager.h"

namespace velmora {
namespace {

using engine::Localization;

// The flasks left to right, as the HUD shows them.
constexpr std::array kFlaskOrder{Modifiers::money, Modifiers::fear, Modifiers::magic, Modifiers::might};
// The booster panel's order.
constexpr std::array kBoosterOrder{BoosterType::Oracle,    BoosterType::PhilosophicalStone, BoosterType::MoneyStone,
                                   BoosterType::FearStone, BoosterType::MagicStone,         BoosterType::MightStone};

// A lean is read again only after the card came this close to the middle, so
// a drag wavering at the caption's edge is not read over and over.
constexpr float kLeanRearm = SwipeCard::TextThreshold / 2;

}  // namespace

std::string MissionNarrator::CardLine(const Card& card) {
    if (card.characterName.empty()) return card.description;
    if (card.description.empty()) return card.characterName;
    return card.characterName + ". " + card.description;
}

std::string MissionNarrator::StatusLine() const {
    std::string line;
    if (MissionController* screen = controller.Get()) {
        const auto& parameters = screen->Rules().Parameters;
        for (Modifiers parameter : kFlaskOrder) {
            auto it = parameters.find(parameter);
            if (it == parameters.end()) continue;
            if (!line.empty()) line += ", ";
            line += Localization::Translate("param_" + ToString(parameter)) + " " + std::to_string(it->second);
        }
        if (!line.empty()) line += ". ";
    }
    std::string boosters;
    for (BoosterType type : kBoosterOrder) {
        int count = GameManager::BoosterCount(type);
        if (count <= 0) continue;
        boosters += (boosters.empty() ? "" : ", ") + Localization::Translate("booster_" + ToString(type)) + " " +
                    std::to_string(count);
    }
    if (boosters.empty()) return line + Localization::Translate("speech_no_boosters") + ".";
    return line + Localization::Translate("speech_boosters") + ": " + boosters + ".";
}

void MissionNarrator::OnUpdate() {
    if (!SpeechState::IsEnabled()) {
        // Turned off while something was being said.
        SpeechState::Stop();
        return;
    }
    MissionController* screen = controller.Get();
    if (!screen) return;
    SwipeCard* card = screen->CurrentSwipeCard();
    if (card && card != _card.Get()) {
        _card = engine::Ref<SwipeCard>(card);
        _leanRead = 0;
        SpeechState::Stop();
        if (card->cardData) SpeechState::Say(CardLine(*card->cardData));
    }
    if (card) ReadLean(*card);
    // Letters typed into a field are the field's.
    if (engine::Input::GetKeyDown(engine::Key::S) && !engine::InputField::IsAnyFocused()) {
        SpeechState::Say(StatusLine());
    }
}

void MissionNarrator::ReadLean(SwipeCard& card) {
    // Only the player's own lean is read: the tutorial hand swings the card by itself.
    const bool held = card.state() == SwipeCard::State::Dragged || card.state() == SwipeCard::State::Leaning;
    const float x = card.Owner().WorldPosition().x;
    if (std::abs(x) < kLeanRearm) _leanRead = 0;
    if (!held || !card.cardData) return;
    // Right of the middle shows (and takes) the left answer.
    int side = x > SwipeCard::TextThreshold ? 1 : x < -SwipeCard::TextThreshold ? -1 : 0;
    if (side == 0 || side == _leanRead) return;
    _leanRead = side;
    SpeechState::Say(side > 0 ? card.cardData->leftChoicesDescription : card.cardData->rightChoicesDescription);
}

void MissionNarrator::OnDestroy() {
    SpeechState::Stop();
}

}  // namespace velmora
