#pragma once
// The castle scene's controller: lays the interface canvas out 2160 units
// high, shows the buildings by the unlock rules, opens the collection at a
// tapped building's character, opens the shop, the mission map and the
// collection from the interface buttons, and the exit dialog (kind Game) on
// the back key. Building taps and the back key do nothing while a window is
// open. What it reads of the game comes from its services.

#include <functional>
#include <optional>

#include "castle/BuildingController.h"
#include "castle/BuildingUnlockRules.h"
#include "content/Enums.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Object.h"

namespace velmora {

class GameServices;

class CastleController : public engine::Component {
public:
    // The interface is laid out for this height; its width follows the screen.
    static constexpr float CanvasHeight = 2160;

    engine::Template shopTemplate;
    engine::Template missionsTemplate;
    engine::Template collectionsTemplate;
    engine::Template exitWindowTemplate;
    engine::Template settingsTemplate;
    // Tells a collection window just made from collectionsTemplate which
    // character to show (none: its top). The collection window sets it.
    std::function<void(engine::SceneObject& collection, std::optional<Characters> character)> displayCharacter;
    engine::Ref<engine::Canvas> uiCanvas;
    engine::Ref<BuildingController> buildingController;
    BuildingUnlockRules buildingUnlockRules;
    // The won missions and analytics; without them the buildings stay as built.
    GameServices* services = nullptr;

    // The interface buttons' handlers. Each does nothing while a window is
    // open or without its template.
    void OpenShop();
    void OpenCollections();
    void OpenMissions();
    // The gear button's handler: the settings window.
    void OpenSettings();

    // What a tap on a building of that type does.
    void OnBuildingClick(BuildingType type);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::SceneObject* Open(const engine::Template& window);
    void OpenCollection(std::optional<Characters> character);
};

}  // namespace velmora
