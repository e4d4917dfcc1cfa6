// The castle and the windows it opens (mission map, collection, shop,
// settings, exit dialog) built over fake services: what they show, remember,
// start, buy, set and leave goes through them alone, so two castles over two
// sets share nothing.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/EventManager.h"
#include "app/UiBuilder.h"
#include "castle/CastleScene.h"
#include "castle/CollectionWindow.h"
#include "castle/MissionMapTemplates.h"
#include "castle/MissionMapWindow.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "game_services_fixture.h"
#include "windows/ExitWindow.h"
#include "windows/ShopWindow.h"

namespace velmora::testing {
namespace {

// Runs the castle and its windows over fakes that record what is asked of them. Enter points
// current at one set of fakes and loads the scene, whose builder hands that set to the castle. The
// tests then fire buttons or keys, let frames pass, and compare the screen with the fake's
// records. Two sets in one engine show whether anything leaks from one to the other. The fakes are
// declared before the engine, so they outlive the scene objects that refer to them.
class CastleOverFakesTest : public ::testing::Test {
protected:
    CastleOverFakesTest() {
        engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        engine::Input::Reset();
        engine::Screen::SetSize(1080, 1920);
        GameConfig::LoadText(R"({"Buildings":[
            {"type":"Barracks","missionId":"m1","character":"general"},
            {"type":"Tavern","missionId":"m2","character":"cat"}]})");
        // As the game registers it, with the scene's bus.
        engine.RegisterScene("CastleScene", [this] {
            // The bus is made before the castle, so it already exists while the castle is being
            // built.
            engine::CreateObject("EventManager").AddComponent<EventManager>();
            // current is read when the scene loads, not when it is registered, so one registration
            // serves both sets of services.
            BuildCastleScene(*current);
        });
    }
    // Tweens, input and configuration are static state that would otherwise carry over into the
    // next test.
    ~CastleOverFakesTest() override {
        engine::Tweens::KillAll();
        engine::Input::Reset();
        GameConfig::Reset();
    }

    // Enters a castle over the services and runs that many frames.
    void Enter(GameServices& services, int frames = 1) {
        // Must come before the load, because the scene builder dereferences current during it.
        current = &services;
        engine.LoadSceneNow("CastleScene");
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame();
            engine.Frame();
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame();
            engine.Frame();
        }
    }
    void Click(const std::string& name, int frames = 2) {
        engine::SceneObject* object = engine.FindObject(name);
        // A failed ASSERT leaves this helper alone; the calling test goes on with its next line.
        ASSERT_NE(object, nullptr) << name;
        object->GetComponent<engine::Button>()->onClick.Invoke();
        Frames(frames);
    }
    void Key(engine::Key key) {
        engine::Input::BeginFrame();
        engine::Input::FeedKeyDown(key);
        engine.Frame();
    }
    BuildingSpriteSet& Building(BuildingType type) {
        return *engine.FindObjectOfType<BuildingController>()->GetBuildingSpriteSet(type);
    }

    // The order of these members matters: they are destroyed in reverse, so the engine goes first
    // and the services after it.
    FakeGameServices first, second;
    GameServices* current = &first;
    engine::Engine engine;
};

TEST_F(CastleOverFakesTest, TheBuildingsFollowTheServicesWinsAndEachSetRemembersItsOwnSites) {
    // This visit matters beyond its checks: showing the sites is what makes the first set remember
    // them as unfinished.
    Enter(first);
    EXPECT_TRUE(Building(BuildingType::Barracks).unfinished->Owner().ActiveInHierarchy());
    EXPECT_FALSE(Building(BuildingType::Barracks).finished->Owner().ActiveInHierarchy());
    EXPECT_EQ(first.UnfinishedBuildings(), (std::vector<BuildingType>{BuildingType::Barracks, BuildingType::Tavern}));

    // Over services that never showed the site, a won mission's building is simply finished.
    second.finishedMissions = {"m1"};
    // Ninety frames give a reveal time to begin, so the silent Construction count below means that
    // none was started.
    Enter(second, 90);
    EXPECT_TRUE(Building(BuildingType::Barracks).finished->Owner().ActiveInHierarchy());
    EXPECT_EQ(Building(BuildingType::Barracks).finished->color.a, 1);
    EXPECT_FALSE(Building(BuildingType::Barracks).unfinished->Owner().ActiveInHierarchy());
    EXPECT_EQ(second.Played(SoundType::Construction), 0);
    EXPECT_EQ(second.UnfinishedBuildings(), (std::vector<BuildingType>{BuildingType::Tavern}));

    // The set that showed it reveals it, with the sound played through it.
    first.finishedMissions = {"m1"};
    // The same win as in the second set, but here Barracks was recorded as a site earlier, so the
    // building is revealed instead of simply standing there. The longer run lets the fade reach
    // full alpha.
    Enter(first, 150);
    EXPECT_EQ(first.Played(SoundType::Construction), 1);
    EXPECT_EQ(Building(BuildingType::Barracks).finished->color.a, 1);
    // The revealed building has left the list, so a later visit has no site of Barracks left to
    // reveal.
    EXPECT_EQ(first.UnfinishedBuildings(), (std::vector<BuildingType>{BuildingType::Tavern}));
    EXPECT_EQ(second.Played(SoundType::Construction), 0);
}

