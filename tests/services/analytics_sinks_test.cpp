/*
 * Checks how the cloud, game analytics and social sinks hold back, convert and release events. The
 * cloud sink queues until its dependency check has answered and a frame has seen the answer, then
 * sends oldest first. The social sink holds events until the app is activated, after
 * initialisation or on resume, and then sends newest first. Tests report through AnalyticsState,
 * move the fake SDK on by hand and compare its recorded calls, while the conversion test calls the
 * sinks' static functions directly.
 */
#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "services/AnalyticsFixture.h"
#include "services/GameAnalyticsState.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

class CloudSinkTest : public AnalyticsFixture {};

TEST_F(CloudSinkTest, QueuedEventsArriveInOrderOnceReadyThenLaterOnesDirectly) {
    analytics->LogTutorialStart();
    analytics->LogMissionWindowOpen();
    analytics->LogMissionWindowOpen();  // twice: two entries, nothing merged
    EXPECT_EQ(cloudState->QueuedCount(), 3u);
    EXPECT_TRUE(CallNames(cloud->Calls(), "logEvent").empty());

    cloud->Answer(DependencyStatus::Available);  // off the main thread in the real SDK: nothing happens yet
    EXPECT_FALSE(cloudState->IsReady());
    // The frame is what takes the answer over: the sink becomes ready here and empties its queue,
    // so the next event can go straight out behind the queued ones.
    engine.Frame();
    EXPECT_TRUE(cloudState->IsReady());
    analytics->LogCollectionWindowOpen();

    EXPECT_THAT(CallNames(cloud->Calls(), "logEvent"),
                ElementsAre("tutorial_start", "mission_window_open", "mission_window_open", "collection_window_open"));
    EXPECT_EQ(cloudState->QueuedCount(), 0u);
}

TEST_F(CloudSinkTest, AnswerOnAWorkerThreadRacingWithReportsLosesAndDoublesNothing) {
    // Atomic, as the worker writes it while the main thread reads it in the loop condition.
    std::atomic<bool> answered = false;
    std::thread worker([&] {
        // The short sleep lets some reports reach the queue before the answer arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while (!cloud->Answer(DependencyStatus::Available)) std::this_thread::yield();
        answered = true;
    });
    std::vector<std::string> reported;
    // Runs for at least 400 reports and on until the sink is ready, so reports fall before, during
    // and after the handover.
    for (int i = 0; i < 400 || !answered || !cloudState->IsReady(); ++i) {
        std::string id = "card" + std::to_string(i);
        analytics->LogCardSwipe("k1m1p", id, "left", i);
        reported.push_back(id);
        // A frame on every third pass leaves reports between the answer and the frame that notices
        // it, which is where an event could get lost or sent twice.
        if (i % 3 == 0) engine.Frame();
        if (i > 100000) break;
    }
    worker.join();
    engine.Frame();

    std::vector<std::string> sent;
    for (const auto& call : cloud->Calls()) {
        // The card ids are unique, so comparing the two lists finds a lost, a doubled and a
        // misplaced event alike.
        if (call.call == "logEvent") sent.push_back(std::get<std::string>(call.parameters->at("cardId")));
    }
    EXPECT_EQ(sent, reported);
}

