// The mission scene as the game builds it, over a small catalog: the camera,
// the cards' sounds and titles, the delayed card after a remote redirect, the
// tutorial hand, the advertisement preload and what the narrator reads aloud.
// Simulated frames of 1/60 s.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AudioState.h"
#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "app/SpeechState.h"
#include "content/CardModel.h"
#include "content/ContentSource.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "mission/MissionController.h"
#include "mission/MissionScene.h"
#include "mission/SwipeCard.h"
#include "mission/mission_services_fixture.h"
#include "platform/LaunchOptions.h"
#include "platform/standins/AdsSdk.h"
#include "platform/standins/RecordingSpeech.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"
#include "services/AdvertisingState.h"
#include "support/CardTableText.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

using Cells = CardCells;

// m1: "Dawn", "Dawn" again, then an empty title; its first card's left answer
// takes money to 0 and its right answer sends a trigger card to the back.
std::string CardTable() {
    std::string csv = CardTableHeader();
    // The map passed in holds the columns in which a card differs, such as leftMoney. The columns
    // below are written over it, so a caller cannot set a title or a description through it.
    auto card = [](std::string id, std::string type, std::string pack, std::string title, Cells effects = {}) {
        effects["id"] = id;
        effects["cardType"] = type;
        effects["characterPortraitType"] = "goblin";
        effects["pack"] = pack;
        effects["characterName"] = "Goblin";
        effects["missionTitle"] = title;
        effects["description"] = "Speech of " + id;
        effects["leftChoicesDescription"] = "Yes";
        effects["rightChoicesDescription"] = "No";
        return CardTableLine(effects);
    };
    csv += card("m1_a", "mission", "m1", "Dawn", {{"leftMoney", "-5"}, {"rightRemoteRedirect", "m1_t"}});
    csv += card("m1_b", "mission", "m1", "Dawn");
    csv += card("m1_c", "mission", "m1", "");
    csv += card("m1_t", "trigger", "m1", "");
    csv += card("k_a", "mission", "k1m0p", "First");
    csv += card("s1", "general", "start", "");
    csv += card("s2", "general", "start", "");
    // t1 to t8 are failure cards and t9 to t13 trigger cards. The tests meet two of them when
    // money reaches 0: t1 when no money stone is held, t9 when one is.
    for (int i = 1; i <= 13; ++i) csv += card("t" + std::to_string(i), i <= 8 ? "failure" : "trigger", "special", "");
    return csv;
}

// Adjacent literals join into one CSV text, so the header is a single row although it is split
// after "caption,". The missionDeckID values match the pack column of CardTable(), and that is how
// m1 gets m1_a, m1_b and m1_c.
const char* kMissions =
    "missionName,missionDeckID,BonusDeckID,Access,MinRangeRedirect,MaxRangeRedirect,kingdom,Characters,type,caption,"
    "Description\n"
    "k1m0p,k1m0p,none,0,1,2,k1,goblin,politics,First,Tutorial\n"
    "m1,m1,none,1,1,2,k1,goblin,battle,Second,Story\n";
const char* kKingdoms = "kingdomKey,kingdomIcon,Access,kingdomBackground,kingdomName\nk1,k1,0,k1_background,One\n";
// The id matches the characterPortraitType of the cards above and the goblin in the Characters
// column of both missions.
const char* kCharacters = "id,minion,Name,ShortDescription\ngoblin,true,Goblin,Counts coins\n";

// Names the clip after its sound type, so a test can compare the recorded one-shots with plain
// names such as "CardRotate".
std::shared_ptr<engine::AudioClip> Clip(SoundType type) {
    return std::make_shared<engine::AudioClip>(engine::AudioClip{ToString(type), ToString(type)});
}

