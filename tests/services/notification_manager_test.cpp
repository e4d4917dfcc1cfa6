#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/AttributionSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "platform/standins/NotificationSdk.h"
#include "platform/standins/SocialEventsSdk.h"
#include "progress/DataState.h"
#include "services/AnalyticsState.h"
#include "services/NotificationManager.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

using namespace std::chrono;
using ::testing::ElementsAre;
using Slot = NotificationManager::DeliveryTimeRecord;
using NotificationManager::DeliveryTime::Evening;
using NotificationManager::DeliveryTime::Morning;

// Builds a local time in December 2026 with no time zone attached, so expected values match
// whatever zone the machine uses. At(24, 10, 0) is 10:00 on the 24th.
LocalDateTime At(int day, int hour, int minute, int second = 0) {
    return local_days{year{2026} / December / day} + hours{hour} + minutes{minute} + seconds{second};
}

// With no progress stored, m1 and m3 are open and m2 is not; m2 opens once m1 is completed. The
// reminder tests rely on this split, so a changed Access value changes their results.
const char* const kMissions =
    "missionName,missionDeckID,BonusDeckID,Access,MinRangeRedirect,MaxRangeRedirect,kingdom,Characters,type,caption,"
    "Description\n"
    "m1,m1,m1b,0,1,2,k1,castle,politics,First,One\n"
    "m2,m2,m2b,1,1,2,k1,castle,battle,Second,Two\n"
    "m3,m3,m3b,0,1,2,k1,castle,magic,Third,Three\n";

// Five rows are enough to fill the largest ordinary slot list used below, also five, without
// repeating a row.
const char* const kGeneral =
    "id,title,text\n"
    "g1,Title 1,Text 1\n"
    "g2,Title 2,Text 2\n"
    "g3,Title 3,Text 3\n"
    "g4,Title 4,Text 4\n"
    "g5,Title 5,Text 5\n";

// Holds the engine, the recorders and the helpers shared by the tests. SetUp leaves the manager
// out so that each test can choose its slots first, through Create.
class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.path());
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        // A fixed seed makes the shuffles the same on every run of the test.
        engine::Random::InitState(7);
        // 09:00 on the 23rd is the base for the expected dates: with Create's hours, slot {0,
        // Evening} is the 23rd at 22:00 and {1, Morning} the 24th at 10:00.
        Device::SetLocalNowForTests(At(23, 9, 0));
        NotificationSdk::SetCurrent(notifications);
        AppMetricsSdk::SetCurrent(appMetrics);
        // These three recorders have no fixture member because no test here reads them; the checks
        // on analytics go through app metrics alone.
        GameAnalyticsSdk::SetCurrent(std::make_shared<RecordingGameAnalyticsSdk>());
        SocialEventsSdk::SetCurrent(std::make_shared<RecordingSocialEventsSdk>());
        AttributionSdk::SetCurrent(std::make_shared<RecordingAttributionSdk>());
        LaunchIntent::SetCurrent(intent);
        DataState::Reset();

        auto& services = engine.CreateObject("Services");
        services.AddComponent<CardModel>().contentSource.missionsCsv =
            std::make_shared<engine::TextAsset>(engine::TextAsset{"missions", kMissions});
        services.AddComponent<AnalyticsState>();
    }
    void TearDown() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
        // Repeated here although the one test that turns the flag on also turns it off: a failed
        // ASSERT there would return before reaching that line.
        engine::Application::SetDevelopmentBuild(false);
        Device::SetLocalNowForTests(std::nullopt);
        NotificationSdk::SetCurrent(nullptr);
        AppMetricsSdk::SetCurrent(nullptr);
        GameAnalyticsSdk::SetCurrent(nullptr);
        SocialEventsSdk::SetCurrent(nullptr);
        AttributionSdk::SetCurrent(nullptr);
        LaunchIntent::SetCurrent(nullptr);
        DataState::Reset();
    }

    // Wires the fields inside the Instantiate callback, so they are in place when the manager
    // starts up and registers its channel. Setting them on the returned reference would be too
    // late for the channel. Slots are day offsets from the current date, paired with the morning
    // hour 10 or the evening hour 22.
    NotificationManager& Create(std::vector<Slot> slots, bool shortTimes = false) {
        engine.Instantiate([&](engine::SceneObject* parent) -> engine::SceneObject& {
            auto& object = engine::CreateObject("Notifications", parent);
            auto& manager = object.AddComponent<NotificationManager>();
            manager.notificationChannelId = "reminders";
            manager.notificationChannelName = "Reminders";
            manager.notificationChannelDescription = "News from the realm";
            manager.morningHour = 10;
            manager.eveningHour = 22;
            manager.deliveryTimes = slots;
            manager.shortDeliveryTimes = shortTimes;
            return object;
        });
        return *NotificationManager::Instance();
    }
    // Steps frames until the routine ends. The limit keeps a routine that never finishes from
    // hanging the run; the caller's own checks then fail instead. The longest schedule here has 16
    // sends at one per frame, well under 100. An instance must exist, as the pointer is not
    // tested.
    void RunUntilIdle(int limit = 100) {
        for (int i = 0; i < limit && NotificationManager::Instance()->IsScheduling(); ++i) engine.Frame();
    }
    // Lists intent data in send order, so two equal results mean the same shuffle as well as the
    // same rows.
    std::vector<std::string> ScheduledIntents() const {
        std::vector<std::string> out;
        for (const auto& s : notifications->scheduled) out.push_back(s.notification.intentData);
        return out;
    }
    // Filters by the kind of SDK call, such as "reportEvent" or "reportError"; the event's own
    // name is a separate field that callers check themselves.
    std::vector<SdkCall> Reports(const std::string& call) const {
        std::vector<SdkCall> out;
        for (const auto& c : appMetrics->Calls()) {
            if (c.call == call) out.push_back(c);
        }
        return out;
    }

    // Declared before the engine, so it is destroyed after it and the data path stays valid while
    // components shut down.
    testing_support::TempDir data;
    engine::Engine engine;
    // The fixture keeps its own pointer to each recorder, so a test can still read it after
    // another SDK has been made current.
    std::shared_ptr<RecordingNotificationSdk> notifications = std::make_shared<RecordingNotificationSdk>();
    std::shared_ptr<RecordingAppMetricsSdk> appMetrics = std::make_shared<RecordingAppMetricsSdk>();
    std::shared_ptr<FixedLaunchIntent> intent = std::make_shared<FixedLaunchIntent>();
};

