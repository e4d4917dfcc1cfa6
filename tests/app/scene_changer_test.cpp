/*
 * Drives the scene switcher frame by frame through fade-out, load, music start and fade-in, and
 * looks at the active scene, the recorded music starts and the fade state after each stretch. A
 * request is made through a static call and takes effect only as frames run, so each test asks
 * first and then advances time. The cases cover requests that replace, follow or spoil one
 * another, and the switcher's own survival across loads.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "app/MusicState.h"
#include "app/SceneChanger.h"
#include "engine/Audio.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace velmora {
namespace {

using engine::SceneObject;

// A switcher with its real fade overlay and music, over three tiny scenes.
class SceneChangerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetAudioBackend(&audio);
        // The lambda keeps only the pointer, which is enough because string literals live as long
        // as the program.
        for (const char* name : {"Preloader", "CastleScene", "MissionScene"}) {
            engine.RegisterScene(name, [name] { engine::CreateObject(std::string(name) + "Root"); });
        }
        engine.LoadSceneNow("Preloader");
        engine.Instantiate([this](SceneObject* parent) -> SceneObject& {
            auto& object = engine::CreateObject("SceneChanger", parent);
            auto& changer = object.AddComponent<SceneChanger>();
            // Castle is listed twice on purpose: the first match must win, so the tests expect
            // CastleScene and a load of "Ignored" would fail them.
            changer.sceneNames = {{SceneType::preloader, "Preloader"},
                                  {SceneType::castle, "CastleScene"},
                                  {SceneType::mission, "MissionScene"},
                                  {SceneType::castle, "Ignored"}};
            changer.BuildFadeOverlay(0.25f);
            auto& musicObject = engine::CreateObject("Music", &object);
            auto& source = musicObject.AddComponent<engine::AudioSource>();
            auto& music = musicObject.AddComponent<MusicState>();
            music.audioSource = engine::Ref<engine::AudioSource>(&source);
            music.missionOst = std::make_shared<engine::AudioClip>(engine::AudioClip{"mission_ost", {}});
            music.castleOst = std::make_shared<engine::AudioClip>(engine::AudioClip{"castle_ost", {}});
            changer.musicState = engine::Ref<MusicState>(&music);
            return object;
        });
        // The current scene is static and keeps its value from the previous test unless it is set
        // here.
        SceneChanger::currentScene = SceneType::preloader;
    }
    // Runs before the members are destroyed, so the global backend pointer is cleared while the
    // recorder still exists.
    void TearDown() override { engine::SetAudioBackend(nullptr); }

    // Counts 60 frames to a second and drops the fraction: 0.5 gives 30 frames, twice the 15 of a
    // 0.25 second fade.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.Frame();
    }

    // Declared before the engine and therefore destroyed after it.
    engine::RecordingAudioBackend audio;
    engine::Engine engine;
};

TEST_F(SceneChangerTest, FadesOutLoadsPlaysTheTrackAndFadesIn) {
    SceneChanger::FadeToScene(SceneType::castle);
    engine.Frame();
    EXPECT_EQ(engine.ActiveSceneName(), "Preloader") << "nothing loads before the screen is covered";
    // The fade-out needs about 15 of these 30 frames; the rest leave room for the load and the
    // start of the track.
    Seconds(0.5f);
    EXPECT_EQ(engine.ActiveSceneName(), "CastleScene");
    EXPECT_EQ(audio.MusicStarts(), std::vector<std::string>{"castle_ost"});
    EXPECT_TRUE(SceneChanger::PendingSceneName().empty());
    Seconds(0.5f);
    EXPECT_EQ(SceneChanger::Instance()->animator->CurrentStateName(), "Clear");
    EXPECT_NE(engine.FindObject("SceneChanger"), nullptr) << "the switcher survives the load";
}

TEST_F(SceneChangerTest, TwoRequestsBeforeTheFadeEndsLoadOnlyTheSecond) {
    SceneChanger::FadeToScene(SceneType::castle);
    // One frame starts the fade-out without finishing it, so the second request arrives while the
    // first is still pending.
    engine.Frame();
    SceneChanger::FadeToScene(SceneType::mission);
    Seconds(1.0f);
    EXPECT_EQ(engine.ActiveSceneName(), "MissionScene");
    // A single start proves that the castle was not loaded on the way, since its track would be
    // listed first.
    EXPECT_EQ(audio.MusicStarts(), std::vector<std::string>{"mission_ost"});
    EXPECT_EQ(SceneChanger::currentScene, SceneType::mission);
}

TEST_F(SceneChangerTest, ThePreloaderLeavesTheMusicAlone) {
    SceneChanger::FadeToScene(SceneType::preloader);
    Seconds(1.0f);
    EXPECT_EQ(engine.ActiveSceneName(), "Preloader");
    EXPECT_TRUE(audio.MusicStarts().empty());
}

TEST_F(SceneChangerTest, AnIncorrectSceneDropsThePendingSwitch) {
    // Takes off the duplicate castle entry at the end, then the mission at index 2, which leaves
    // the preloader and the castle.
    SceneChanger::Instance()->sceneNames.pop_back();
    SceneChanger::Instance()->sceneNames.erase(SceneChanger::Instance()->sceneNames.begin() + 2);  // no mission
    SceneChanger::FadeToScene(SceneType::castle);
    try {
        SceneChanger::FadeToScene(SceneType::mission);
        // FAIL returns from the test and by default throws nothing, so the catch below does not
        // swallow it.
        FAIL() << "expected an error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "loading incorrect scene");
    }
    EXPECT_EQ(SceneChanger::currentScene, SceneType::castle) << "keeps the previous target";
    // Capturing starts after the exception, so the message checked below has to come from the
    // frames, when the fade ends with nothing to load.
    engine::Log::Capture log;
    Seconds(1.0f);
    EXPECT_EQ(engine.ActiveSceneName(), "Preloader") << "the earlier switch no longer loads";
    EXPECT_TRUE(audio.MusicStarts().empty());
    EXPECT_EQ(SceneChanger::Instance()->animator->CurrentStateName(), "Clear") << "the screen is uncovered again";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the switch was dropped"));
}

TEST_F(SceneChangerTest, AnUnregisteredSceneFadesBackIn) {
    // The name is found in the switcher's list but unknown to the engine, so the failure comes at
    // the load and not at the request. The screen must still be uncovered, or the player would be
    // left with a covered one.
    SceneChanger::Instance()->sceneNames = {{SceneType::castle, "Nowhere"}};
    engine::Log::Capture log;
    SceneChanger::FadeToScene(SceneType::castle);
    Seconds(1.0f);
    EXPECT_EQ(engine.ActiveSceneName(), "Preloader");
    EXPECT_TRUE(audio.MusicStarts().empty());
    EXPECT_EQ(SceneChanger::Instance()->animator->CurrentStateName(), "Clear");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "scene 'Nowhere' is not registered"));
    EXPECT_TRUE(SceneChanger::PendingSceneName().empty());
}

TEST_F(SceneChangerTest, ARequestDuringTheFadeInWaitsForIt) {
    auto* fade = engine.FindObject("Fade")->GetComponent<engine::CanvasGroup>();
    SceneChanger::FadeToScene(SceneType::castle);
    while (engine.ActiveSceneName() != "CastleScene") engine.Frame();
    // The loop above ends on the frame of the load; one more frame brings the animator into the
    // fade-in.
    engine.Frame();
    ASSERT_EQ(SceneChanger::Instance()->animator->CurrentStateName(), "FadeIn");
    float before = fade->alpha();
    SceneChanger::FadeToScene(SceneType::mission);
    // A request during the fade-in is queued instead of cutting the fade short; it starts its own
    // fade-out later.
    EXPECT_EQ(SceneChanger::QueuedScene(), SceneType::mission);
    // The fade-in goes on without a jump; then the next switch fades out and loads.
    float previous = before;
    // The frame limit ends the loop if the second scene never loads, so the test fails instead of
    // hanging.
    while (engine.ActiveSceneName() == "CastleScene" && engine.time().frameCount < 600) {
        engine.Frame();
        if (engine.ActiveSceneName() != "CastleScene") break;
        // An even 0.25 second fade changes alpha by 1/15, about 0.067, in a frame. A restart that
        // jumped to fully clear or fully covered would usually exceed 0.1.
        EXPECT_LE(std::fabs(fade->alpha() - previous), 0.1f) << "no flash at frame " << engine.time().frameCount;
        previous = fade->alpha();
    }
    EXPECT_EQ(engine.ActiveSceneName(), "MissionScene");
    EXPECT_EQ(audio.MusicStarts(), (std::vector<std::string>{"castle_ost", "mission_ost"}));
    EXPECT_FALSE(SceneChanger::QueuedScene());
    Seconds(1.0f);
    EXPECT_EQ(SceneChanger::Instance()->animator->CurrentStateName(), "Clear");
}

TEST_F(SceneChangerTest, FadeCompleteWithoutARequestDoesNothing) {
    // Calls the end-of-fade handler directly, with no target pending, and expects neither a load
    // nor a track.
    SceneChanger::Instance()->OnFadeComplete();
    engine.Frame();
    EXPECT_EQ(engine.ActiveSceneName(), "Preloader");
    EXPECT_TRUE(audio.MusicStarts().empty());
    EXPECT_EQ(SceneChanger::Instance()->animator->CurrentStateName(), "Clear");
}

TEST_F(SceneChangerTest, ASecondSwitcherRemovesItself) {
    // The fixture's switcher already exists, so this one is the newcomer; a frame is run before
    // checking that its whole object is gone.
    engine.CreateObject("Copy").AddComponent<SceneChanger>();
    engine.Frame();
    EXPECT_EQ(engine.FindObjectsOfType<SceneChanger>().size(), 1u);
    EXPECT_EQ(engine.FindObject("Copy"), nullptr);
}

}  // namespace
}  // namespace velmora
