// Every interface term and every content text, in both languages and at a
// narrow and a tall window, in the box the running game shows it in, with the
// real font. The game is played through its screens: the castle, the mission
// map with every kingdom open and its completed missions shown, the collection,
// the shop, the settings and exit windows and a mission's HUD and card; the
// texts a screen shows one at a time (names, choices, titles, short
// descriptions, terms of other states) are pushed through their box in turn.
// What does not fit even at its box's smallest size is listed as
// "text, language, box, needed vs available".

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/SceneChanger.h"
#include "castle/MissionMapTemplates.h"
#include "content/CardModel.h"
#include "content/ContentSource.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/PlatformWindow.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "game_launch.h"
#include "mission/SwipeCardTemplate.h"
#include "platform/standins/NotificationSdk.h"
#include "progress/DataState.h"
#include "progress/GameSettings.h"
#include "startup/GameScenes.h"
#include "support/Fonts.h"
#include "support/TempDir.h"
#include "windows/RewardTemplates.h"

namespace velmora {
namespace {

using engine::SceneObject;
using engine::Text;

struct Shape {
    int width, height;
};
constexpr Shape kShapes[] = {{360, 640}, {1080, 2400}};
constexpr const char* kLanguages[] = {"English", "Russian"};

// Terms the walk does not meet in a box of its own, with where they are shown.
const std::set<std::string> kShownElsewhere = {
    "preloader_loading",        // the preloader's one line, before any content
    "preloader_error_caption",  // the error screen of a damaged install
    "preloader_error_body",     //
    "preloader_error_details",  //
    "preloader_error_quit",     //
    "ad_caption",               // the rewarded-video stand-in's overlay
    "ad_close",                 //
    "ad_countdown",             //
    "ad_unavailable",           //
    "shop_buy",                 // the store stand-in's purchase dialog
    "shop_purchase_confirm",    //
    "shop_purchase_cancel",     //
    "shop_purchase_failed",     //
    "button_ok",                //
    "speech_no_boosters",       // read aloud, never shown
    "missions_locked",          // not used by any screen
    "tutorial_swipe",           //
};

std::string PathOf(const SceneObject& object) {
    std::string path(object.Name());
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) path = std::string(p->Name()) + "/" + path;
    return path;
}

class TextFitTest : public ::testing::Test {
protected:
    TextFitTest() {
        engine::Application::SetPersistentDataPath(data.path());
        engine::Application::ResetQuit();
        const char* assets = std::getenv("VELMORA_ASSETS");
        engine::Assets::SetRoot(assets ? assets : VELMORA_SOURCE_DIR "/assets");
        engine::Assets::AddSearchRoot(VELMORA_BINARY_DIR "/generated-assets");
        for (const auto& mission : ContentSource::FromAssets().Missions()) missionIds.push_back(mission->name);
    }
    ~TextFitTest() override {
        engine.reset();
        engine::Tweens::KillAll();
        engine::PlatformWindow::Reset();
        NotificationSdk::SetCurrent(nullptr);
        GameSettings::Reset();
        engine::Screen::SetSize(1080, 1920);
        engine::TextShaper::SetCurrent(nullptr);
    }

    // A player who has won every mission, in a language, at a window shape.
    void Launch(const std::string& language, Shape shape) {
        this->language = language;
        this->shape = shape;
        std::string missions;
        for (const auto& id : missionIds) {
            missions += (missions.empty() ? "" : ",") + ("\"" + id + "\":{\"isCompleted\":true}");
        }
        data.Write("state.json", R"({"language":")" + language + R"(","missions":{)" + missions + "}}");
        engine.reset();
        engine::PlatformWindow::Reset();
        engine::Screen::SetSize(shape.width, shape.height);
        engine = StartTheGame();
        Frames(3);
        ASSERT_EQ(engine->ActiveSceneName(), "CastleScene");
        ASSERT_EQ(engine::Localization::CurrentLanguage(), language);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Input::BeginFrame();
            engine->Frame();
        }
    }
    void Click(std::string_view name, int frames = 30) {
        SceneObject* object = engine->FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        button->onClick.Invoke();
        Frames(frames);
    }
    void Back() {
        engine::Input::BeginFrame();
        engine::Input::FeedKeyDown(engine::Key::Escape);
        engine->Frame();
        Frames(30);
    }
    Text* TextAt(std::string_view name) { return Under(engine->FindObject(name), "", name); }
    // The text at a path below an object (the object's own with an empty path).
    static Text* Under(SceneObject* object, std::string_view path, std::string_view what = "") {
        SceneObject* at = object && !path.empty() ? object->Find(path) : object;
        Text* text = at ? at->GetComponentInChildren<Text>(true) : nullptr;
        EXPECT_NE(text, nullptr) << "no text at " << what << path;
        return text;
    }

