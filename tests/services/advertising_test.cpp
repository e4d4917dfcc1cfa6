/*
 * Drives AdvertisingState against a recording SDK and against DesktopAdsSdk, and checks what the
 * SDK is asked for, what reaches the event bus and how long retries wait. SetUp installs the fakes
 * and the bus, Create then adds the state under test. From there a test fires SDK events by hand
 * or steps engine frames, and reads the recorded calls and the recorder's tags. The SDKs sit in
 * static slots, so a test that swaps one must do so before it creates the state, and TearDown
 * empties them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/standins/AttributionSdk.h"
#include "services/AdvertisingState.h"
#include "services/AnalyticsState.h"
#include "services/BusRecorder.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;

// The length matters: 86 characters are accepted, while the bad-configuration test has 85 refused.
const std::string kKey(86, 'K');
// Sixteen lowercase hex digits. The same id in capitals, or one digit short, is refused further
// down.
const std::string kUnit = "c78a8a08d83542f1";

class AdvertisingTest : public ::testing::Test {
protected:
    // Order counts here: the SDK slots are filled before any component exists, and EventManager is
    // added before BusRecorder, which subscribes as it is created.
    void SetUp() override {
        AdsSdk::SetCurrent(ads);
        AttributionSdk::SetCurrent(attribution);
        auto& bus = engine.CreateObject("Bus");
        bus.AddComponent<EventManager>();
        recorder = &bus.AddComponent<BusRecorder>();
        engine.CreateObject("Analytics").AddComponent<AnalyticsState>();
    }
    void TearDown() override {
        AdsSdk::SetCurrent(nullptr);
        AttributionSdk::SetCurrent(nullptr);
    }

    // Key and unit are set inside the builder, so the state has them when it starts up. Tests rely
    // on this: setSdkKey is already recorded with the right key when Create returns, with no frame
    // run.
    void Create(std::string key = kKey, std::string unit = kUnit) {
        engine.Instantiate([&](engine::SceneObject* parent) -> engine::SceneObject& {
            auto& object = engine::CreateObject("Advertising", parent);
            auto& state = object.AddComponent<AdvertisingState>();
            state.sdkKey = key;
            state.adUnitId = unit;
            return object;
        });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame();
    }
    // Runs frames until the SDK is asked for another load; the seconds waited.
    double UntilNextLoad() {
        std::size_t before = ads->Count("load");
        double start = engine::Time::timeAsDouble();
        // The cap of 7200 frames is 120 s at 60 frames a second, well above the longest expected
        // wait of 64 s. If no load comes, the loop still ends and the count check below fails.
        for (int i = 0; i < 60 * 120 && ads->Count("load") == before; ++i) engine.Frame();
        EXPECT_EQ(ads->Count("load"), before + 1);
        // Uses the time recorded with the load call itself, not the clock after the loop.
        return ads->Times("load").back() - start;
    }

    engine::Engine engine;
    std::shared_ptr<RecordingAdsSdk> ads = std::make_shared<RecordingAdsSdk>();
    std::shared_ptr<RecordingAttributionSdk> attribution = std::make_shared<RecordingAttributionSdk>();
    // Not owned: points into the Bus object, which belongs to engine.
    BusRecorder* recorder = nullptr;
};

TEST_F(AdvertisingTest, InitialisesTheSdkWithItsKeyAndLoadsNothingUnasked) {
    Create();
    ASSERT_EQ(ads->calls.size(), 2u);
    EXPECT_EQ(ads->calls[0].call, "setSdkKey");
    EXPECT_EQ(ads->calls[0].argument, kKey);
    EXPECT_EQ(ads->calls[1].call, "initializeSdk");
    ads->OnSdkInitializedEvent();
    Frames(10);
    EXPECT_EQ(ads->Count("load"), 0u);
}

// Two requests made before initialisation collapse into one load, which is sent from within the
// initialised event, without another frame.
TEST_F(AdvertisingTest, PreloadBeforeInitialisationLoadsExactlyOnceWhenItCompletes) {
    Create();
    AdvertisingState::EnsurePreloaded();
    AdvertisingState::EnsurePreloaded();
    Frames(5);
    EXPECT_EQ(ads->Count("load"), 0u);
    ads->OnSdkInitializedEvent();
    EXPECT_EQ(ads->Count("load"), 1u);
    EXPECT_EQ(ads->calls.back().argument, kUnit);
    AdvertisingState::EnsurePreloaded();  // initialised now: loads at once
    EXPECT_EQ(ads->Count("load"), 2u);
}

// Failure n waits 2 to the power of n seconds with n capped at 6: the first waits 2 s, the sixth
// 64 s, and the seventh still 64 s.
TEST_F(AdvertisingTest, FailedLoadsBackOffExponentiallyUpTo64SecondsAndASuccessResets) {
    Create();
    ads->OnSdkInitializedEvent();
    AdvertisingState::EnsurePreloaded();
    std::vector<double> waits;
    for (int i = 0; i < 7; ++i) {
        ads->OnRewardedAdLoadFailedEvent(kUnit, AdErrorInfo{204, "No fill"});
        waits.push_back(UntilNextLoad());
    }
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // The tolerance is one and a half frames, 25 ms, because a retry can only fall on a frame.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(waits[i], expected[i], 1.5 / 60) << "failure " << i + 1;

    // After seven failures the wait would stay at 64 s; one loaded event puts the next failure
    // back to 2 s.
    ads->OnRewardedAdLoadedEvent(kUnit, AdInfo{kUnit, "net", 0});
    ads->OnRewardedAdLoadFailedEvent(kUnit, AdErrorInfo{204, "No fill"});
    EXPECT_NEAR(UntilNextLoad(), 2.0, 1.5 / 60);
}

TEST_F(AdvertisingTest, ARewardedVideoRaisesViewedThenHiddenAndLoadsTheNextOnce) {
    Create();
    ads->OnSdkInitializedEvent();
    AdvertisingState::ShowRewarded();
    EXPECT_TRUE(AdvertisingState::IsAdDisplaying());
    EXPECT_EQ(ads->Count("show"), 1u);
    // Counted after the show, so the checks below see only loads caused by the video's own events:
    // none up to the reward, one at the hidden event.
    std::size_t loads = ads->Count("load");

    ads->OnRewardedAdDisplayedEvent(kUnit, {});
    ads->OnRewardedAdReceivedRewardEvent(kUnit, AdReward{"reward", 1}, {});
    EXPECT_FALSE(AdvertisingState::IsAdDisplaying());
    EXPECT_EQ(ads->Count("load"), loads);
    ads->OnRewardedAdHiddenEvent(kUnit, {});
    EXPECT_EQ(ads->Count("load"), loads + 1);
    EXPECT_THAT(recorder->heard, ElementsAre("OnAdViewed", "OnAdHidden"));
}

// Nothing was preloaded here, so the single load can only come from the display failure. It is
// sent at once, without back-off.
TEST_F(AdvertisingTest, ADisplayFailureIsReportedWithTheMessageAndReloads) {
    Create();
    ads->OnSdkInitializedEvent();
    AdvertisingState::ShowRewarded();
    EXPECT_TRUE(AdvertisingState::IsAdDisplaying());
    ads->OnRewardedAdFailedToDisplayEvent(kUnit, AdErrorInfo{-23, "Ad not ready"}, {});
    EXPECT_FALSE(AdvertisingState::IsAdDisplaying());
    EXPECT_EQ(ads->Count("load"), 1u);
    EXPECT_THAT(recorder->heard, ElementsAre("OnAdFailed:Ad not ready"));
}

// The amount passes through the AnalyticsState made in SetUp and arrives as text, 0.0125 as
// "0.0125".
TEST_F(AdvertisingTest, PaidRevenueGoesToAttribution) {
    Create();
    ads->OnRewardedAdRevenuePaidEvent(kUnit, AdInfo{kUnit, "net", 0.0125});
    auto calls = attribution->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "af_revenue");
    EXPECT_EQ(calls[0].parameters->at("af_revenue"), AnalyticsValue(std::string("0.0125")));
}

TEST_F(AdvertisingTest, ReadinessIsTheSdks) {
    Create();
    EXPECT_FALSE(AdvertisingState::IsAdReady());
    // Flipping the fake's flag is enough, with no event or frame between, so readiness is asked of
    // the SDK each time and not cached.
    ads->ready = true;
    EXPECT_TRUE(AdvertisingState::IsAdReady());
}

TEST_F(AdvertisingTest, BadConfigurationKeepsTheSdkUninitialisedWithoutLoggingTheKey) {
    struct Case {
        std::string key, unit;
    };
    // One fault per case: key too short, right length but with a "!", unit id in capitals, unit id
    // of 15 digits.
    for (const auto& c : {Case{std::string(85, 'K'), kUnit}, Case{std::string(85, 'K') + "!", kUnit},
                          Case{kKey, "C78A8A08D83542F1"}, Case{kKey, "c78a8a08d83542f"}}) {
        engine::Engine local;
        auto fake = std::make_shared<RecordingAdsSdk>();
        AdsSdk::SetCurrent(fake);
        // Must exist before Instantiate, since the error is logged while the state starts up.
        engine::Log::Capture log;
        local.Instantiate([&](engine::SceneObject* parent) -> engine::SceneObject& {
            auto& object = engine::CreateObject("Advertising", parent);
            auto& state = object.AddComponent<AdvertisingState>();
            state.sdkKey = c.key;
            state.adUnitId = c.unit;
            return object;
        });
        EXPECT_EQ(fake->Count("initializeSdk"), 0u) << c.key << " " << c.unit;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(c.key), std::string::npos);
        // Even a preload request followed by an initialised event must not lead to a load when the
        // configuration was refused.
        AdvertisingState::EnsurePreloaded();
        fake->OnSdkInitializedEvent();
        EXPECT_EQ(fake->Count("load"), 0u);
    }
    // 40 + 40 + 6 makes 86 characters, and covers digits, hyphen and underscore besides letters of
    // both cases.
    EXPECT_TRUE(AdvertisingState::IsValidSdkKey(std::string(40, 'a') + std::string(40, 'Z') + "0-_9aZ"));
}

TEST_F(AdvertisingTest, ALaterCopyDestroysItselfAndKeepsTheFirst) {
    Create();
    Create();
    // The copy is counted only after a frame, which gives its destruction time to take effect.
    engine.Frame();
    EXPECT_EQ(ads->Count("initializeSdk"), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<AdvertisingState>().size(), 1u);
}

// The desktop stand-in end to end: delays, fill behaviour and the headless video.
class DesktopAdsTest : public AdvertisingTest {
protected:
    // Replaces the recording SDK from SetUp before Create, because creating the state is what
    // initialises the SDK. From here on ads records nothing.
    void UseDesktop(AdsBehaviour behaviour) {
        AdsConfig config;
        config.behaviour = behaviour;
        config.initDelaySeconds = 0.25;
        config.loadDelaySeconds = 0.5;
        config.videoSeconds = 1.0;
        AdsSdk::SetCurrent(std::make_shared<DesktopAdsSdk>(config));
        Create();
    }
};

TEST_F(DesktopAdsTest, FillLoadsShowsAndRewards) {
    UseDesktop(AdsBehaviour::Fill);
    AdvertisingState::EnsurePreloaded();
    // One second covers the 0.25 s initialisation and the 0.5 s load, together 45 frames.
    Frames(60);
    ASSERT_TRUE(AdvertisingState::IsAdReady());
    AdvertisingState::ShowRewarded();
    EXPECT_TRUE(AdvertisingState::IsAdDisplaying());
    // 30 frames are half of the 1 s video, so nothing may be heard yet. The 40 after them reach
    // frame 70, past the end at about 60.
    Frames(30);
    EXPECT_TRUE(recorder->heard.empty());
    Frames(40);
    EXPECT_THAT(recorder->heard, ElementsAre("OnAdViewed", "OnAdHidden"));
    EXPECT_FALSE(AdvertisingState::IsAdDisplaying());
    Frames(40);
    EXPECT_TRUE(AdvertisingState::IsAdReady());  // the next video loaded after the close
}

TEST_F(DesktopAdsTest, NoFillNeverReadiesAndAShowFailsOnTheBus) {
    UseDesktop(AdsBehaviour::NoFill);
    AdvertisingState::EnsurePreloaded();
    // Eight seconds leave room for about three failed loads, ending near 0.75 s, 3.25 s and 7.75 s
    // with back-offs of 2 s and 4 s between them.
    Frames(60 * 8);
    EXPECT_FALSE(AdvertisingState::IsAdReady());
    AdvertisingState::ShowRewarded();
    Frames(2);
    EXPECT_THAT(recorder->heard, ElementsAre("OnAdFailed:Ad not ready"));
    EXPECT_FALSE(AdvertisingState::IsAdDisplaying());
}

TEST_F(DesktopAdsTest, FlakyFillIsSeededAndRetriedUntilAVideoLoads) {
    // Each run builds its own engine, bus, SDK and state, so nothing but the seed carries over
    // from one run to the next.
    auto run = [&] {
        engine::Engine local;
        auto& bus = local.CreateObject("Bus");
        bus.AddComponent<EventManager>();
        AdsConfig config;
        config.behaviour = AdsBehaviour::Flaky;
        config.seed = 11;
        config.initDelaySeconds = 0.1;
        config.loadDelaySeconds = 0.1;
        AdsSdk::SetCurrent(std::make_shared<DesktopAdsSdk>(config));
        local.Instantiate([&](engine::SceneObject* parent) -> engine::SceneObject& {
            auto& object = engine::CreateObject("Advertising", parent);
            auto& state = object.AddComponent<AdvertisingState>();
            state.sdkKey = kKey;
            state.adUnitId = kUnit;
            return object;
        });
        AdvertisingState::EnsurePreloaded();
        int frames = 0;
        // The cap of 18000 frames, five minutes, ends the loop if no video ever loads; the upper
        // bound checked below then fails.
        while (!AdvertisingState::IsAdReady() && frames < 60 * 300) {
            local.Frame();
            ++frames;
        }
        return frames;
    };
    int first = run();
    // 360 frames are the two back-offs alone; initialisation and three loads of 0.1 s each come on
    // top.
    EXPECT_GT(first, 60 * 6);  // this seed fails twice first: 2 s and 4 s of back-off
    EXPECT_LT(first, 60 * 300);
    EXPECT_EQ(run(), first);  // the same seed, the same fills
}

}  // namespace
}  // namespace velmora::testing