TEST_F(CastleOverFakesTest, TheMissionMapListsAndStartsThroughTheServices) {
    // With a0 as the single win, a1 at 1 can be started, a2 at 2 is blocked, and k2 at 5 shows its
    // caption without b1.
    first.AddKingdom("k1", 0);
    first.AddMission("a0", "k1", 0);
    first.AddMission("a1", "k1", 1);
    first.AddMission("a2", "k1", 2);
    first.AddKingdom("k2", 5);
    first.AddMission("b1", "k2", 5);
    first.finishedMissions = {"a0"};
    // A bare scene with just the event bus: the map window is built directly from its template,
    // without a castle around it.
    engine.RegisterScene("Map", [] { engine::CreateObject("EventManager").AddComponent<EventManager>(); });
    engine.LoadSceneNow("Map");
    engine::Canvas& canvas = ui::ScreenCanvas("Canvas");
    engine::SceneObject& window = engine::Instantiate(ui::MissionMapWindowTemplate(first), &canvas.Owner());
    for (int i = 0; i < 20; ++i) {
        engine::Input::BeginFrame();
        engine.Frame();
    }

    // The won mission first and folded away, the rest by access; a closed kingdom is its caption only.
    std::vector<std::string> entries;
    // Each child becomes one readable word or phrase: its name, or "divider", then "blocked" for a
    // mission panel without a start button, then "hidden" for an inactive object. One comparison
    // thus checks order, access and folding together.
    for (engine::SceneObject* child : window.GetComponent<MissionWindow>()->missionsContainer->Children()) {
        std::string entry = child->GetComponent<MissionDivider>() ? "divider" : child->Name();
        if (auto* panel = child->GetComponent<MissionPanel>(); panel && !panel->startButton) entry += " blocked";
        if (!child->ActiveSelf()) entry += " hidden";
        entries.push_back(entry);
    }
    // Stops here on a short list, because the resize below would pad it with empty strings.
    // Children after the sixth are not compared.
    ASSERT_GE(entries.size(), 6u);
    entries.resize(6);
    EXPECT_EQ(entries, (std::vector<std::string>{"Kingdom:k1", "Mission:a0 hidden", "divider hidden", "Mission:a1",
                                                 "Mission:a2 blocked", "Kingdom:k2"}));
    // One win, a0, out of the three missions of k1; b1 belongs to k2 and does not count.
    EXPECT_EQ(engine.FindObject("Kingdom:k1")->GetComponent<KingdomPanel>()->missionCount->text(), "(1 / 3)");

    engine.FindObject("Start:a1")->GetComponent<engine::Button>()->onClick.Invoke();
    // The fake notes the mission instead of launching it. The size is asserted first because the
    // next line reads element 0.
    ASSERT_EQ(first.started.size(), 1u);
    EXPECT_EQ(first.started[0]->name, "a1");
}

TEST_F(CastleOverFakesTest, TheCollectionShowsAndClaimsThroughTheServices) {
    first.AddCharacter(Characters::general, true);
    first.AddCharacter(Characters::cat, true);
    first.AddCharacter(Characters::witch, false);
    // General is the one character with a record, which makes it met; cat has none and so shows as
    // unmet.
    first.records[Characters::general] = DataCharacter(12);
    Enter(first);
    engine.FindObject("CollectionButton")->GetComponent<engine::Button>()->onClick.Invoke();
    for (int i = 0; i < 20; ++i) {
        engine::Input::BeginFrame();
        engine.Frame();
    }
    // Looks the item up by name on every call and dereferences the result, so the character must
    // be in the open collection.
    auto item = [&](const char* id) {
        return engine.FindObject(std::string("Character:") + id)->GetComponent<CollectionItem>();
    };
    EXPECT_EQ(std::count(first.windows.sounds.begin(), first.windows.sounds.end(), SoundType::WindowOpen), 1)
        << "the collection opens with its sound, through the services";
    EXPECT_EQ(item("general")->caption->text(), "Name of general");
    // The count is shown as it is, past the ten needed for a reward.
    EXPECT_EQ(item("general")->progressCardCount->text(), "12/10");
    ASSERT_TRUE(item("cat")->unknownBlock);
    EXPECT_TRUE(item("cat")->unknownBlock->ActiveSelf()) << "unmet";
    ASSERT_NE(engine.FindObject("Character:witch"), nullptr);

    // Calls the handler directly. A claim costs ten: 12 − 10 = 2, which the fake's record and the
    // item's text must both show.
    item("general")->OnGetRewardButtonClick();
    EXPECT_EQ(first.claims, (std::vector<Characters>{Characters::general}));
    EXPECT_EQ(first.records[Characters::general].nextBonusCount, 2);
    EXPECT_EQ(item("general")->progressCardCount->text(), "2/10") << "shown again after the claim";
    // Two is below ten, so the button is locked again.
    EXPECT_TRUE(item("general")->startButtonLocked->ActiveSelf());
}