// Holds one engine with recorded audio and advertisements over a temporary progress folder. A test
// calls Begin() first, then moves time with Frames() and answers cards with Answer(). Much of the
// state behind it is static, so the constructor resets it before use and the destructor resets it
// again for the next test.
class MissionScreenTest : public ::testing::Test {
protected:
    MissionScreenTest() {
        // The data path is set before DataState::Load() below, so progress is read from this
        // test's own folder.
        engine::Application::SetPersistentDataPath(dir.path());
        engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
        engine::Input::Reset();
        DataState::Reset();
        GameConfig::LoadText("{}");
        AdsSdk::SetCurrent(ads);
        auto& sounds = KeepMissionServices(
            engine, ContentSource::FromTexts(CardTable(), "", "", kMissions, kKingdoms, kCharacters));
        // Gives a clip to each sound type, so that whatever the scene plays has a name to be
        // recorded under.
        for (const auto& entry : EnumValues<SoundType>()) sounds.sounds.push_back({entry.value, Clip(entry.value)});
        DataState::Load();
        // The builder runs at each LoadSceneNow(), not here, so a test may load the scene several
        // times. The EventManager is created before the mission scene that is built next to it.
        engine.RegisterScene("MissionScene", [this] {
            engine::CreateObject("EventManager").AddComponent<EventManager>();
            BuildMissionScene(windowServices);
        });
    }
    // The body runs before the members are destroyed, so the tweens are killed while the engine
    // and its objects still exist.
    ~MissionScreenTest() override {
        engine::Tweens::KillAll();
        engine::Input::Reset();
        AdsSdk::SetCurrent(nullptr);
        DataState::Reset();
        GameConfig::Reset();
        AudioState::_instance.Reset();
    }

    // Starts the mission's scene and lets its first card come.
    MissionController& Begin(const std::string& missionId, int width = 1080, int height = 1920) {
        // The size is set before the load, so the scene is built for this screen.
        engine::Screen::SetSize(width, height);
        for (Mission* mission : CardModel::GetMissions()) {
            // An id that matches no mission leaves the current mission as it was, so a misspelt id
            // does not fail here.
            if (mission->name == missionId) GameManager::SetCurrentMission(mission);
        }
        engine.LoadSceneNow("MissionScene");
        // This frame counts towards later waits: Begin() followed by Frames(54) makes 55 frames,
        // about 0.92 s.
        Frames(1);
        // Fetched again after each load, so that Answer() and CardOnScreen() work on the scene
        // loaded last.
        controller = engine.FindObject("MissionController")->GetComponent<MissionController>();
        return *controller;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The input frame opens before the engine frame. Press() keeps the same order and
            // feeds its key between the two.
            engine::Input::BeginFrame();
            engine.Frame();
        }
    }
    // Answers the card on screen as a throw would, without the flight.
    void Answer(bool left) {
        // The card goes before the event is raised, so a next card that comes at once does not
        // find the old one. With no card on screen this step is skipped and the event is still
        // raised.
        if (SwipeCard* card = controller->CurrentSwipeCard()) engine::DestroyNow(&card->Owner());
        // Cleared before the event, so OneShots() then holds what the answer caused, including
        // sounds played while the event is handled.
        audio.Clear();
        EventManager::TriggerEvent(left ? Events::OnLeftChoice : Events::OnRightChoice);
    }
    std::string CardOnScreen() {
        SwipeCard* card = controller->CurrentSwipeCard();
        return card && card->cardData ? card->cardData->name : std::string("(none)");
    }
    // The name must belong to an object with a Text in the loaded scene, because neither lookup is
    // checked. Take the reference again after another Begin().
    engine::Text& TextNamed(const char* name) { return *engine.FindObject(name)->GetComponent<engine::Text>(); }

    testing_support::TempDir dir{"velmora-mission-screen"};
    engine::RecordingAudioBackend audio;
    // Members are destroyed in reverse order: the engine goes first, then this scope, then the
    // backend it refers to, and the temporary folder last.
    engine::ScopedAudioBackend scopedAudio{audio};
    LiveWindowServices windowServices;
    engine::Engine engine;
    std::shared_ptr<RecordingAdsSdk> ads = std::make_shared<RecordingAdsSdk>();
    // Null until Begin() has run, so Answer() and CardOnScreen() need it first.
    MissionController* controller = nullptr;
};

