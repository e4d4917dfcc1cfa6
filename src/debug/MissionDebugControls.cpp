/*
 * Keeps the plus and minus rows of the debug panel in step with the values they edit. A click
 * reads the current number, writes its neighbour back through the mission's rules or the game
 * rules, then calls UpdateText, which reads the source again. The rows store no number of their
 * own, so a label shows what was kept, not what was asked for.
 */
#include "debug/MissionDebugControls.h"

#include <limits>
#include <string>

#include "app/EventManager.h"
#include "mission/MissionController.h"
#include "rules/GameManager.h"

namespace velmora {

int MissionDebugParameterControl::Parameter() const {
    MissionController* controller = missionController.Get();
    // A parameter without an entry reads as 0, just as when there is no mission.
    const int* value = controller ? controller->Rules().Parameters.TryGet(type) : nullptr;
    return value ? *value : 0;
}

void MissionDebugParameterControl::SetParameter(int value) {
    if (MissionController* controller = missionController.Get()) controller->Rules().Parameters[type] = value;
}

void MissionDebugParameterControl::OnCreate() {
    EventManager::StartListening(Events::OnParameterChanged, this, &MissionDebugParameterControl::OnParameterChanged);
}

// Names the same event, object and method as OnCreate, so the bus is not left calling a destroyed
// row.
void MissionDebugParameterControl::OnDestroy() {
    EventManager::StopListening(Events::OnParameterChanged, this, &MissionDebugParameterControl::OnParameterChanged);
}

void MissionDebugParameterControl::OnStart() {
    if (engine::Text* text = caption.Get()) text->SetText(ToString(type));
    UpdateText();
}

void MissionDebugParameterControl::UpdateText() {
    if (engine::Text* text = amount.Get()) text->SetText(std::to_string(Parameter()));
    if (MissionController* controller = missionController.Get()) controller->UpdateFlaskUI();
}

// Testers push values past the bounds on purpose; only int overflow is kept out.
void MissionDebugParameterControl::OnPlusClick() {
    int value = Parameter();
    if (value < std::numeric_limits<int>::max()) SetParameter(value + 1);
    UpdateText();
}

void MissionDebugParameterControl::OnMinusClick() {
    int value = Parameter();
    // At the lowest int nothing is written and the click only redraws.
    if (value > std::numeric_limits<int>::min()) SetParameter(value - 1);
    UpdateText();
}

void MissionDebugParameterControl::OnParameterChanged() {
    UpdateText();
}

std::string MissionDebugBoosterControl::Caption(BoosterType type) {
    std::string name = ToString(type);
    constexpr std::string_view Stone = "Stone";
    // The search resumes at the cut, because the text behind it has moved there. In MagicStone the
    // match is at 5, and erasing five characters leaves Magic.
    for (auto at = name.find(Stone); at != std::string::npos; at = name.find(Stone, at)) name.erase(at, Stone.size());
    return name;
}

void MissionDebugBoosterControl::OnStart() {
    if (engine::Text* text = caption.Get()) text->SetText(Caption(type));
    UpdateText();
}

void MissionDebugBoosterControl::UpdateText() {
    if (engine::Text* text = amount.Get()) text->SetText(std::to_string(GameManager::BoosterCount(type)));
}

void MissionDebugBoosterControl::OnPlusClick() {
    GameManager::AddBooster(type, 1);
    UpdateText();
}

void MissionDebugBoosterControl::OnMinusClick() {
    GameManager::ReduceBooster(type);
    UpdateText();
}

}  // namespace velmora