TEST_F(NotificationTest, TheChannelIsRegisteredAtCreationWithEverythingOff) {
    // An empty slot list is enough here, and no frame is run: the channel has to exist as soon as
    // creation returns.
    Create({});
    ASSERT_EQ(notifications->channels.size(), 1u);
    const auto& channel = notifications->channels[0];
    EXPECT_EQ(channel.id, "reminders");
    EXPECT_EQ(channel.name, "Reminders");
    EXPECT_EQ(channel.description, "News from the realm");
    EXPECT_EQ(channel.importance, 3);
    EXPECT_FALSE(channel.canBypassDnd || channel.canShowBadge || channel.enableLights || channel.enableVibration);
    EXPECT_TRUE(channel.vibrationPattern.empty());
    EXPECT_EQ(channel.lockScreenVisibility, LockScreenVisibility::Private);
}

// The rule is strict: a slot must be later than now plus 30 minutes. At 21:29 the 22:00 slot is 31
// minutes away and stays, while at 21:30 it is exactly 30 away and is dropped.
TEST_F(NotificationTest, ASlotIsKeptOnlyWhenItIsMoreThanHalfAnHourAway) {
    // The slots are out of time order on purpose, to show that the result is not sorted. {0,
    // Morning} means 10:00 on the same day, already past in the evening cases but still an hour
    // ahead in the 09:00 one.
    auto& manager = Create({{0, Evening}, {1, Morning}, {0, Morning}, {2, Evening}});
    struct Case {
        LocalDateTime now;
        std::vector<LocalDateTime> expected;
    };
    const std::vector<Case> cases = {
        {At(23, 21, 29), {At(23, 22, 0), At(24, 10, 0), At(25, 22, 0)}},
        {At(23, 21, 30), {At(24, 10, 0), At(25, 22, 0)}},  // 21:30 is not later than 21:30
        {At(23, 21, 35), {At(24, 10, 0), At(25, 22, 0)}},
        {At(23, 9, 0), {At(23, 22, 0), At(24, 10, 0), At(23, 10, 0), At(25, 22, 0)}},  // slot order, unsorted
    };
    for (const auto& c : cases) {
        // The time is passed in, so these cases do not depend on the clock pinned in SetUp.
        EXPECT_EQ(manager.GetDeliveryDateTimes(c.now), c.expected) << Device::FormatLocal(c.now);
    }
}

