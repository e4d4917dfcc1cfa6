// A short headless session with every service on its desktop stand-in: what
// lands in the data folder must be readable, one JSON value a line.

#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/EventManager.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "platform/LaunchOptions.h"
#include "platform/standins/AdsSdk.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/AttributionSdk.h"
#include "platform/standins/CloudAnalyticsSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "platform/standins/NotificationSdk.h"
#include "platform/standins/SocialEventsSdk.h"
#include "platform/standins/StoreCatalog.h"
#include "progress/DataState.h"
#include "services/AdvertisingState.h"
#include "services/AnalyticsState.h"
#include "services/BusRecorder.h"
#include "services/CloudAnalyticsState.h"
#include "services/NotificationManager.h"
#include "services/SocialEventsState.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

// The parser throws on a line that is not one complete JSON value, an empty line included, which
// fails the test. A file that cannot be opened gives an empty list, so callers must check that
// something came back.
std::vector<nlohmann::ordered_json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

// Keeps file order, and adds an empty string for a matching call without a name, so entries still
// line up with calls. Every line must have a "call" key, since a const lookup does not create one.
std::vector<std::string> Names(const std::vector<nlohmann::ordered_json>& lines, const std::string& call) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        if (line["call"] == call) out.push_back(line.value("name", ""));
    }
    return out;
}

void ResetSdks() {
    AppMetricsSdk::SetCurrent(nullptr);
    CloudAnalyticsSdk::SetCurrent(nullptr);
    GameAnalyticsSdk::SetCurrent(nullptr);
    SocialEventsSdk::SetCurrent(nullptr);
    AttributionSdk::SetCurrent(nullptr);
    AdsSdk::SetCurrent(nullptr);
    NotificationSdk::SetCurrent(nullptr);
    LaunchIntent::SetCurrent(nullptr);
    StoreCatalog::SetCurrent(nullptr);
}

TEST(ServicesSession, TheStandInsFilesAreReadableJsonLines) {
    testing_support::TempDir data;
    // A copy, not a reference, so the edits below leave it untouched and it can be put back at the
    // end.
    auto savedOptions = LaunchOptions::Current();
    LaunchOptions::Current().headless = true;
    // Acts as a launch from a notification; it is the source of the "notification_click" expected
    // last in the metrics.
    LaunchOptions::Current().intentId = 4;
    LaunchOptions::Current().intentData = "velmora:general_cat";
    engine::Application::SetPersistentDataPath(data.path());
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
    GameConfig::Reset();
    DataState::Reset();
    ResetSdks();
    SocialEventsState::CustomEvents.clear();
    SocialEventsState::PurchaseEvents.clear();
    {
        // The engine lives in its own scope, so every service has shut down before the files are
        // read.
        engine::Engine engine;
        // Turns seconds into frames at 60 a second: frames(0.5) runs 30. Little real time passes
        // meanwhile.
        auto frames = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Frame();
        };
        auto& bus = engine.CreateObject("EventSystem");
        bus.AddComponent<EventManager>();
        auto& heard = bus.AddComponent<BusRecorder>();
        auto& services = engine.CreateObject("Services");
        services.AddComponent<CardModel>();
        auto& analytics = services.AddComponent<AnalyticsState>();
        services.AddComponent<CloudAnalyticsState>();
        services.AddComponent<SocialEventsState>();
        services.AddComponent<AdvertisingState>();
        services.AddComponent<NotificationManager>();
        engine.Frame();

        // The cloud file must still list mission_start first, so the event has to be held until
        // that SDK is ready.
        analytics.LogStartMission("k1m1p", 0, 0);  // before the cloud and social SDKs are ready
        AdvertisingState::EnsurePreloaded();
        frames(0.5);
        // The cloud SDK answers on its own thread, in real time.
        for (int i = 0; i < 2000 && !CloudAnalyticsState::Instance()->IsReady(); ++i) {
            // Waits a millisecond per pass, up to 2000 passes, and steps a frame each time so the
            // engine can pick up the answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.Frame();
        }
        analytics.LogCardSwipe("k1m1p", "k1m1p_01", "left", 1);
        analytics.SetContext(AnalyticsState::Context::ShopOpenSource, "mission");
        analytics.LogShopWindowOpen();
        // Appears in the files under another name, "buy_item".
        analytics.LogPurchaseStart("velmora.oracle");
        // Gives the ad requested by EnsurePreloaded 120 frames to load.
        frames(2);
        ASSERT_TRUE(AdvertisingState::IsAdReady());
        AdvertisingState::ShowRewarded();
        // Lets the ad run to its end; the viewed event must come before the hidden one.
        frames(6);
        EXPECT_THAT(heard.heard, ::testing::ElementsAre("OnAdViewed", "OnAdHidden"));
        analytics.LogMissionFail(
            "k1m1p", "k1m1p_07", 61.7f, 12, std::map<BoosterType, int>{},
            std::map<Modifiers, int>{
                {Modifiers::money, 0}, {Modifiers::fear, 5}, {Modifiers::magic, 6}, {Modifiers::might, 4}},
            true);

        auto general = engine::Assets::Load<engine::TextAsset>("Content/Localization/English/notifications_general");
        auto missions = engine::Assets::Load<engine::TextAsset>("Content/Localization/English/notifications_missions");
        // Stops here if either table failed to load, since both pointers are dereferenced next.
        ASSERT_TRUE(general && missions);
        NotificationManager::SetAssets(*general, *missions);
        NotificationManager::CheckStartupIntent();
        NotificationManager::RescheduleNotifications();
        // Sends go out one per frame, so 60 frames leave room for a long slot list.
        frames(1);
    }
    ResetSdks();

    auto dir = data.path() / "analytics";
    auto metrics = Lines(dir / "app_metrics.jsonl");
    // ElementsAre fixes both the order and the full set, so an extra or repeated event fails too.
    EXPECT_THAT(Names(metrics, "reportEvent"),
                ::testing::ElementsAre("mission_start", "card_swipe", "shop_window_open", "buy_item", "mission_fail",
                                       "notification_click"));
    auto cloud = Lines(dir / "cloud_analytics.jsonl");
    ASSERT_GE(cloud.size(), 3u);
    // Crash collection has to be set before the first event is logged.
    EXPECT_EQ(cloud[0]["call"], "setCrashCollectionEnabled");
    EXPECT_THAT(Names(cloud, "logEvent"), ::testing::ElementsAre("mission_start", "card_swipe", "shop_window_open",
                                                                 "buy_item", "mission_fail", "notification_click"));
    auto attribution = Names(Lines(dir / "attribution.jsonl"), "sendEvent");
    EXPECT_NE(std::ranges::find(attribution, "af_revenue"), attribution.end());
    // Attribution gets revenue but not mission results, although mission_fail did reach the other
    // two files.
    EXPECT_EQ(std::ranges::find(attribution, "mission_fail"), attribution.end());
    EXPECT_FALSE(Lines(dir / "game_analytics.jsonl").empty());
    EXPECT_FALSE(Lines(dir / "social_events.jsonl").empty());

    // This file is a single JSON document, unlike the line-based ones, so it is parsed whole.
    auto notifications = nlohmann::json::parse(testing_support::ReadText(data.path() / "notifications.json"));
    // No fields were wired on the manager, so this id comes from the settings and differs from the
    // fixture's "reminders".
    EXPECT_EQ(notifications["channels"][0]["id"], "velmora_reminders");
    EXPECT_FALSE(notifications["scheduled"].empty());

    LaunchOptions::Current() = savedOptions;
    engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
    GameConfig::Reset();
    DataState::Reset();
}

}  // namespace
}  // namespace velmora::testing
