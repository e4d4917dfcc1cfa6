#pragma once
// The mission scene as the game registers it, debug tools included, over a
// small catalog, a temporary progress file, recorded analytics and simulated
// frames of 1/60 s at 1080 × 1920 (screen pixels are the interface's units).
//   mission m1: m1_a (left: fear +1 and a redirect to the failure card m1_f;
//               right: a redirect to the win card m1_w), then m1_b
//   bonus deck of m1: b1 b2 b3 (general); deck "start": s1 s2
//   limit cards t1…t8 (failure), save cards t9…t13 (trigger)

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AudioState.h"
#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/ContentSource.h"
#include "content/GameConfig.h"
#include "debug/MissionDebugTools.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "mission/MissionController.h"
#include "mission/MissionScene.h"
#include "mission/SwipeCard.h"
#include "mission/mission_services_fixture.h"
#include "platform/ScriptRunner.h"
#include "platform/standins/AdsSdk.h"
#include "platform/standins/AppMetricsSdk.h"
#include "progress/DataProgress.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/AdvertisingState.h"
#include "services/AnalyticsState.h"
#include "support/CardTableText.h"
#include "support/TempDir.h"

namespace velmora::testing {

inline std::string DebugCardTable() {
    std::string csv = CardTableHeader();
    auto card = [&](const std::string& id, const std::string& type, const std::string& pack,
                    std::map<std::string, std::string> effects = {}) {
        effects["id"] = id;
        effects["cardType"] = type;
        effects["characterPortraitType"] = "goblin";
        effects["pack"] = pack;
        effects["characterName"] = "Goblin";
        effects["description"] = "Speech of " + id;
        effects["leftChoicesDescription"] = "Yes";
        effects["rightChoicesDescription"] = "No";
        return CardTableLine(effects);
    };
    csv += card("m1_a", "mission", "m1", {{"leftFear", "1"}, {"leftRedirect", "m1_f"}, {"rightRedirect", "m1_w"}});
    csv += card("m1_b", "mission", "m1");
    csv += card("m1_w", "win", "m1");
    csv += card("m1_f", "failure", "m1");
    for (const char* id : {"b1", "b2", "b3"}) csv += card(id, "general", "bonus");
    for (const char* id : {"s1", "s2"}) csv += card(id, "general", "start");
    for (int i = 1; i <= 13; ++i) csv += card("t" + std::to_string(i), i <= 8 ? "failure" : "trigger", "special");
    return csv;
}

inline const char* kDebugMissions =
    "missionName,missionDeckID,BonusDeckID,Access,MinRangeRedirect,MaxRangeRedirect,kingdom,Characters,type,caption,"
    "Description\n"
    "k1m0p,k1m0p,none,0,1,2,k1,goblin,politics,First,Tutorial\n"
    "m1,m1,bonus,1,1,2,k1,goblin,battle,Second,Story\n";
inline const char* kDebugKingdoms = "kingdomKey,kingdomIcon,Access,kingdomBackground,kingdomName\nk1,k1,0,k1_bg,One\n";
inline const char* kDebugCharacters = "id,minion,Name,ShortDescription\ngoblin,true,Goblin,Counts coins\n";

class MissionDebugTest : public ::testing::Test {
protected:
    MissionDebugTest() {
        engine::Application::SetPersistentDataPath(dir.path());
        engine::Application::SetDevelopmentBuild(true);
        engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        engine::Input::Reset();
        engine::Screen::SetSize(1080, 1920);
        DataState::Reset();
        GameConfig::LoadText("{}");
        AdsSdk::SetCurrent(ads);
        AppMetricsSdk::SetCurrent(appMetrics);
        KeepMissionServices(engine, ContentSource::FromTexts(DebugCardTable(), "", "", kDebugMissions, kDebugKingdoms,
                                                             kDebugCharacters));
        KeepAcrossScenes(engine, "Analytics").AddComponent<AnalyticsState>();
        DataState::Load();
        // As the game registers it.
        engine.RegisterScene("MissionScene", [this] {
            engine::CreateObject("EventManager").AddComponent<EventManager>();
            BuildMissionScene(windowServices);
            AddMissionDebugTools();
        });
        guiHook = engine::GUI::Install(engine);
    }
    ~MissionDebugTest() override {
        engine.RemoveFrameHook(guiHook);
        engine::Tweens::KillAll();
        engine::Input::Reset();
        engine::Application::SetDevelopmentBuild(wasDevelopmentBuild);
        AdsSdk::SetCurrent(nullptr);
        AppMetricsSdk::SetCurrent(nullptr);
        DataState::Reset();
        GameConfig::Reset();
        AudioState::_instance.Reset();
    }