TEST_F(NotificationTest, MissionRemindersComeFirstThenShuffledGeneralOnesOnePerFrame) {
    Create({{0, Evening}, {1, Morning}, {1, Evening}, {2, Evening}});
    // The row for m2 stands first in the table, yet m2 is locked, so r1 is the only mission
    // reminder. It takes slot 0 and three of the five general rows fill the rest.
    NotificationManager::SetAssets(kGeneral,
                                   "mission_id,id,title,text\n"
                                   "m2,r2,Locked,Not yet\n"
                                   "m1,r1,Mission one,Play it\n");
    // Drops whatever creation recorded, so that index 0 below is the cancel.
    notifications->calls.clear();
    // Read before the reschedule, because the cancel must carry this same frame number and the
    // sends the next four.
    std::int64_t frame = engine::Time::frameCount();
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();

    ASSERT_EQ(notifications->scheduled.size(), 4u);
    EXPECT_EQ(notifications->scheduled[0].notification.intentData, "velmora:r1");
    EXPECT_EQ(notifications->scheduled[0].notification.title, "Mission one");
    EXPECT_EQ(notifications->scheduled[0].notification.fireTime, At(23, 22, 0));
    EXPECT_EQ(notifications->scheduled[3].notification.fireTime, At(25, 22, 0));
    std::set<std::string> general;
    for (std::size_t i = 1; i < 4; ++i) {
        const auto& n = notifications->scheduled[i];
        EXPECT_TRUE(n.notification.intentData.starts_with("velmora:g")) << n.notification.intentData;
        EXPECT_EQ(n.channel, "reminders");
        EXPECT_EQ(n.notification.smallIcon, "small_notification_icon");
        EXPECT_EQ(n.notification.style, NotificationStyle::BigTextStyle);
        general.insert(n.notification.intentData);
    }
    // A set drops duplicates, so a size of 3 proves that no general row was used twice.
    EXPECT_EQ(general.size(), 3u);

    // The cancel in the calling frame, then one send per following frame.
    ASSERT_EQ(notifications->calls.size(), 5u);
    EXPECT_EQ(notifications->calls[0].call, "cancelAll");
    EXPECT_EQ(notifications->calls[0].frame, frame);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(notifications->calls[i].call, "send");
        EXPECT_EQ(notifications->calls[i].frame, frame + static_cast<std::int64_t>(i));
    }
}

