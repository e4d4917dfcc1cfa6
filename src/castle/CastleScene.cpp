/*
 * Builds the castle's object tree in code and wires it together. The camera comes first because
 * the building controller keeps a reference to its movement; then come the panorama and buildings
 * in world units, the canvas with its buttons, and last the controller that receives the templates
 * and references. Button presses go through the controller, which instantiates a window under the
 * same canvas. The services are held by pointer or reference throughout, so they must stay alive
 * as long as the scene.
 */
#include "castle/CastleScene.h"

#include <array>
#include <string>

#include "app/UiBuilder.h"
#include "castle/BuildingClick.h"
#include "castle/CastleCamera.h"
#include "castle/CollectionTemplates.h"
#include "castle/CollectionWindow.h"
#include "castle/MissionMapTemplates.h"
#include "content/InterfaceArt.h"
#include "content/ResourceState.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Navigation.h"
#include "engine/SpriteRenderer.h"
#include "windows/SettingsWindow.h"
#include "windows/ShopTemplates.h"
#include "windows/WindowTemplates.h"

namespace velmora {
namespace {

using namespace engine;

struct Plot {
    BuildingType type;
    float x;        // plot centre, in the picture's pixels from the left
    float groundY;  // ground line under the building, from the picture's top
};

// The pictures are 480 wide, so plots 480 apart touch without overlapping: Barracks covers x
// 60..540 and MagicTower 540..1020. Between Treas and Crypt the step is 720, which leaves
// 1500..1740 free around the panorama's middle at 1620. Each entry yields one building in the
// scene.
constexpr std::array<Plot, 6> kPlots{{{BuildingType::Barracks, 300, 1500},
                                      {BuildingType::MagicTower, 780, 1470},
                                      {BuildingType::Treas, 1260, 1520},
                                      {BuildingType::Crypt, 1980, 1520},
                                      {BuildingType::Which_house, 2460, 1480},
                                      {BuildingType::Tavern, 2940, 1500}}};
// The building's ground point lies this far below the middle of its picture.
constexpr float kGroundBelowMiddle = 544 - kBuildingSize.y / 2;

// Sets no position: a building's pictures stay at their parent's point, while the panorama is
// moved by its caller. The sorting orders in use are 0 for the panorama, 1 for unfinished and 2
// for finished buildings.
SpriteRenderer& WorldSprite(const std::string& name, SceneObject* parent, std::string_view path, Vec2 size,
                            int sortingOrder) {
    auto& object = CreateObject(name, parent);
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.sprite = Assets::Load<Sprite>(path);
    sprite.size = size;
    sprite.sortingOrder = sortingOrder;
    return sprite;
}

BuildingSpriteSet BuildBuilding(BuildingType type, SceneObject* parent) {
    const std::string name = ToString(type);
    auto& object = CreateObject("Building:" + name, parent);
    Vec2 at = BuildingPosition(type);
    object.transform().SetLocalPosition({at.x, at.y, 0});
    // The body of the building, not the empty air at the picture's corners.
    auto& shape = object.AddComponent<BoxCollider2D>(Vec2{400, 500});
    // Relative to the picture's middle the box spans -200..200 across and -260..240 upwards, so
    // its bottom ends 4 units above the ground point at -264.
    shape.offset = {0, -10};
    BuildingSpriteSet set;
    set.type = type;
    set.click = Ref<BuildingClick>(&object.AddComponent<BuildingClick>());
    set.unfinished = Ref<SpriteRenderer>(
        &WorldSprite("Unfinished", &object, ResourceState::BuildingPath(type, BuildingArt::ruin), kBuildingSize, 1));
    // Lies at the same place as the unfinished picture but one order higher, so it covers that one
    // as it becomes opaque. Both are created here; which one shows is decided later through the
    // set.
    set.finished = Ref<SpriteRenderer>(
        &WorldSprite("Finished", &object, ResourceState::BuildingPath(type, BuildingArt::finished), kBuildingSize, 2));
    return set;
}

CameraMovement& BuildCamera() {
    auto& object = CreateObject("Main Camera");
    // Starts over the panorama's middle. The depth of -10 pairs with zLevel 10 below: together
    // they reach z 0, the plane of the panorama and the buildings.
    object.transform().SetLocalPosition({kCastlePanoramaSize.x / 2, kCastlePanoramaSize.y / 2, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.backgroundColor = ui::kNight;
    // This is half the visible height: 960 units up and down from the middle show all 1920.
    camera.orthographicSize = kCastlePanoramaSize.y / 2;
    // The castle is scenery: a wide window shows more of it beside the interface's column.
    camera.SetFillWindow(true);
    auto& movement = object.AddComponent<CameraMovement>();
    movement.sensitivity = -1;
    movement.damping = 8;
    movement.inertia = 0.6f;
    movement.zLevel = 10;
    auto& bounds = object.AddComponent<PanoramaBounds>();
    bounds.movement = Ref<CameraMovement>(&movement);
    bounds.panorama = {0, 0, kCastlePanoramaSize.x, kCastlePanoramaSize.y};
    // Must come after the camera's size, the movement and the panorama are set, because the size
    // found at the first call is kept as the farthest view. Applying now gives the camera its
    // bounds before the first frame.
    bounds.Apply();
    object.AddComponent<CastleKeyboardPan>().movement = Ref<CameraMovement>(&movement);
    return movement;
}

// A gold plaque with its caption, standing on the canvas's bottom edge.
Button& BottomButton(const std::string& name, SceneObject* parent, float x, const std::string& term) {
    RectTransform& rect = CreateUIObject(name, parent);
    // Anchor and pivot are both at the bottom middle, so x counts from the canvas's centre to the
    // button's centre and 40 is the gap under the plaque.
    rect.SetAnchors({0.5f, 0}, {0.5f, 0});
    rect.SetPivot({0.5f, 0});
    const Vec2 size{310, 120};
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({x, 40});
    Image& face = rect.Owner().AddComponent<Image>();
    face.SetSprite(Assets::Load<Sprite>(InterfaceArt::ClaimButton));
    Button& button = rect.Owner().AddComponent<Button>();
    button.SetTargetGraphic(&face);
    // Inside the diamonds at the plaque's ends.
    ui::Label(ui::Stretch("Caption", &rect.Owner(), ui::CaptionInset(ui::PlaqueArt::Gold, size)).Owner(),
              Localization::Translate(term), 36, TextAnchor::MiddleCenter, ui::kButtonInk);
    return button;
}

// The round gear in the top-right corner that opens the settings.
Button& GearButton(SceneObject* parent) {
    RectTransform& rect = CreateUIObject("SettingsButton", parent);
    // With anchor and pivot in the top-right corner, negative offsets move the gear inwards,
    // keeping it 36 units from both edges at any canvas width.
    rect.SetAnchors({1, 1}, {1, 1});
    rect.SetPivot({1, 1});
    rect.SetSizeDelta({150, 150});
    rect.SetAnchoredPosition({-36, -36});
    Image& face = rect.Owner().AddComponent<Image>();
    face.SetSprite(Assets::Load<Sprite>(InterfaceArt::GearButton));
    Button& button = rect.Owner().AddComponent<Button>();
    button.SetTargetGraphic(&face);
    return button;
}

}  // namespace

// Plots measure down from the picture's top while the world's y points up, hence the subtraction.
// For Barracks the ground lies at 1920 - 1500 = 420, and the picture's middle is 544 - 280 = 264
// higher, at y 684. A type without a plot gets the panorama's middle, (1620, 960).
Vec2 BuildingPosition(BuildingType type) {
    for (const Plot& plot : kPlots) {
        if (plot.type == type) return {plot.x, kCastlePanoramaSize.y - plot.groundY + kGroundBelowMiddle};
    }
    return kCastlePanoramaSize / 2;
}

CastleController& BuildCastleScene(GameServices& services) {
    CameraMovement& camera = BuildCamera();
    auto& world = CreateObject("Castle");
    // A sprite is placed by its middle, so this offset puts the panorama's bottom-left corner at
    // the world's origin.
    WorldSprite("Panorama", &world, InterfaceArt::CastleBackground, kCastlePanoramaSize, 0)
        .Owner()
        .transform()
        .SetLocalPosition({kCastlePanoramaSize.x / 2, kCastlePanoramaSize.y / 2, 0});

    auto& buildings = CreateObject("Buildings", &world).AddComponent<BuildingController>();
    buildings.camera = Ref<CameraMovement>(&camera);
    buildings.services = &services;
    for (const Plot& plot : kPlots) buildings.list.push_back(BuildBuilding(plot.type, &buildings.Owner()));

    // The interface and the windows opened from it.
    Canvas& canvas = ui::ScreenCanvas("CastleCanvas", 1);
    SceneObject* root = &canvas.Owner();
    // The plaques are 310 wide and 320 apart, which leaves gaps of 10; the row reaches 475 units
    // to either side of the centre.
    Button& map = BottomButton("MapButton", root, 0, "castle_missions");
    Button& collection = BottomButton("CollectionButton", root, -320, "castle_collection");
    Button& shop = BottomButton("ShopButton", root, 320, "castle_shop");
    Button& settings = GearButton(root);

    auto& controller = CreateObject("CastleController").AddComponent<CastleController>();
    controller.services = &services;
    // Only the recipes are stored here. A window's objects come into being when the controller
    // opens it, and anew each time.
    controller.shopTemplate = ui::ShopWindowTemplate(services.Windows());
    controller.exitWindowTemplate = ui::ExitWindowTemplate(services.Windows());
    controller.collectionsTemplate = ui::CollectionWindowTemplate(services);
    controller.missionsTemplate = ui::MissionMapWindowTemplate(services);
    controller.settingsTemplate = ui::SettingsWindowTemplate(services.Windows());
    // Runs after the window has been instantiated, so DisplayCharacter is not yet set while the
    // template builds the window. An empty character is passed on too.
    controller.displayCharacter = [](SceneObject& window, std::optional<Characters> character) {
        if (auto* collection = window.GetComponent<CollectionWindow>()) collection->DisplayCharacter = character;
    };
    controller.uiCanvas = Ref<Canvas>(&canvas);
    // Tab and Enter reach the hub's buttons; the arrows pan the castle.
    canvas.Owner().AddComponent<NavigationGroup>().arrowKeys = false;
    controller.buildingController = Ref<BuildingController>(&buildings);
    controller.buildingUnlockRules = BuildingUnlockRules::FromSettings();
    // The four handlers below share this Ref and check it at each press, so a button that outlives
    // the controller does nothing.
    Ref<CastleController> castle(&controller);
    map.onClick.Add([castle] {
        if (CastleController* c = castle.Get()) c->OpenMissions();
    });
    collection.onClick.Add([castle] {
        if (CastleController* c = castle.Get()) c->OpenCollections();
    });
    shop.onClick.Add([castle] {
        if (CastleController* c = castle.Get()) c->OpenShop();
    });
    settings.onClick.Add([castle] {
        if (CastleController* c = castle.Get()) c->OpenSettings();
    });
    return controller;
}

}  // namespace velmora