    // Starts mission m1 and lets its first card come.
    MissionController& Begin() {
        SceneChanger::currentScene = SceneType::mission;
        for (Mission* mission : CardModel::GetMissions()) {
            if (mission->name == "m1") GameManager::SetCurrentMission(mission);
        }
        engine.LoadSceneNow("MissionScene");
        Frames(70);
        controller = engine.FindObject("MissionController")->GetComponent<MissionController>();
        return *controller;
    }
    // Forgets the progress: the next Begin plays as a new player.
    void ForgetProgress() {
        DataState::Reset();
        std::filesystem::remove(dir / "state.json");
        DataState::Load();
        appMetrics->Clear();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame();
            engine.Frame();
        }
    }
    void FeedFrame(const std::function<void()>& input) {
        engine::Input::BeginFrame();
        input();
        engine.Frame();
    }
    // A pointer click at a screen point, as a finger gives it.
    void ClickAt(engine::Vec2 at) {
        FeedFrame([at] { engine::Input::FeedPointerDown(at); });
        FeedFrame([at] { engine::Input::FeedPointerUp(at); });
    }
    // Clicks the middle of the active object so named, else of the debug button so named.
    void Click(const std::string& name) {
        engine::SceneObject* object = engine.FindObject(name);
        if (object && object->ActiveInHierarchy()) {
            auto at = ScriptRunner::ScreenPointOf(*object);
            ASSERT_TRUE(at) << name;
            ClickAt(*at);
        } else if (auto rect = engine::GUI::ControlRect(name)) {
            ClickAt(rect->center());
        } else {
            FAIL() << "nothing to click named " << name;
        }
    }
    // Replaces a field's text as a player does: focus, erase, type.
    void Type(const std::string& field, const std::string& text) {
        Click(field);
        for (std::size_t i = TextOf(field).size(); i > 0; --i) {
            FeedFrame([] { engine::Input::FeedKeyDown(engine::Key::Backspace); });
        }
        FeedFrame([&] { engine::Input::FeedText(text); });
    }
    // Shows the panel's lower rows.
    void ScrollPanelTo(float normalized) {
        engine.FindObject("debug/panel")->GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(normalized);
        Frames(1);
    }
    std::string TextOf(const std::string& name) {
        engine::SceneObject* object = engine.FindObject(name);
        if (!object) return "(no " + name + ")";
        if (auto* field = object->GetComponent<engine::InputField>()) return field->text();
        auto* text = object->GetComponent<engine::Text>();
        if (!text) text = object->GetComponentInChildren<engine::Text>(true);
        return text ? text->text() : "(no text)";
    }
    // Answers the card on screen as a throw would, without the flight.
    void Answer(bool left) {
        if (SwipeCard* card = controller->CurrentSwipeCard()) engine::DestroyNow(&card->Owner());
        EventManager::TriggerEvent(left ? Events::OnLeftChoice : Events::OnRightChoice);
        Frames(2);
    }
    std::string CurrentCard() const {
        Card* card = controller->Rules().CurrentCard();
        return card ? card->name : "(none)";
    }
    int Param(Modifiers parameter) const { return controller->Rules().Parameters[parameter]; }
    // What analytics heard (reported event names), in order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> names;
        for (const SdkCall& call : appMetrics->Calls()) {
            if (call.call == "reportEvent") names.push_back(call.name);
        }
        return names;
    }

    testing_support::TempDir dir{"velmora-mission-debug"};
    engine::RecordingAudioBackend audio;
    engine::ScopedAudioBackend scopedAudio{audio};
    LiveWindowServices windowServices;
    engine::Engine engine;
    std::shared_ptr<RecordingAdsSdk> ads = std::make_shared<RecordingAdsSdk>();
    std::shared_ptr<RecordingAppMetricsSdk> appMetrics = std::make_shared<RecordingAppMetricsSdk>();
    bool wasDevelopmentBuild = engine::Application::isDevelopmentBuild();
    std::uint64_t guiHook = 0;
    MissionController* controller = nullptr;
};

}  // namespace velmora::testing