// Two frames run after the failed answer, but the error, which names the status, is logged once.
// The event stays in the queue.
TEST_F(CloudSinkTest, AFailedCheckLogsOnceAndKeepsQueueing) {
    engine::Log::Capture log;
    cloud->Answer(DependencyStatus::UnavailableMissing);
    engine.Frame();
    analytics->LogTutorialStart();
    engine.Frame();
    EXPECT_FALSE(cloudState->IsReady());
    EXPECT_EQ(cloudState->QueuedCount(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UnavailableMissing"));
}

TEST_F(CloudSinkTest, ARunThatEndsBeforeTheAnswerStillHandsOverItsQueue) {
    // Unanswered, or answered on the worker but not yet seen by a frame: either way nothing is lost.
    for (bool answered : {false, true}) {
        analytics->LogTutorialStart();
        analytics->LogMissionWindowOpen();
        if (answered) {
            ASSERT_TRUE(cloud->Answer(DependencyStatus::Available));
        }
        // Destroys the sink at once, and its queue must be handed over on the way out. cloudState
        // dangles from here until it is assigned again below.
        engine.DestroyNow(&cloudState->Owner());
        EXPECT_THAT(CallNames(cloud->Calls(), "logEvent"), ElementsAre("tutorial_start", "mission_window_open"))
            << (answered ? "answered" : "unanswered");

        // The next run of the sink.
        cloud->Clear();
        auto& object = engine.CreateObject("Analytics");
        analytics = &object.AddComponent<AnalyticsState>();
        cloudState = &object.AddComponent<CloudAnalyticsState>();
        // Lets the new components start up before the next pass reports and answers.
        engine.Frame();
    }
    // A check that failed keeps them back: the SDK can't take them.
    engine::Log::Capture log;
    analytics->LogTutorialStart();
    ASSERT_TRUE(cloud->Answer(DependencyStatus::UnavailableMissing));
    engine.Frame();
    engine.DestroyNow(&cloudState->Owner());
    // Here the queue is dropped instead of sent, since the check ended with a failure.
    EXPECT_TRUE(CallNames(cloud->Calls(), "logEvent").empty());
}

// The fixture's start-up makes these calls, and crash collection must be on before the check
// begins. More calls may follow, hence the lower bound on the count.
TEST_F(CloudSinkTest, CrashCollectionIsSwitchedOnAndTheCheckStartedAtSceneStart) {
    auto calls = cloud->Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "setCrashCollectionEnabled");
    EXPECT_EQ(calls[0].parameters->at("enabled"), AnalyticsValue(true));
    EXPECT_EQ(calls[1].call, "checkAndFixDependenciesAsync");
}

// A 32-bit 3 becomes the text "3" and a float 42 the text "42", while the 64-bit value and the
// double stay numbers. Missing values differ: the cloud sink writes "null", game analytics keeps
// them empty.
TEST(SinkConversion, CloudAndGameAnalyticsGetNumbersOnlyForWideIntegersAndDoubles) {
    AnalyticsParams p{{"text", std::string("castle")},
                      {"count", std::int32_t{3}},
                      {"wide", std::int64_t{1} << 40},
                      {"price", 0.99},
                      {"duration", 42.0f},
                      {"flag", true},
                      {"absent", std::monostate{}}};
    auto cloud = CloudAnalyticsState::ToParameters(p);
    ASSERT_EQ(cloud.size(), 7u);
    // The expected value is built in the parameter's own value type, so the number 3 and the text
    // "3" can't be confused.
    EXPECT_EQ(cloud[0].value, (decltype(cloud[0].value)(std::string("castle"))));
    EXPECT_EQ(cloud[1].value, (decltype(cloud[1].value)(std::string("3"))));
    EXPECT_EQ(cloud[2].value, (decltype(cloud[2].value)(std::int64_t{1} << 40)));
    EXPECT_EQ(cloud[3].value, (decltype(cloud[3].value)(0.99)));
    EXPECT_EQ(cloud[4].value, (decltype(cloud[4].value)(std::string("42"))));
    EXPECT_EQ(cloud[5].value, (decltype(cloud[5].value)(std::string("True"))));
    EXPECT_EQ(cloud[6].value, (decltype(cloud[6].value)(std::string("null"))));

    auto game = GameAnalyticsState::ToFields(p).Entries();
    EXPECT_EQ(game.at("count"), AnalyticsValue(std::string("3")));
    EXPECT_EQ(game.at("wide"), AnalyticsValue(std::int64_t{1} << 40));
    EXPECT_EQ(game.at("price"), AnalyticsValue(0.99));
    EXPECT_EQ(game.at("flag"), AnalyticsValue(std::string("True")));
    EXPECT_EQ(game.at("absent"), AnalyticsValue(std::monostate{}));
}

class SocialSinkTest : public AnalyticsFixture {};

// Held events come out in reverse order of reporting, and purchases follow after all of them, even
// though this one was reported together with its event.
TEST_F(SocialSinkTest, EventsBeforeInitialisationArriveNewestFirstAfterActivation) {
    analytics->LogTutorialStart();
    analytics->LogMissionWindowOpen();
    analytics->LogPurchaseSuccess({"velmora.oracle", *Decimal::Parse("1.99"), "1,99 €", "EUR", "T-1"}, "shopItem",
                                  {{"Oracle", 5}});
    EXPECT_TRUE(CallNames(social->Calls(), "logAppEvent").empty());

    social->CompleteInit();
    auto calls = social->Calls();
    std::vector<std::string> order;
    for (const auto& c : calls) order.push_back(c.call + ":" + c.name);
    EXPECT_THAT(order, ElementsAre("init:", "initComplete:", "activateApp:", "logAppEvent:buy_item_success",
                                   "logAppEvent:mission_window_open", "logAppEvent:tutorial_start", "logPurchase:"));
    // The two lists are static, so anything left in them would outlive this sink.
    EXPECT_TRUE(SocialEventsState::CustomEvents.empty());
    EXPECT_TRUE(SocialEventsState::PurchaseEvents.empty());
}

TEST_F(SocialSinkTest, PauseHoldsEventsUntilResumeActivatesTheAppAgain) {
    MakeSinksReady();
    engine.SetPaused(true);
    analytics->LogTutorialStart();
    analytics->LogTutorialReplay();
    // While paused the SDK hears nothing; both events wait in the sink.
    EXPECT_TRUE(social->Calls().empty());
    EXPECT_FALSE(socialState->isActive);

    engine.SetPaused(false);
    std::vector<std::string> order;
    for (const auto& c : social->Calls()) order.push_back(c.call + ":" + c.name);
    EXPECT_THAT(order, ElementsAre("activateApp:", "logAppEvent:tutorial_replay", "logAppEvent:tutorial_start"));
    analytics->LogTutorialStart();
    // Two held events plus this one, which goes out directly because the app is active again.
    EXPECT_EQ(CallNames(social->Calls(), "logAppEvent").size(), 3u);
}

// isInitCalled remembers the request, so a resume while initialisation is still pending doesn't
// call init a second time. Events go on waiting in the static list.
TEST_F(SocialSinkTest, AnInitialisationThatNeverCompletesIsNotAskedForAgain) {
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(CallNames(social->Calls(), "init").size(), 1u);
    EXPECT_TRUE(socialState->isInitCalled);
    analytics->LogTutorialStart();
    EXPECT_EQ(SocialEventsState::CustomEvents.size(), 1u);
}

}  // namespace
}  // namespace velmora::testing