TEST_F(MissionScreenTest, TallScreensKeepTheSceneWidthAcross) {
    struct Case {
        int width, height;
        float orthographicSize;
    };
    // The width shown follows from size × width / height: 1600 × 1080 / 2400 = 720 and 1280 × 1080
    // / 1920 = 720, the same on both screens.
    for (Case test : {Case{1080, 2400, 1600}, Case{1080, 1920, 1280}}) {
        Begin("m1", test.width, test.height);
        EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize, test.orthographicSize) << test.height;
    }
}

TEST_F(MissionScreenTest, TheFirstCardComesAfterASecondWithItsSpeechAndTitle) {
    Begin("m1");
    // With the frame inside Begin() this makes 55 frames, just short of a second. The ten after it
    // make 65, about 1.08 s, so the two checks enclose the one-second wait.
    Frames(54);
    EXPECT_EQ(CardOnScreen(), "(none)");
    Frames(10);
    EXPECT_EQ(CardOnScreen(), "m1_a");
    Frames(60);
    EXPECT_EQ(TextNamed("MissionTitle").text(), "Dawn");
    EXPECT_EQ(TextNamed("CardDescription").text(), "Speech of m1_a");
    EXPECT_NEAR(TextNamed("CardDescription").color().a, 1, 1e-3) << "faded in";
    EXPECT_EQ(audio.OneShots(),
              (std::vector<std::string>{"CardDistribute", "CardDistribute", "CardDistribute", "CardRotate"}))
        << "three card backs dealt, then the card";
}

TEST_F(MissionScreenTest, ASaveThatFailsAsACharacterFirstAppearsStillShowsTheWholeCard) {
    // A folder where the progress file goes: meeting the goblin can't be saved.
    std::filesystem::remove(dir / "state.json");
    // The file has to be removed first, because a directory cannot be created where a regular file
    // stands. Removing a file that does not exist is no error.
    std::filesystem::create_directory(dir / "state.json");
    Begin("m1");
    Frames(120);
    ASSERT_EQ(CardOnScreen(), "m1_a");
    EXPECT_TRUE(DataState::characters().contains(Characters::goblin)) << "met, in memory";
    EXPECT_TRUE(DataState::IsSavePending());
    EXPECT_EQ(TextNamed("CardDescription").text(), "Speech of m1_a");
    EXPECT_EQ(TextNamed("MissionTitle").text(), "Dawn");
    EXPECT_EQ(audio.OneShots().back(), "CardRotate");
    SwipeCard* card = controller->CurrentSwipeCard();
    EXPECT_TRUE(card->onBeginDrag && card->onEndDrag && card->acceptKeys) << "the card takes drags and keys";
}

TEST_F(MissionScreenTest, TheSpeechFadesOutAndTheNextOneFadesIn) {
    Begin("m1");
    Frames(120);
    Answer(true);  // money to 0: the limit card comes at once
    engine::Text& speech = TextNamed("CardDescription");
    struct Step {
        int frames;  // since the answer
        const char* text;
        float minAlpha, maxAlpha;
    };
    int done = 0;
    // The text changes between frames 9 and 18, while it is nearly invisible, and is fully opaque
    // again by frame 45, 0.75 s after the answer. The bounds in mid-fade are wide, so the test
    // does not fix the exact curve.
    for (Step step : {Step{9, "Speech of m1_a", 0.2f, 0.9f}, Step{18, "Speech of t1", 0, 0.05f},
                      Step{30, "Speech of t1", 0.1f, 0.9f}, Step{45, "Speech of t1", 0.999f, 1}}) {
        // The steps count from the answer, so this runs only the difference: 9, 9, 12 and 15
        // frames.
        Frames(step.frames - done);
        done = step.frames;
        EXPECT_EQ(speech.text(), step.text) << step.frames;
        EXPECT_GE(speech.color().a, step.minAlpha) << step.frames;
        EXPECT_LE(speech.color().a, step.maxAlpha) << step.frames;
    }
}

