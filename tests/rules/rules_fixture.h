/*
 * Builds a small running game for the rules tests: a catalog from text tables, an event bus with a
 * listener, GameManager, a scene switcher and an advertising service on a recording SDK. The
 * RulesTest constructor first points the shared state at a temporary folder, then creates the
 * objects, and loads the progress last. Tests act through GameManager and read the effects from
 * DataState, from the saved file or from what the listener and the fake SDK hold. The destructor
 * clears the process-wide state so that the next test starts clean of it.
 */
#pragma once
// The rules service over a temporary data folder and a small catalog, with the
// bus, a scene switcher (no overlay: fades stay pending) and a fake ads SDK.
//   deck "start": s1 s2 (general, goblin)
//   deck "bonus3": g1 g2 g3 (general, goblin) and w1 (trigger, witch)
//   deck "k1m0b": f1 f2 (general, goblin)
//   missions k1m0p (bonus k1m0b) and m1 (bonus bonus3) in kingdom k1, m2 in k2
//   characters goblin and witch (no "ending")

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "content/CardModel.h"
#include "content/ContentSource.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "platform/standins/AdsSdk.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/AdvertisingState.h"
#include "support/TempDir.h"

namespace velmora::testing {

inline std::string RulesCardTable() {
    auto line = [](const std::string& id, const std::string& type, const std::string& who, const std::string& deck) {
        // Four given cells, five fixed ones (the mission title is blank) and 20 empty ones make
        // the 29 columns of the header below. The order must match that header.
        return id + "," + type + "," + who + "," + deck + ",Name,,Text,Yes,No" + std::string(20, ',') + "\n";
    };
    return "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,leftChoicesDescription,"
           "rightChoicesDescription,leftMission,rightMission,leftRedirect,rightRedirect,leftRemoteRedirect,"
           "rightRemoteRedirect,leftMoney,rightMoney,leftFear,rightFear,leftMagic,rightMagic,leftMight,rightMight,"
           "leftRemoveSelf,rightRemoveSelf,leftAddBooster,rightAddBooster,leftParameters,rightParameters\n" +
           line("s1", "general", "goblin", "start") + line("s2", "general", "goblin", "start") +
           line("g1", "general", "goblin", "bonus3") + line("g2", "general", "goblin", "bonus3") +
           line("g3", "general", "goblin", "bonus3") + line("w1", "trigger", "witch", "bonus3") +
           line("f1", "general", "goblin", "k1m0b") + line("f2", "general", "goblin", "k1m0b");
}

// The third column ties a mission to the deck it adds when won. m2 names "none", for which the
// card table has no cards.
inline const char* kRulesMissions =
    "missionName,missionDeckID,BonusDeckID,Access,MinRangeRedirect,MaxRangeRedirect,kingdom,Characters,type,caption,"
    "Description\n"
    "k1m0p,k1m0p,k1m0b,0,1,2,k1,goblin,politics,First,Tutorial\n"
    "m1,m1,bonus3,1,1,2,k1,goblin,battle,Second,Story\n"
    "m2,m2,none,2,1,2,k2,witch,money,Third,Story\n";
inline const char* kRulesKingdoms =
    "kingdomKey,kingdomIcon,Access,kingdomBackground,kingdomName\nk1,k1,0,k1_bg,One\nk2,k2,2,k2_bg,Two\n";
// The ending character is left out so that a test can show it is not met.
inline const char* kRulesCharacters =
    "id,minion,Name,ShortDescription\ngoblin,true,Goblin,Counts coins\nwitch,false,Witch,Brews\n";

// Hears OnBoosterCountChanged.
class BoosterListener : public engine::Component {
public:
    // One entry for each event, in the order heard; the payload pairs a booster's name with its
    // new count as text.
    std::vector<EventPayload> heard;

protected:
    void OnCreate() override {
        EventManager::StartListening(Events::OnBoosterCountChanged, this, &BoosterListener::Heard);
    }
    void OnDestroy() override {
        // Undoes the subscription made in OnCreate with the same arguments. The bus holds a
        // reference to this object, so it must not keep it after the object is gone.
        EventManager::StopListening(Events::OnBoosterCountChanged, this, &BoosterListener::Heard);
    }

private:
    // An event without a payload is kept as an empty one, so the number of entries still equals
    // the number of events.
    void Heard(const EventPayload* payload) { heard.push_back(payload ? *payload : EventPayload{}); }
};

class RulesTest : public ::testing::Test {
protected:
    RulesTest() {
        engine::Application::SetPersistentDataPath(dir.path());
        DataState::Reset();
        GameConfig::LoadText("{}");
        // The members are already built when this body runs, so ads is set. It becomes the current
        // SDK before the advertising component is created.
        AdsSdk::SetCurrent(ads);
        auto& model = engine.CreateObject("Catalog").AddComponent<CardModel>();
        model.contentSource =
            ContentSource::FromTexts(RulesCardTable(), "", "", kRulesMissions, kRulesKingdoms, kRulesCharacters);
        auto& bus = engine.CreateObject("Bus");
        // The bus goes on before the listener, whose OnCreate subscribes through it.
        bus.AddComponent<EventManager>();
        boosters = &bus.AddComponent<BoosterListener>();
        engine.CreateObject("GameManager").AddComponent<GameManager>();
        engine.Instantiate([](engine::SceneObject* parent) -> engine::SceneObject& {
            auto& object = engine::CreateObject("SceneChanger", parent);
            auto& changer = object.AddComponent<SceneChanger>();
            // Filled inside the builder, so the switcher already knows both scenes when
            // Instantiate gets the object back.
            changer.sceneNames = {{SceneType::castle, "CastleScene"}, {SceneType::mission, "MissionScene"}};
            return object;
        });
        engine.Instantiate([](engine::SceneObject* parent) -> engine::SceneObject& {
            auto& object = engine::CreateObject("Advertising", parent);
            auto& state = object.AddComponent<AdvertisingState>();
            state.sdkKey = std::string(86, 'K');
            state.adUnitId = "c78a8a08d83542f1";
            return object;
        });
        // Comes last, when the catalog and the services are in place.
        DataState::Load();
    }
    // Runs while the engine and its components still exist, since members are destroyed after this
    // body.
    ~RulesTest() override {
        AdsSdk::SetCurrent(nullptr);
        DataState::Reset();
        GameConfig::Reset();
    }

    // Returns the catalog's own mission, not a copy, so tests may compare addresses. An unknown id
    // throws and fails the test with its name, instead of handing on a null pointer.
    Mission& MissionById(const std::string& id) {
        for (Mission* m : CardModel::GetMissions()) {
            if (m->name == id) return *m;
        }
        throw std::runtime_error("no mission " + id);
    }
    std::string FileText() const { return testing_support::ReadText(dir / "state.json"); }

    testing_support::TempDir dir{"velmora-rules"};
    engine::Engine engine;
    std::shared_ptr<RecordingAdsSdk> ads = std::make_shared<RecordingAdsSdk>();
    // Points to a component owned by the engine, so it must not be deleted here or used after the
    // engine is gone.
    BoosterListener* boosters = nullptr;
};

}  // namespace velmora::testing