TEST_F(NotificationTest, TheShuffleVariesWithTheRandomSequence) {
    Create({{1, Morning}, {2, Morning}, {3, Morning}, {4, Morning}, {5, Morning}});
    NotificationManager::SetAssets(kGeneral, "mission_id,id,title,text\n");
    // Five rows can come in 120 orders. The seed is set once in SetUp and the sequence runs on
    // between passes, so six identical orders would mean the shuffle ignores the random source.
    std::set<std::vector<std::string>> orders;
    for (int run = 0; run < 6; ++run) {
        NotificationManager::RescheduleNotifications();
        RunUntilIdle();
        // Each reschedule cancels first, so the list holds this pass's five sends and not those of
        // earlier passes.
        orders.insert(ScheduledIntents());
        EXPECT_EQ(ScheduledIntents().size(), 5u);
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(NotificationTest, MoreMissionRemindersThanSlotsLeaveNoRoomForGeneralOnes) {
    Create({{1, Morning}, {1, Evening}});
    // Rows a and c both belong to m1 and b to m3, which makes three open reminders for two slots.
    // The check accepts any of them, so it fixes only that no general row gets in, not which
    // reminder is left out.
    NotificationManager::SetAssets(kGeneral,
                                   "mission_id,id,title,text\n"
                                   "m1,a,A,a\nm3,b,B,b\nm1,c,C,c\n");
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();
    ASSERT_EQ(notifications->scheduled.size(), 2u);
    for (const auto& intentData : ScheduledIntents()) {
        EXPECT_THAT(intentData, ::testing::AnyOf("velmora:a", "velmora:b", "velmora:c"));
    }
}

TEST_F(NotificationTest, FewerRowsThanSlotsLeaveTheLastSlotsEmpty) {
    Create({{1, Morning}, {1, Evening}, {2, Morning}, {2, Evening}});
    // One mission row and one general row make two sends for four slots. Slots fill from the
    // front, so both fall on the 24th and the two on the 25th stay unused.
    NotificationManager::SetAssets("id,title,text\ng1,T,t\n", "mission_id,id,title,text\nm1,r1,R,r\n");
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();
    ASSERT_EQ(notifications->scheduled.size(), 2u);
    EXPECT_EQ(notifications->scheduled[0].notification.fireTime, At(24, 10, 0));
    EXPECT_EQ(notifications->scheduled[1].notification.fireTime, At(24, 22, 0));
    // Running out of rows has to end the routine; it must not wait for slots that nothing can
    // fill.
    EXPECT_FALSE(NotificationManager::Instance()->IsScheduling());
}

TEST_F(NotificationTest, OnlyMissionsThePlayerCanPlayNowGetReminders) {
    Create({});
    EXPECT_THAT(NotificationManager::CurrentMissionIds(), ElementsAre("m1", "m3"));
    // Completing m1 has two effects: m1 leaves the list and m2 enters it.
    DataState::Missions()["m1"].isCompleted = true;
    EXPECT_THAT(NotificationManager::CurrentMissionIds(), ElementsAre("m2", "m3"));
    DataState::Missions()["m3"].failCount = 2;  // only failed: still playable
    EXPECT_THAT(NotificationManager::CurrentMissionIds(), ElementsAre("m2", "m3"));
}

TEST_F(NotificationTest, NumericMissionIdsMatchNothing) {
    Create({{1, Morning}, {1, Evening}});
    // A cell made only of digits is read as a number, not text, so it cannot equal a mission id.
    // The general table has a header and no rows, so nothing else could fill the slots and hide a
    // wrong match.
    NotificationManager::SetAssets("id,title,text\n", "mission_id,id,title,text\n12,r1,R,r\n");
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();
    EXPECT_TRUE(notifications->scheduled.empty());
}

// SetAssets is never called here. The cancel must still happen, so that notifications from an
// earlier schedule do not stay behind.
TEST_F(NotificationTest, WithoutTablesARescheduleOnlyCancels) {
    Create({{1, Morning}});
    notifications->calls.clear();
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();
    ASSERT_EQ(notifications->calls.size(), 1u);
    EXPECT_EQ(notifications->calls[0].call, "cancelAll");
}

TEST_F(NotificationTest, ARescheduleStopsTheRunningOneAndStartsOver) {
    Create({{1, Morning}, {1, Evening}, {2, Morning}});
    NotificationManager::SetAssets(kGeneral, "mission_id,id,title,text\n");
    NotificationManager::RescheduleNotifications();
    // One frame gives one send, which leaves the first routine stopped partway with two slots to
    // go.
    engine.Frame();
    ASSERT_EQ(notifications->scheduled.size(), 1u);
    NotificationManager::RescheduleNotifications();
    // Checked before another frame runs: the cancel is part of the call itself, not of the
    // routine.
    EXPECT_TRUE(notifications->scheduled.empty());
    RunUntilIdle();
    EXPECT_EQ(notifications->scheduled.size(), 3u);
    // One send from the stopped routine plus three from the new one. Had the first kept running
    // beside it, its two remaining sends would raise the count.
    EXPECT_EQ(std::ranges::count_if(notifications->calls, [](const auto& c) { return c.call == "send"; }), 4);
}

TEST_F(NotificationTest, DevelopmentBuildsWithShortTimesFireSixteenNotifications15SecondsApart) {
    engine::Application::SetDevelopmentBuild(true);
    // Ten seconds before the hour, so the 15-second steps have to carry over: the second time is
    // 22:00:05 and the last, 225 seconds on, is 22:03:35. The first equals the current time, so
    // the half-hour rule does not apply to short times.
    Device::SetLocalNowForTests(At(23, 21, 59, 50));
    Create({{1, Morning}}, true);
    std::string general = "id,title,text\n";
    // Twenty rows are more than the sixteen times, so the count checked below is limited by the
    // times and not by the table.
    for (int i = 0; i < 20; ++i) general += "g" + std::to_string(i) + ",T,t\n";
    NotificationManager::SetAssets(general, "mission_id,id,title,text\n");
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();
    ASSERT_EQ(notifications->scheduled.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(notifications->scheduled[i].notification.fireTime,
                  At(23, 21, 59, 50) + seconds(15 * static_cast<int>(i)));
    }

    engine::Application::SetDevelopmentBuild(false);  // a release build ignores the switch
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();
    // Back to the single {1, Morning} slot; the sixteen earlier ones went with the cancel.
    EXPECT_EQ(notifications->scheduled.size(), 1u);
}

TEST_F(NotificationTest, AFailedSendIsReportedAndTheNextSlotStillGetsItsNotification) {
    Create({{1, Morning}, {1, Evening}, {2, Morning}});
    NotificationManager::SetAssets(kGeneral, "mission_id,id,title,text\n");
    // Makes just the first of three sends fail. The slot is not tried again, so two notifications
    // remain, and the error is both reported to app metrics and logged.
    notifications->failNextSends = 1;
    engine::Log::Capture log;
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();
    EXPECT_EQ(notifications->scheduled.size(), 2u);
    auto errors = Reports("reportError");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].parameters->at("message"), AnalyticsValue(std::string("notification service unavailable")));
    EXPECT_FALSE(std::get<std::string>(errors[0].parameters->at("stackTrace")).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "notification service unavailable"));
}

