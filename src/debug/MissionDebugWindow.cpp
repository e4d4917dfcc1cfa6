/*
 * Runs the debug panel: it shows the stored settings as text and writes the testers' changes back
 * to DataState or to the mission's rules. Toggling the panel calls Init, which reloads the texts
 * and fields from their sources, and most click handlers change one value and then refresh the
 * text that shows it. Forcing a card works differently: a shared blank card takes the place of the
 * current one before the chosen card is handed to the rules.
 */
#include "debug/MissionDebugWindow.h"

#include <charconv>
#include <limits>
#include <string>

#include "content/CardModel.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "mission/MissionController.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"

namespace velmora {
namespace {

// The stored language is Russian.
bool IsRussianStored() {
    return DataState::Language() == engine::SystemLanguage::Russian;
}

// "{0}" replaced by the number.
std::string Format(std::string_view pattern, std::int32_t value) {
    std::string text(pattern);
    // Replaces only the first "{0}"; a pattern without one comes back unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

}  // namespace

void MissionDebugWindow::OnCreate() {
    if (!engine::Application::isDevelopmentBuild()) {
        engine::DestroyNow(&Owner());
        // The component goes down with its owner, so no member may be touched after the call
        // above.
        return;
    }
    if (engine::SceneObject* view = scrollView.Get()) view->SetActive(false);
}

bool MissionDebugWindow::IsOpen() const {
    engine::SceneObject* view = scrollView.Get();
    return view && view->ActiveSelf();
}

void MissionDebugWindow::OnCloseClick() {
    if (engine::SceneObject* view = scrollView.Get()) view->SetActive(!view->ActiveSelf());
    // Reloads the fields too, so a counter typed but not applied is dropped when the panel is
    // toggled.
    Init();
}

// The descriptions show the counts the game rules report, the fields the stored ones. Applying a
// counter rewrites only its field, so the description catches up at the next toggle.
void MissionDebugWindow::Init() {
    SetLanguageToggleText();
    SetGeneralCardsToggleText();
    if (engine::Text* text = swipesDescription.Get()) {
        text->SetText(Format("Реклама каждые {0}", GameManager::SwipesCountBetweenRewardedAds()));
    }
    if (engine::Text* text = loosingCountDescription.Get()) {
        text->SetText(Format("Спасение каждый {0} проигрыш", GameManager::MissionFailsBetweenResqueAds()));
    }
    SetSwipesFieldText();
    SetLoosingFieldText();
}

void MissionDebugWindow::SetLanguageToggleText() {
    if (engine::Text* text = toggleLanguageText.Get()) {
        // The caption names the language a click will switch to. Any stored language other than
        // Russian offers Russian.
        text->SetText(std::string("Сменить язык на ") + (IsRussianStored() ? "английский" : "русский"));
    }
}

void MissionDebugWindow::OnToggleLanguageClick() {
    // Only the stored choice changes; the language applies at the next start.
    DataState::SetLanguage(IsRussianStored() ? engine::SystemLanguage::English : engine::SystemLanguage::Russian);
    SetLanguageToggleText();
}

void MissionDebugWindow::SetGeneralCardsToggleText() {
    MissionController* controller = missionController.Get();
    if (engine::Text* text = toggleGeneralCardsText.Get(); text && controller) {
        // The caption names the action, not the state: while the skip flag is set, it offers to
        // switch the cards on.
        text->SetText(std::string(controller->Rules().debugSkipRemoteRedirect ? "Включить" : "Отключить") +
                      " general карты");
    }
}

void MissionDebugWindow::OnToggleGeneralCardsClick() {
    if (MissionController* controller = missionController.Get()) {
        controller->Rules().debugSkipRemoteRedirect = !controller->Rules().debugSkipRemoteRedirect;
    }
    SetGeneralCardsToggleText();
}

void MissionDebugWindow::SetSwipesFieldText() {
    if (engine::InputField* field = swipesField.Get()) {
        field->SetText(std::to_string(DataState::AdvertisingRewardSwipesCount()));
    }
}

void MissionDebugWindow::SetLoosingFieldText() {
    if (engine::InputField* field = loosingField.Get()) {
        field->SetText(std::to_string(DataState::AdvertisingResqueMissionFailsCount()));
    }
}

// Traced for " -12 ": the spaces go, the minus is noted and removed, 12 is parsed and then negated
// to -12.
std::optional<std::int32_t> MissionDebugWindow::ParseCount(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus itself, so without this second sign check "+-5" would pass as -5.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    // 64 bits leave room to apply the sign before the range check: "-2147483648" is accepted,
    // while "2147483648" is refused.
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, otherwise "12a" would count as 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

void MissionDebugWindow::OnApplyLoosingCountClick() {
    engine::InputField* field = loosingField.Get();
    auto count = field ? ParseCount(field->text()) : std::nullopt;
    // Refused input changes neither the stored counter nor the field, so the tester can correct
    // it.
    if (!count) return;
    DataState::SetAdvertisingResqueMissionFailsCount(*count);
    SetLoosingFieldText();
}

void MissionDebugWindow::OnApplySwipesClick() {
    engine::InputField* field = swipesField.Get();
    auto count = field ? ParseCount(field->text()) : std::nullopt;
    if (!count) return;
    DataState::SetAdvertisingRewardSwipesCount(*count);
    // Shows the stored number in plain form, so " +7" becomes "7".
    SetSwipesFieldText();
}

void MissionDebugWindow::OnInputValueChanged() {
    engine::InputField* field = addGeneralCardIdField.Get();
    if (engine::Button* button = addGeneralCard.Get()) {
        button->SetInteractable(field && CardModel::GetCard(field->text()) != nullptr);
    }
}

Card& MissionDebugWindow::DebugCard() {
    // Lives as long as the program: the mission may hold it after the panel is gone.
    static Card card;
    return card;
}

void MissionDebugWindow::OnAddGeneralCardClick() {
    engine::InputField* field = addGeneralCardIdField.Get();
    MissionController* controller = missionController.Get();
    // Looks the id up again instead of relying on the button's state.
    Card* chosen = field ? CardModel::GetCard(field->text()) : nullptr;
    if (!chosen || !controller) return;
    // Whatever the player answers on the card on screen now applies nothing.
    Card& placeholder = DebugCard();
    // The same object serves every forced card, so it is blanked each time before it is named and
    // made current.
    placeholder = Card{};
    placeholder.name = std::string(DebugCardId);
    controller->Rules().DebugSetCurrentCard(&placeholder);
    controller->Rules().PopCardToStack(chosen);
}

}  // namespace velmora