TEST_F(CastleOverFakesTest, TheShopSettingsAndExitDialogGoThroughTheServicesToo) {
    FakeWindowServices& windows = first.windows;
    // One purchase adds buyCount, 3, to the stock of 2 set below. The price is given both as a
    // number and as ready text.
    windows.store = StoreCatalog::FromJson(R"({"products":[
        {"id":"magic","itemType":["MagicStone"],"buyCount":3,"localizedPrice":0.99,
         "localizedPriceString":"0,99 €","isoCurrencyCode":"EUR"}]})");
    windows.boosters[BoosterType::MagicStone] = 2;
    windows.settings[WindowServices::Toggle::music] = true;
    windows.languages = {engine::SystemLanguage::English, engine::SystemLanguage::Russian};
    windows.storedLanguage = engine::SystemLanguage::English;
    windows.soundDevice = false;
    Enter(first);

    // The shop sells the fake store's product, counts the fake's stock and credits it.
    Click("ShopButton", 20);
    auto* item = engine.FindObject("ShopItem:magic")->GetComponent<ShopItem>();
    // The store's own text is shown, with its decimal comma, not one formatted from 0.99.
    EXPECT_EQ(item->priceString->text(), "0,99 €");
    EXPECT_EQ(item->inStockCountString->text(), "x2");
    Click("Buy:magic");
    // Buying takes two steps: the button brings up the store's sheet, and the purchase goes
    // through once that is confirmed.
    ASSERT_NE(engine.FindObject("StoreSheet"), nullptr) << "the store asks for the fake's product";
    Click("StoreConfirm");
    // 2 in stock + 3 bought = 5.
    EXPECT_EQ(windows.boosters[BoosterType::MagicStone], 5);
    EXPECT_EQ(item->inStockCountString->text(), "x5");
    EXPECT_EQ(std::count(windows.sounds.begin(), windows.sounds.end(), SoundType::Purchase), 1);
    // A single press: within the forty frames that follow, the shop is gone and both closing
    // sounds have been recorded.
    Key(engine::Key::Escape);
    Frames(40);
    ASSERT_EQ(engine.FindObject("ShopWindow"), nullptr);
    auto played = [&windows](SoundType sound) {
        return std::count(windows.sounds.begin(), windows.sounds.end(), sound);
    };
    // The sounds are counted from the start of the test, so a window opened earlier would raise
    // this number.
    EXPECT_EQ(played(SoundType::WindowOpen), 2) << "the shop and its reward window";
    EXPECT_EQ(played(SoundType::WindowClose), 2) << "both closed by the back key";

    // The settings show and write the fake's values and pick among its languages.
    Click("SettingsButton", 20);
    // Compared through Translate rather than as literals, because this fixture sets no terms of
    // its own.
    const std::string on = engine::Localization::Translate("settings_on");
    const std::string off = engine::Localization::Translate("settings_off");
    auto value = [this](const char* row) {
        return engine.FindObject(row)->GetComponentInChildren<engine::Text>(true)->text();
    };
    EXPECT_EQ(value("settings/music"), on);
    // Sound reads as off because soundDevice is false; no sound toggle was set on the fake.
    EXPECT_EQ(value("settings/sound"), off);
    EXPECT_TRUE(engine.FindObject("settings/sound/note")->ActiveSelf()) << "the fake has no sound device";
    Click("settings/music");
    EXPECT_FALSE(windows.settings[WindowServices::Toggle::music]);
    EXPECT_EQ(value("settings/music"), off);
    Click("settings/language");
    // With two languages offered and English stored, one click moves on to Russian, and it is
    // applied once.
    EXPECT_EQ(windows.applied, std::vector<engine::SystemLanguage>{engine::SystemLanguage::Russian});
    Click("SettingsCloseButton", 40);
    ASSERT_EQ(engine.FindObject("SettingsWindow"), nullptr);

    // The back key's dialog opens the settings over the same services, and leaves through them.
    Key(engine::Key::Escape);
    Frames(2);
    Click("DialogSettingsButton", 40);
    EXPECT_EQ(value("settings/music"), off) << "the fake's setting, not the settings store's";
    Click("SettingsCloseButton", 40);
    Key(engine::Key::Escape);
    Frames(20);
    // Looked up after the second press, since the way through the settings lies between the two
    // dialogs.
    auto* dialog = engine.FindObjectOfType<ExitWindow>();
    ASSERT_NE(dialog, nullptr);
    Click("LeaveButton");
    // The fake counts the request and the application is not asked to quit, which is also why the
    // same dialog can be used again below.
    EXPECT_EQ(windows.quits, 1);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // The same button leads elsewhere once the type changes: Game asks the services to quit,
    // Mission asks them to return.
    dialog->SetType(ExitWindow::Types::Mission);
    Click("LeaveButton");
    EXPECT_EQ(windows.returns, 1);
}

}  // namespace
}  // namespace velmora::testing
