/*
 * Turns button presses, building taps and the back key into windows on the castle's canvas. Each
 * of these routes ends in Open, which refuses while a modal window is present and returns null, so
 * callers check the result before they touch the new window. The templates, references and unlock
 * rules must be filled in before OnStart, which installs the tap handler and marks the buildings
 * from the won missions.
 */
#include "castle/CastleController.h"

#include "castle/GameServices.h"
#include "engine/Input.h"
#include "services/AnalyticsState.h"
#include "windows/ExitWindow.h"
#include "windows/WindowBehaviours.h"

namespace velmora {

void CastleController::OnCreate() {
    // (screen width ÷ screen height × 2160) × 2160, and it follows the screen
    // when the window changes shape.
    if (auto* canvas = uiCanvas.Get()) canvas->MatchHeight(CanvasHeight);
}

void CastleController::OnStart() {
    BuildingController* buildings = buildingController.Get();
    if (!buildings || !services) return;
    // The handler keeps a Ref and looks the controller up at each tap, so a tap after the
    // controller is gone does nothing.
    engine::Ref<CastleController> self(this);
    buildings->SetClickHandler([self](BuildingType type) {
        if (CastleController* castle = self.Get()) castle->OnBuildingClick(type);
    });
    for (const BuildingUnlockRule& rule : buildingUnlockRules.list) {
        buildings->SetFinished(rule.type, services->IsFinishedMission(rule.missionId));
    }
}

void CastleController::OnUpdate() {
    if (!engine::Input::backKeyDown() || Close::IsModalWindowPresent()) return;
    if (engine::SceneObject* dialog = Open(exitWindowTemplate)) {
        if (auto* exit = dialog->GetComponent<ExitWindow>()) exit->SetType(ExitWindow::Types::Game);
    }
}

engine::SceneObject* CastleController::Open(const engine::Template& window) {
    engine::Canvas* canvas = uiCanvas.Get();
    if (!canvas || !window || Close::IsModalWindowPresent()) return nullptr;
    return &engine::Instantiate(window, &canvas->Owner());
}

void CastleController::OpenShop() {
    // These are Open's own conditions, tested early so that a press that opens nothing does not
    // leave the shop's source set in the analytics.
    if (!uiCanvas || !shopTemplate || Close::IsModalWindowPresent()) return;
    // The shop reports where it was opened from as it opens.
    if (auto* analytics = services ? services->Analytics() : nullptr) {
        analytics->SetContext(AnalyticsState::Context::ShopOpenSource, "castle");
    }
    Open(shopTemplate);
}

void CastleController::OpenCollections() {
    OpenCollection(std::nullopt);
}

void CastleController::OpenMissions() {
    Open(missionsTemplate);
}

void CastleController::OpenSettings() {
    Open(settingsTemplate);
}

void CastleController::OnBuildingClick(BuildingType type) {
    // Stays empty when no rule names the type, and the collection then opens at its top. With
    // several rules for one type the first decides.
    std::optional<Characters> character;
    for (const BuildingUnlockRule& rule : buildingUnlockRules.list) {
        if (rule.type == type) {
            character = rule.character;
            break;
        }
    }
    OpenCollection(character);
}

void CastleController::OpenCollection(std::optional<Characters> character) {
    engine::SceneObject* window = Open(collectionsTemplate);
    if (window && displayCharacter) displayCharacter(*window, character);
}

}  // namespace velmora