TEST_F(NotificationTest, ABadRowEndsTheRoutineThereAndKeepsWhatWasSent) {
    struct Case {
        const char* general;
        const char* message;
    };
    // Rows come shuffled; these seeds put the bad row first (nothing is sent) and
    // last (the good row is sent before the routine ends).
    struct Order {
        // Seeds 7 and 4 were picked for the order they give two rows. A change to the shuffle, or
        // to how many random numbers are drawn before it, calls for new seeds.
        std::uint64_t seed;
        std::size_t sent;
    };
    // Each table pairs the good row g1 with one bad row: a text cell left out, a title of 42 that
    // reads as a number, and an id of 7 that does too.
    for (const auto& c : {Case{"id,title,text\ng1,T,t\ng2,T\n", "Can't find field text"},
                          Case{"id,title,text\ng1,T,t\ng2,42,t\n", "Field title is not text"},
                          Case{"id,title,text\ng1,T,t\n7,T,t\n", "Field id is not text"}}) {
        for (const Order order : {Order{7, 0}, Order{4, 1}}) {
            // All six passes share one manager and one set of recorders, so earlier sends and
            // reports are cleared and the seed is set again before each pass.
            notifications->scheduled.clear();
            appMetrics->Clear();
            engine::Random::InitState(order.seed);
            if (!NotificationManager::Instance()) Create({{1, Morning}, {1, Evening}, {2, Morning}});
            NotificationManager::SetAssets(c.general, "mission_id,id,title,text\n");
            EXPECT_NO_THROW(NotificationManager::RescheduleNotifications());
            RunUntilIdle();
            ASSERT_EQ(notifications->scheduled.size(), order.sent) << c.general << " seed " << order.seed;
            if (order.sent == 1) {
                EXPECT_THAT(notifications->scheduled[0].notification.intentData, ::testing::EndsWith("g1"));
            }
            auto errors = Reports("reportError");
            ASSERT_EQ(errors.size(), 1u) << c.general;
            EXPECT_THAT(std::get<std::string>(errors[0].parameters->at("message")), ::testing::HasSubstr(c.message));
        }
    }
}

// Fails in the cancel, the first step of a reschedule, so the exception arises inside the caller's
// own call and not in a later frame. The other two overrides only satisfy the interface.
class ThrowingNotifications final : public NotificationSdk {
public:
    void RegisterChannel(const NotificationChannel&) override {}
    std::int32_t SendNotification(const Notification&, const std::string&) override { return 1; }
    void CancelAllNotifications() override { throw std::runtime_error("cancel failed"); }
};

TEST_F(NotificationTest, ErrorsNeverEscapeAReschedule) {
    Create({{1, Morning}});
    // Swapped in after Create, so the channel still went to the recorder. No frames are needed
    // afterwards, because the cancel runs within the call.
    NotificationSdk::SetCurrent(std::make_shared<ThrowingNotifications>());
    engine::Log::Capture log;
    EXPECT_NO_THROW(NotificationManager::RescheduleNotifications());
    EXPECT_EQ(Reports("reportError").size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "cancel failed"));
}