TEST_F(MissionScreenTest, EachKindOfCardHasItsSound) {
    struct Case {
        int moneyStones;
        std::string next;
        std::vector<std::string> sounds;
    };
    for (const Case& test :
         {Case{0, "t1", {"MissionFail", "CardRotate"}}, Case{1, "t9", {"BoosterUse", "CardRotate"}}}) {
        // Starts each round from fresh progress, so neither boosters nor money carry over from the
        // round before.
        DataState::Init();
        if (test.moneyStones) DataState::AddBooster(BoosterType::MoneyStone, test.moneyStones);
        Begin("m1");
        Frames(70);
        // No frames follow: the limit card and its sounds must come while the event is handled.
        Answer(true);  // money 5 − 5 = 0
        EXPECT_EQ(CardOnScreen(), test.next);
        std::vector<std::string> sounds;
        for (const auto& sound : audio.OneShots()) {
            // The purchase sound is left out, as this test compares the sounds that belong to the
            // cards.
            if (sound != "Purchase") sounds.push_back(sound);
        }
        EXPECT_EQ(sounds, test.sounds) << test.next;
    }
    // Progress is not renewed for this part. The right answer does not touch money, so a money
    // stone makes no difference to it.
    Begin("m1");
    Frames(70);
    Answer(false);  // to the trigger card at the back: m1_b comes after the card backs
    Frames(70);
    ASSERT_EQ(CardOnScreen(), "m1_b");
    EXPECT_EQ(audio.OneShots(),
              (std::vector<std::string>{"CardDistribute", "CardDistribute", "CardDistribute", "CardRotate"}))
        << "a plain card only turns";
}

TEST_F(MissionScreenTest, TheTitleSlidesOnlyWhenItChanges) {
    Begin("m1");
    Frames(100);
    engine::Text& title = TextNamed("MissionTitle");
    engine::Text& old = TextNamed("OldMissionTitle");
    ASSERT_EQ(title.text(), "Dawn");
    // m1_a's right answer queues the trigger card at the back: m1_b comes, then m1_c.
    Answer(false);
    Frames(70);
    ASSERT_EQ(CardOnScreen(), "m1_b");
    EXPECT_FALSE(engine::Tweens::IsTweening(&title.Owner())) << "the same title does not slide";
    EXPECT_EQ(old.text(), "") << "the old title still holds what came before Dawn";
    Answer(false);
    // m1_b's right answer has no remote redirect, so m1_c comes without the second's wait and 40
    // frames are enough.
    Frames(40);
    ASSERT_EQ(CardOnScreen(), "m1_c");
    EXPECT_EQ(title.text(), "Dawn") << "an empty title leaves the last one";
}

TEST_F(MissionScreenTest, ARemoteRedirectDealsTheBacksAgainAndShowsTheNextCardASecondLater) {
    Begin("m1");
    Frames(70);
    Answer(false);
    EXPECT_EQ(CardOnScreen(), "(none)") << "not yet";
    // 55 frames are about 0.92 s after the answer and the ten that follow make 1.08 s, so the card
    // must come between the two checks.
    Frames(55);
    EXPECT_EQ(CardOnScreen(), "(none)");
    Frames(10);
    EXPECT_EQ(CardOnScreen(), "m1_b");
    std::vector<std::string> shots = audio.OneShots();
    // Answer() cleared the recording, so the three backs dealt when the mission began are not
    // counted here.
    EXPECT_EQ(std::count(shots.begin(), shots.end(), "CardDistribute"), 3);
}

