/*
 * Sets up a scene that shows the mission map over made-up progress. The builder creates the
 * missing game-wide objects, two canvases and a driver; the driver swaps the stored missions for a
 * preset and opens the map on them. The real missions are held in the driver from its creation to
 * its destruction, with saving switched off for that whole span.
 */
#include "castle/MissionMapScene.h"

#include <array>
#include <string>
#include <vector>

#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "app/UiBuilder.h"
#include "castle/MissionMapTemplates.h"
#include "content/CardModel.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "windows/WindowBehaviours.h"

namespace velmora {
namespace {

using namespace engine;

// How many missions of the catalog count as won, in catalog order.
constexpr std::array<int, 4> kWonPresets{3, 0, 5, 1000};

// Owns the borrowed progress and the open map window. It changes the game-wide mission store
// directly, so what OnCreate does has to be undone in OnDestroy in the reverse order.
class MissionMapDriver : public Component {
public:
    Ref<Canvas> windowsCanvas;
    GameServices* services = nullptr;

protected:
    void OnCreate() override {
        // Saving goes off before anything touches the missions, so no preset can reach the
        // progress file.
        DataState::SetSavingEnabled(false);
        _savedMissions = DataState::Missions();
        EventManager::StartListening(Events::OnMissionStarted, this, &MissionMapDriver::OnMissionStarted);
    }
    void OnDestroy() override {
        EventManager::StopListening(Events::OnMissionStarted, this, &MissionMapDriver::OnMissionStarted);
        // The real missions go back before saving is switched on again; the other way round, a
        // save could write the preset.
        DataState::Missions() = _savedMissions;
        DataState::SetSavingEnabled(true);
    }
    void OnStart() override { Prepare(); }
    void OnUpdate() override {
        if (Input::GetKeyDown(Key::Tab)) {
            // Wraps around: the presets run 3, 0, 5, 1000 and then 3 again.
            _preset = (_preset + 1) % kWonPresets.size();
            Prepare();
        }
        // The reference is empty once the window is gone, so Enter cannot stack a second map over
        // an open one.
        if (Input::GetKeyDown(Key::Enter) && !_window) Open();
    }

private:
    void Prepare() {
        auto& missions = DataState::Missions();
        missions.clear();
        int left = kWonPresets[_preset];
        for (Mission* mission : CardModel::GetMissions()) {
            // Tests before it decrements: 3 marks three missions and stops at the fourth, 0 marks
            // none, and 1000 marks the whole catalogue if it is no longer than that.
            if (left-- <= 0) break;
            missions.Set(mission->name, DataMission{true, 1, 0});
        }
        Log::Info("MissionMap: " + std::to_string(GameManager::WinMissionCount()) + " missions won");
        // The old window goes at once, before its successor is created, so two maps never stand
        // side by side.
        if (SceneObject* open = _window.Get()) DestroyNow(open);
        Open();
    }
    void Open() {
        Canvas* canvas = windowsCanvas.Get();
        if (!services) return;
        _window = Ref<SceneObject>(
            &Instantiate(ui::MissionMapWindowTemplate(*services), canvas ? &canvas->Owner() : nullptr));
    }
    void OnMissionStarted() {
        const Mission* mission = GameManager::CurrentMission();
        Log::Info(std::string("MissionMap: mission started") + (mission ? ": " + mission->name : "") +
                  "; the scene stays");
    }

    ProgressMap<std::string, DataMission> _savedMissions;
    std::size_t _preset = 0;
    Ref<SceneObject> _window;
};

}  // namespace

void BuildMissionMapScene(GameServices& services) {
    // Comes before the driver, which starts listening for events as soon as it is created.
    CreateObject("EventManager").AddComponent<EventManager>();
    // Started directly there is no preloader: the scene brings the catalog and the rules.
    if (!CardModel::Instance()) CreateObject("CardModel").AddComponent<CardModel>();
    if (!GameManager::Instance()) CreateObject("GameManager").AddComponent<GameManager>();
    // A switcher without its fade: a start asks for the mission scene, and the
    // request stays pending, so the prepared progress never reaches a mission.
    if (!SceneChanger::Instance()) {
        CreateObject("SceneChanger").AddComponent<SceneChanger>().sceneNames = {{SceneType::castle, "CastleScene"},
                                                                                {SceneType::mission, "MissionScene"}};
    }
    ui::Panel(ui::Stretch("Background", &ui::ScreenCanvas("MissionMapBackground").Owner()).Owner(), ui::kNight);
    Canvas& windows = ui::ScreenCanvas("WindowsCanvas", 10);
    auto& driver = CreateObject("MissionMap").AddComponent<MissionMapDriver>();
    // Assigned after the component is created, so the driver may use these from OnStart on but not
    // in OnCreate.
    driver.windowsCanvas = Ref<Canvas>(&windows);
    driver.services = &services;
}

void RegisterMissionMapScene(engine::Engine& engine, std::shared_ptr<GameServices> services,
                             std::function<void()> prepare) {
    // The lambda holds its own share of the services, which keeps them alive for as long as the
    // scene is registered. An empty prepare is skipped.
    engine.RegisterScene(kMissionMapSceneName, [services, prepare] {
        if (prepare) prepare();
        BuildMissionMapScene(*services);
    });
}

}  // namespace velmora