    // The text in its box as it is now.
    void Check(const Text& text) {
        if (text.text().empty() || !text.rectTransform().Owner().IsAlive()) return;
        shown.insert(text.text());
        if (text.Fits()) return;
        const auto r = text.rectTransform().rect();
        // The widest line, or the widest word where one had to be broken.
        float needed = 0;
        for (const auto& line : text.Lines()) needed = std::max(needed, line.width);
        for (const auto& word : engine::WrapText(engine::TextShaper::Current(), text.text(), text.fittedFontSize(), 1))
            needed = std::max(needed, word.width);
        std::ostringstream out;
        out << "\"" << text.text() << "\", " << language << " at " << shape.width << "x" << shape.height << ", "
            << PathOf(text.Owner()) << " (size " << text.fittedFontSize() << "): needs " << needed << " x "
            << static_cast<float>(text.Lines().size()) * text.LineHeight() << ", has " << r.width << " x " << r.height;
        problems.insert(out.str());
    }
    // Every text of the scene, shown or folded away.
    void CheckScene() {
        for (SceneObject* root : engine->Roots()) {
            for (Text* text : root->GetComponentsInChildren<Text>(true)) Check(*text);
        }
    }
    // Each of the texts through one box in turn; the box gets its own text back.
    void Push(Text* text, const std::vector<std::string>& texts) {
        if (!text) return;
        Text& box = *text;
        const std::string own = box.text();
        for (const auto& text : texts) {
            if (text.empty()) continue;
            box.SetText(text);
            Check(box);
        }
        box.SetText(own);
    }
    static std::string Term(const std::string& key) { return engine::Localization::Translate(key); }
    // A term with its number filled in, two digits wide.
    static std::string WithNumber(const std::string& key) {
        std::string text = Term(key);
        if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, "12");
        return text;
    }
    static std::vector<std::string> Terms(std::initializer_list<const char*> keys) {
        std::vector<std::string> out;
        for (const char* key : keys) out.push_back(Term(key));
        return out;
    }

    // Every term of the language is shown in some box, or is known to be shown
    // elsewhere; a term with a number in it matches by its text around the number.
    void CheckEveryTermWasShown() {
        for (const auto& [key, translations] : engine::Localization::Terms()) {
            if (kShownElsewhere.count(key)) continue;
            const std::string text = Term(key);
            const std::string head = text.substr(0, text.find("{0}"));
            bool found = false;
            for (const auto& s : shown) found = found || s.find(head) != std::string::npos;
            if (!found) problems.insert("\"" + text + "\" (" + key + "), " + language + ": not shown in any box");
        }
    }

    void WalkTheGame(const std::string& lang, Shape at) {
        Launch(lang, at);
        if (HasFatalFailure()) return;
        CheckScene();

        // The mission map, every kingdom open and its completed missions unfolded.
        Click("MapButton");
        for (auto* kingdom : CardModel::GetKingdoms()) {
            if (engine->FindObject("ShowCompleted:" + kingdom->id)) Click("ShowCompleted:" + kingdom->id, 2);
        }
        Frames(5);
        CheckScene();
        Push(TextAt("HideCompleted:" + CardModel::GetKingdoms().front()->id),
             Terms({"missions_completed_show", "missions_completed_hide"}));
        {
            // A closed kingdom and a blocked mission show the same names in their own boxes.
            SceneObject& closed =
                engine::Instantiate(ui::KingdomCaptionNoAvailableTemplate(), engine->FindObject("Missions"));
            Frames(1);
            std::vector<std::string> names;
            for (auto* kingdom : CardModel::GetKingdoms()) names.push_back(kingdom->name);
            Push(Under(&closed, "Name"), names);
            Push(Under(&closed, "WinsNeeded"), {WithNumber("missions_wins_needed")});
            SceneObject& blocked =
                engine::Instantiate(ui::MissionPanelBlockedTemplate(), engine->FindObject("Missions"));
            Frames(1);
            Push(Under(&blocked, "Locked/Caption"), Terms({"button_start", "button_restart"}));
            Push(Under(&blocked, "WinsNeeded"), {WithNumber("missions_wins_needed")});
            Push(Under(engine->FindObject("Start:" + missionIds.front()), "Caption"),
                 Terms({"button_start", "button_restart"}));
            // The balloons of the mission type and of a closed kingdom's arms.
            Push(Under(engine->FindObject("Mission:" + missionIds.front()), "TypeIconWell/TypeIcon/Balloon"),
                 Terms({"tooltip_politics", "tooltip_battle", "tooltip_capture", "tooltip_reality", "common_mission"}));
            Push(Under(&closed, "Arms/Balloon"), Terms({"kingdom_locked"}));
        }
        Back();

        Click("CollectionButton");
        CheckScene();
        {
            std::vector<std::string> names, descriptions;
            for (auto* character : CardModel::GetCharacters()) {
                names.push_back(character->name);
                descriptions.push_back(character->description);
            }
            SceneObject* item = engine->FindObject("Character:" + CardModel::GetCharacters().front()->id);
            EXPECT_NE(item, nullptr) << "the collection lists the characters";
            if (item) {
                Push(Under(item, "Caption"), names);
                Push(Under(item, "Details/Description"), descriptions);
                Push(Under(item, "NoMinionDetails/Description"), descriptions);
            }
        }
        Back();

        Click("ShopButton");
        CheckScene();
        {
            std::vector<std::string> boosters;
            for (const auto& [key, translations] : engine::Localization::Terms()) {
                if (key.rfind("booster_", 0) == 0) boosters.push_back(Term(key));
            }
            SceneObject* title = nullptr;
            for (Text* text : engine->FindObject("ShopWindow")->GetComponentsInChildren<Text>(true)) {
                if (!title && text->Owner().Name() == "Title" && text->Owner().Parent()->Name() != "Caption")
                    title = &text->Owner();
            }
            Push(Under(title, "", "the shop's item title"), boosters);
        }
        Back();

        Click("SettingsButton");
        CheckScene();
        Push(Under(engine->FindObject("settings/language"), "Value"), Terms({"language_English", "language_Russian"}));
        Back();
        audio.hasDevice = false;  // the settings' note for a machine without a sound card
        Click("SettingsButton");
        CheckScene();
        Back();
        audio.hasDevice = true;

        {
            // The reward window and its two kinds of card reward.
            SceneObject& reward = engine::Instantiate(ui::RewardWindowTemplate(), engine->FindObject("CastleCanvas"));
            engine::Instantiate(ui::DeckRewardTemplate(), &reward);
            engine::Instantiate(ui::TwoCardRewardTemplate(), &reward);
            Frames(1);
            CheckScene();
            engine->DestroyNow(&reward);
            Frames(1);
        }

        Back();  // the exit dialog
        CheckScene();
        Back();

        // A mission: its HUD, and every card's texts through the card and the lines above it.
        Click("MapButton");
        Click("Start:" + missionIds.front(), 60);
        ASSERT_EQ(engine->ActiveSceneName(), "MissionScene");
        CheckScene();
        std::vector<std::string> names, choices, descriptions, titles;
        for (auto* card : CardModel::Instance()->Cards()) {
            names.push_back(card->characterName);
            choices.push_back(card->leftChoicesDescription);
            choices.push_back(card->rightChoicesDescription);
            descriptions.push_back(card->description);
            titles.push_back(card->missionTitle);
        }
        for (auto* mission : CardModel::Instance()->Missions()) titles.push_back(mission->missionName);
        // A card of the game's own make, where the mission's cards are shown.
        SceneObject* card = TextAt("CardDescription")
                                ? &engine::Instantiate(SwipeCardTemplate(), TextAt("CardDescription")->Owner().Parent())
                                : nullptr;
        Frames(1);
        Push(Under(card, "NamePlate/CharacterName"), names);
        Push(Under(card, "ChoiceLeftText"), choices);
        Push(Under(card, "ChoiceRightText"), choices);
        Push(TextAt("CardDescription"), descriptions);
        Push(TextAt("MissionTitle"), titles);
        // The notice of a save that waits for its retry, kept over every scene.
        Push(TextAt("SaveNotice"), Terms({"save_pending", "settings_save_pending"}));
        Back();  // the mission's exit dialog
        CheckScene();
        CheckEveryTermWasShown();
    }

    testing_support::TempDir data{"velmora-text-fit"};
    engine::RecordingAudioBackend audio;
    engine::ScopedAudioBackend scopedAudio{audio};
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> missionIds;
    std::string language;
    Shape shape{};
    std::set<std::string> shown;
    std::set<std::string> problems;
};

TEST_F(TextFitTest, EveryTermAndNameFitsItsBoxInBothLanguages) {
    VELMORA_FONTS_OR_SKIP(fonts);
    for (const char* lang : kLanguages) {
        for (Shape at : kShapes) {
            shown.clear();
            WalkTheGame(lang, at);
            if (HasFatalFailure()) return;
        }
    }
    std::string list;
    for (const auto& p : problems) list += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " texts do not fit:" << list;
}

}  // namespace
}  // namespace velmora