TEST_F(MissionScreenTest, TheTutorialHandShowsInTheFirstMissionUntilItsFirstSwipe) {
    Begin("k1m0p");
    Frames(70);
    engine::SceneObject* hand = engine.FindObject("TutorialHand");
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->ActiveSelf());
    SwipeCard* card = controller->CurrentSwipeCard();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->onBeginDrag && card->onEndDrag);
    // The handlers are called directly in place of a real drag, which is why they are asserted to
    // be set just before.
    card->onBeginDrag();
    EXPECT_FALSE(hand->ActiveSelf()) << "hidden while the card is held";
    card->onEndDrag();
    // 290 frames are 4.83 s, still under the five seconds. The 20 that follow make 310, or 5.17 s.
    Frames(290);
    EXPECT_FALSE(hand->ActiveSelf());
    Frames(20);
    EXPECT_TRUE(hand->ActiveSelf()) << "shown again five seconds after the release";
    Answer(true);
    EXPECT_FALSE(hand->ActiveSelf());
    // 400 frames are about 6.7 s, longer than the five-second delay, so a hand that was merely
    // waiting to return would show by now.
    Frames(400);
    EXPECT_FALSE(hand->ActiveSelf()) << "gone for good";
}

TEST_F(MissionScreenTest, OnlyMissionsAfterTheFirstPreloadAVideo) {
    Begin("k1m0p");
    // The test reports the SDK as ready itself. The report holds for the second mission too, where
    // it is not repeated.
    ads->OnSdkInitializedEvent();
    Frames(2);
    EXPECT_EQ(ads->Count("load"), 0u) << "the first mission asks for no video";
    Begin("m1");
    Frames(2);
    // The count runs over both missions: none from the first and one from the second.
    EXPECT_EQ(ads->Count("load"), 1u);
}

// --- The narrator ---

using Said = RecordingSpeech::Said;

// Adds a recorded speech output and terms in two languages to the mission fixture. The base
// constructor has already registered the scene when this one sets the terms, and no scene is
// loaded until a test calls Begin().
class MissionNarratorTest : public MissionScreenTest {
protected:
    MissionNarratorTest() {
        auto both = [](std::string english, std::string russian) {
            return std::map<std::string, std::string, std::less<>>{{"English", english}, {"Russian", russian}};
        };
        engine::Localization::SetTerms({{"param_money", both("Treasury", "Казна")},
                                        {"param_fear", both("Fear", "Страх")},
                                        {"param_magic", both("Magic", "Магия")},
                                        {"param_might", both("Might", "Сила")},
                                        {"booster_Oracle", both("Oracle", "Оракул")},
                                        {"booster_MagicStone", both("Magic stone", "Камень магии")},
                                        {"speech_boosters", both("Boosters", "Усилители")},
                                        {"speech_no_boosters", both("No boosters", "Усилителей нет")}});
        engine::Localization::SetCurrentLanguage("English");
    }
    // Runs before the base destructor and puts back the speech setting, the command-line choice,
    // the terms and the language, which would otherwise carry over into later tests.
    ~MissionNarratorTest() override {
        SpeechState::Reset();
        LaunchOptions::Current().speech.reset();
        engine::Localization::SetTerms({});
        engine::Localization::SetCurrentLanguage("");
    }
    // The key is fed after the input frame opens and before the engine frame, so that frame sees
    // it. With the default argument two frames run in all.
    void Press(engine::Key key, int framesAfter = 1) {
        engine::Input::BeginFrame();
        engine::Input::FeedKeyDown(key);
        engine.Frame();
        Frames(framesAfter);
    }
    // The first card of m1, leaned right (its left answer), let back, leaned
    // left (its right answer) and thrown there; the next card comes a second later.
    void PlayFirstCard() {
        Begin("m1");
        Frames(70);
        Press(engine::Key::D, 20);
        Press(engine::Key::A, 60);  // the other key: back to the middle
        Press(engine::Key::A, 20);
        // The 100 frames cover the flight of the thrown card and the second's wait that m1_a's
        // remote redirect brings before m1_b.
        Press(engine::Key::Enter, 100);
    }
    // Builds the log entry expected for a spoken text. A cut is a separate entry with stop set and
    // both strings empty.
    static Said Speak(std::string text, std::string language = "English") {
        return {.text = std::move(text), .language = std::move(language), .stop = false};
    }

    RecordingSpeech speech;
    // Declared after the recorder it refers to, so it is destroyed first.
    ScopedSpeechOutput scopedSpeech{speech};
};