TEST_F(NotificationTest, UnwiredFieldsComeFromTheNotificationsSettings) {
    GameConfig::LoadText(R"({"Notifications": {"notificationChannelId": "realm", "notificationChannelName": "Realm",
        "notificationChannelDescription": "d", "morningHour": 9, "eveningHour": 21,
        "deliveryTimes": [{"day": 1, "time": "Morning"}, {"day": 2, "time": "Evening"}],
        "showDebugMessages": true, "shortDeliveryTimes": false}})");
    // No field is set on this component, unlike in Create, so its values have to come from the
    // settings, which are loaded beforehand.
    engine.CreateObject("Notifications").AddComponent<NotificationManager>();
    auto& manager = *NotificationManager::Instance();
    // Resetting before the checks shows that the manager keeps the values it took at creation. It
    // also keeps these settings from reaching later tests, whatever the checks below do.
    GameConfig::Reset();
    EXPECT_EQ(notifications->channels.at(0).id, "realm");
    EXPECT_TRUE(manager.showDebugMessages);
    EXPECT_EQ(manager.GetDeliveryDateTimes(At(23, 9, 0)), (std::vector<LocalDateTime>{At(24, 9, 0), At(25, 21, 0)}));
}

// The text must begin with "velmora:", otherwise there is no id at all. When it does, every
// occurrence is removed, not just the first, so "velmora:a velmora:b" becomes "a b". The bare
// prefix gives an empty id, which is not the same as none.
TEST(NotificationIntent, StripIntentPrefix) {
    struct Case {
        std::optional<std::string> data;
        std::optional<std::string> id;
    };
    const std::vector<Case> cases = {
        {"velmora:general_cat", "general_cat"},
        {"general_cat", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
        {"velmora:", ""},
        {"velmora:a velmora:b", "a b"},
        {"x velmora:a", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotificationManager::StripIntentPrefix(c.data), c.id) << c.data.value_or("<none>");
}

TEST_F(NotificationTest, ALaunchFromANotificationIsReportedOncePerNotification) {
    Create({});
    // Rereads all reports on every call, so the expected lists below are running totals.
    auto clicks = [&] {
        std::vector<std::string> ids;
        for (const auto& c : Reports("reportEvent")) {
            if (c.name == "notification_click")
                ids.push_back(std::get<std::string>(c.parameters->at("notificationId")));
        }
        return ids;
    };
    intent->id = 7;
    intent->data = "velmora:general_cat";
    NotificationManager::CheckStartupIntent();
    // Pausing and resuming makes the manager look at the intent again, as when the player returns
    // to the app.
    engine.SetPaused(true);
    engine.SetPaused(false);  // resumed from the same notification
    EXPECT_THAT(clicks(), ElementsAre("general_cat"));

    intent->data = "velmora:general_army";  // same platform id: not again
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_THAT(clicks(), ElementsAre("general_cat"));

    intent->id = 8;
    intent->data = "someone_else:8";  // not ours
    NotificationManager::CheckStartupIntent();
    EXPECT_THAT(clicks(), ElementsAre("general_cat"));

    // The id is still 8. The foreign intent was ignored without marking that id as reported, so
    // the same id now counts as new.
    intent->data = "velmora:general_army";
    NotificationManager::CheckStartupIntent();
    EXPECT_THAT(clicks(), ElementsAre("general_cat", "general_army"));
}

TEST_F(NotificationTest, OffAndroidTheLaunchIsNotChecked) {
    Create({});
    // Switched after creation, so the platform has to be tested when the check runs. The same id
    // and data are reported on Android in the test above.
    engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
    intent->id = 7;
    intent->data = "velmora:general_cat";
    NotificationManager::CheckStartupIntent();
    EXPECT_TRUE(Reports("reportEvent").empty());
}

TEST_F(NotificationTest, DebugMessages) {
    auto& manager = Create({{1, Morning}});
    manager.showDebugMessages = true;
    intent->id = 3;
    intent->data = "velmora:g1";
    NotificationManager::SetAssets("id,title,text\ng1,Title,Body\n", "mission_id,id,title,text\n");
    engine::Log::Capture log;
    NotificationManager::RescheduleNotifications();
    RunUntilIdle();
    NotificationManager::CheckStartupIntent();
    // The message joins title, text, fire time, intent data and channel id, one per line. The time
    // is slot {1, Morning} counted from the 23rd.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "Push Notification:\nTitle\nBody\n2026-12-24T10:00:00\nvelmora:g1\nreminders"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GET ANDROID INTENT DATA: velmora:g1"));
}

}  // namespace
}  // namespace velmora::testing