TEST_F(MissionNarratorTest, ReadsEachCardAsItComesAndEachLeanOnceAndCutsAtTheNextCard) {
    PlayFirstCard();
    ASSERT_EQ(CardOnScreen(), "m1_b");
    // The whole log is compared in order, so an answer read twice or a cut in the wrong place
    // fails the test.
    EXPECT_EQ(speech.Log(),
              (std::vector<Said>{Speak("Goblin. Speech of m1_a"), Speak("Yes"), Speak("No"),
                                 Said{.text = {}, .language = {}, .stop = true}, Speak("Goblin. Speech of m1_b")}))
        << "the card followed by its two answers, each read once however long it is held; cut before the next card";
}

TEST_F(MissionNarratorTest, TheStatusKeyReadsTheFlasksAndTheBoostersHeldInTheInterfaceLanguage) {
    struct Case {
        const char* language;
        int oracles, magicStones;
        std::string status;
    };
    // The flasks read 5 because no card has been answered. A booster with a count of 0 is not
    // named, as with the oracle in the Russian case, and with none held the closing sentence
    // changes.
    for (const Case& test :
         {Case{"English", 1, 2, "Treasury 5, Fear 5, Magic 5, Might 5. Boosters: Oracle 1, Magic stone 2."},
          Case{"Russian", 0, 3, "Казна 5, Страх 5, Магия 5, Сила 5. Усилители: Камень магии 3."},
          Case{"English", 0, 0, "Treasury 5, Fear 5, Magic 5, Might 5. No boosters."}}) {
        DataState::Init();
        if (test.oracles) DataState::AddBooster(BoosterType::Oracle, test.oracles);
        if (test.magicStones) DataState::AddBooster(BoosterType::MagicStone, test.magicStones);
        engine::Localization::SetCurrentLanguage(test.language);
        Begin("m1");
        Frames(70);
        // Drops what was said when the first card came, leaving just the status in the log.
        speech.Clear();
        Press(engine::Key::S);
        EXPECT_EQ(speech.Log(), (std::vector<Said>{Speak(test.status, test.language)})) << test.status;
    }
}

TEST_F(MissionNarratorTest, TheCommandLineDecidesOverTheSetting) {
    struct Case {
        std::optional<bool> commandLine;
        bool setting;
        bool heard;
    };
    // Without a command-line value the setting decides. The last two cases set the two against
    // each other, and the command line wins both ways.
    for (Case test : {Case{std::nullopt, true, true}, Case{std::nullopt, false, false}, Case{false, true, false},
                      Case{true, false, true}}) {
        LaunchOptions::Current().speech = test.commandLine;
        SpeechState::SetEnabled([on = test.setting] { return on; });
        speech.Clear();
        PlayFirstCard();
        Press(engine::Key::S);
        // The five texts are the first card, its two answers, the second card and the status. The
        // cut before the second card is not among the texts.
        EXPECT_EQ(speech.Texts().size(), test.heard ? 5u : 0u)
            << "--speech " << (test.commandLine ? (*test.commandLine ? "on" : "off") : "unset") << ", setting "
            << test.setting;
    }
}

TEST_F(MissionNarratorTest, SpeechTurnedOffMidwayIsCutAndStaysQuiet) {
    bool on = true;
    // Captured by reference, so changing the variable below changes the setting while the scene is
    // running.
    SpeechState::SetEnabled([&on] { return on; });
    Begin("m1");
    Frames(70);
    ASSERT_EQ(speech.Texts().size(), 1u);
    on = false;
    // One frame passes before any key is pressed, so the running scene can notice the change and
    // cut the speech.
    Frames(1);
    Press(engine::Key::D, 20);
    Press(engine::Key::S);
    // The cut must be the last entry, so neither the lean nor the status key may add anything
    // after it.
    EXPECT_EQ(speech.Log().back(), (Said{.text = {}, .language = {}, .stop = true}));
    EXPECT_EQ(speech.Texts().size(), 1u) << "nothing more is said";
}

}  // namespace
}  // namespace velmora::testing
