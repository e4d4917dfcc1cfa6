// The desktop stand-ins of the platform SDKs: what they write for a person to
// read, and the timing and threading they promise.

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/Device.h"
#include "platform/LaunchOptions.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/CloudAnalyticsSdk.h"
#include "platform/standins/Decimal.h"
#include "platform/standins/MainThread.h"
#include "platform/standins/NotificationSdk.h"
#include "platform/standins/SocialEventsSdk.h"
#include "platform/standins/StoreCatalog.h"
#include "support/Deadline.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;

// Each line is parsed by itself, so a torn or empty line throws and fails the test. ordered_json
// keeps the keys in file order, which the checks on key order need. A missing file gives an empty
// list.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

TEST(SdkJsonLines, OneLinePerCallWithTheParametersKinds) {
    testing_support::TempDir data;
    // The path has to be set before ForSdk, since the log file is expected beneath it.
    engine::Application::SetPersistentDataPath(data.path());
    auto log = JsonLinesLog::ForSdk("app_metrics");
    EXPECT_EQ(log->file(), data.path() / "analytics" / "app_metrics.jsonl");
    DesktopAppMetricsSdk sdk(log);
    sdk.ReportEvent("tutorial_start");
    // Five kinds of value in an order that is not alphabetical, so the text compared below also
    // shows that insertion order is kept.
    AnalyticsParams p{{"missionId", std::string("k1m1p")},
                      {"swipeCount", std::int32_t{3}},
                      {"price", 0.99},
                      {"isFirstTry", true},
                      {"none", std::monostate{}}};
    sdk.ReportEvent("card_swipe", p);

    auto lines = ReadLines(log->file());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["call"], "reportEvent");
    EXPECT_EQ(lines[0]["name"], "tutorial_start");
    // An event without parameters has no "parameters" key at all, rather than an empty object.
    EXPECT_FALSE(lines[0].contains("parameters"));
    EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
    // Each value is wrapped in an object whose key names its kind, so a reader can tell the
    // integer 3 from a double or a text. Comparing the dumped text checks kinds, values and order
    // in one go.
    EXPECT_EQ(lines[1]["parameters"].dump(),
              R"({"missionId":{"text":"k1m1p"},"swipeCount":{"int":3},"price":{"double":0.99},)"
              R"("isFirstTry":{"bool":true},"none":{"null":null}})");
    std::vector<std::string> keys;
    for (auto& [key, value] : lines[1].items()) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("time", "call", "name", "parameters"));
}

// What might stand at an SDK log's name: neither holds the game nor receives the lines.
TEST(SdkJsonLines, NothingButARegularFileIsWrittenAndNothingBlocks) {
    testing_support::TempDir data;
    std::filesystem::create_directories(data / "analytics");
    // Opening a FIFO for writing normally blocks until somebody reads from it, and nobody does
    // here. That is why the appends run in a child with a time limit.
    ASSERT_EQ(mkfifo((data / "analytics/cloud_analytics.jsonl").c_str(), 0644), 0);
    // A writer that followed the link would change this file, so its text is read again at the
    // end.
    const auto target = data.Write("elsewhere.txt", "precious");
    std::filesystem::create_symlink(target, data / "analytics/app_metrics.jsonl");
    // The child answers through its return value: 1 for a wrong number of warnings, 2 for a wrong
    // text, 0 when both are right. An outcome without a value means that the five seconds ran out.
    auto outcome = testing_support::RunInChild(
        [&] {
            engine::Application::SetPersistentDataPath(data.path());
            engine::Log::Capture capture;
            for (const char* sdk : {"cloud_analytics", "app_metrics"}) {
                auto log = JsonLinesLog::ForSdk(sdk);
                log->Append({"logEvent", "mission_start", std::nullopt});
                log->Append({"logEvent", "mission_end", std::nullopt});
            }
            const auto lost = [&](const char* sdk, const char* why) {
                return capture.Contains(engine::LogLevel::Warning, "Analytics events are being lost: can't write " +
                                                                       (data / "analytics" / sdk).string() +
                                                                       ".jsonl (" + why + ")");
            };
            // Four events are lost but two warnings are expected: one for each log, not one for
            // each event.
            if (capture.Count(engine::LogLevel::Warning) != 2) return 1;
            return lost("cloud_analytics", "it is not a regular file") && lost("app_metrics", "it is a link") ? 0 : 2;
        },
        std::chrono::seconds(5));
    ASSERT_TRUE(outcome) << "the FIFO held the game";
    EXPECT_EQ(*outcome, 0);
    EXPECT_EQ(testing_support::ReadText(target), "precious");
}

// A full disk: an event is one whole line or none, and the log says once that events are lost.
TEST(SdkJsonLines, AFullDiskLosesWholeEventsAndSaysSoOnce) {
    testing_support::TempDir data;
    const auto file = data / "events.jsonl";
    auto outcome = testing_support::RunInChild(
        [&] {
            // The limit stands in for the full disk: a write past 300 bytes fails with "File too
            // large". It is set inside the child, so the test process can still write its own
            // files.
            testing_support::LimitFileSize(300);
            engine::Log::Capture capture;
            JsonLinesLog log(file);
            // The first event fits. The 400-byte name can't fit into 300 bytes, and the 250-byte
            // one can't fit behind the first line. The short last event fits again only if the
            // failed writes left nothing behind: a fragment of the long line would have filled the
            // file up to the limit.
            log.Append({"logEvent", "first", std::nullopt});
            log.Append({"logEvent", std::string(400, 'x'), std::nullopt});
            log.Append({"logEvent", std::string(250, 'y'), std::nullopt});
            log.Append({"logEvent", "last", std::nullopt});
            // Two events are lost, and the second loss adds no warning.
            if (capture.Count(engine::LogLevel::Warning) != 1) return 1;
            return capture.Contains(engine::LogLevel::Warning, "Analytics events are being lost: can't write " +
                                                                   file.string() + " (File too large)")
                       ? 0
                       : 2;
        },
        std::chrono::seconds(5));
    // An empty outcome, from a child that ran out of time, is not equal to 0 either, so a hang
    // fails here too.
    EXPECT_EQ(outcome, 0);
    auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u) << testing_support::ReadText(file);
    EXPECT_EQ(lines[0]["name"], "first");
    EXPECT_EQ(lines[1]["name"], "last");
}

TEST(SdkCloudStandIn, AnswersTheDependencyCheckOnAnotherThread) {
    auto recorder = std::make_shared<CallRecorder>();
    std::atomic<bool> done = false;
    // This can be a plain variable because it is read after the worker has been joined. Both it
    // and the flag are declared outside the block so that they outlive the SDK whose callback
    // writes to them.
    std::thread::id answeredOn;
    {
        DesktopCloudAnalyticsSdk sdk(recorder, DependencyStatus::Available, std::chrono::milliseconds(1));
        sdk.CheckAndFixDependenciesAsync([&](DependencyStatus status) {
            EXPECT_EQ(status, DependencyStatus::Available);
            answeredOn = std::this_thread::get_id();
            done = true;
        });
    }  // joins its worker
    EXPECT_TRUE(done);
    EXPECT_NE(answeredOn, std::this_thread::get_id());
}

TEST(SdkCloudStandIn, AnswersAtOnceWhenDestroyedSoTheProgramNeverWaitsForIt) {
    auto recorder = std::make_shared<CallRecorder>();
    std::atomic<bool> done = false;
    {
        // With a delay of an hour, the test can finish in time only if the destructor cuts the
        // wait short. The callback must still run before the destructor returns, since the flag is
        // checked right after the block.
        DesktopCloudAnalyticsSdk sdk(recorder, DependencyStatus::Available, std::chrono::hours(1));
        sdk.CheckAndFixDependenciesAsync([&](DependencyStatus) { done = true; });
    }  // not an hour later
    EXPECT_TRUE(done);
}

TEST(SdkMainThread, TimersRunOnTheFrameLoopInDueOrderAndPostsFromAnyThread) {
    engine::Engine engine;
    std::vector<std::string> ran;
    // The later timer is registered first, so the order in the list below shows due times and not
    // the order of registration.
    MainThread::After(0.5, [&] { ran.push_back("half"); });
    MainThread::After(0.1, [&] { ran.push_back("tenth"); });
    // The join makes sure that the post is queued before the first frame runs.
    std::thread([&] { MainThread::Post([&] { ran.push_back("posted"); }); }).join();
    engine.Frame();
    EXPECT_THAT(ran, ElementsAre("posted"));
    // With the frame above, this makes 41 frames, which must add up to at least half a second.
    // Frames shorter than about 12 ms would end the loop before the second timer is due.
    for (int i = 0; i < 40; ++i) engine.Frame();
    EXPECT_THAT(ran, ElementsAre("posted", "tenth", "half"));
}

TEST(SdkSocialStandIn, InitialisationCompletesOnALaterFrame) {
    engine::Engine engine;
    auto recorder = std::make_shared<CallRecorder>();
    DesktopSocialEventsSdk sdk(recorder, 0.2);
    bool completed = false;
    // The callback must run neither inside Init nor in the first frame, so a caller has to cope
    // with an SDK that is not ready yet. The 21 frames in all have to cover the 0.2 seconds.
    sdk.Init([&] { completed = true; });
    engine.Frame();
    EXPECT_FALSE(completed);
    for (int i = 0; i < 20; ++i) engine.Frame();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(sdk.IsInitialized());
}

TEST(SdkNotificationStandIn, KeepsTheScheduledSetInAFileRewrittenOnEveryChange) {
    testing_support::TempDir data;
    auto file = data.path() / "notifications.json";
    {
        // The first SDK lives in this block, so the one opened after it has nothing but the file
        // to go by.
        DesktopNotificationSdk sdk(file);
        NotificationChannel channel;
        channel.id = "reminders";
        sdk.RegisterChannel(channel);
        Notification n;
        n.title = "The cat is waiting";
        n.text = "Velvet knocked your crown off.";
        n.fireTime = Device::ParseLocal("2026-12-24T10:00:00").value();
        n.intentData = "velmora:general_cat";
        EXPECT_EQ(sdk.SendNotification(n, "reminders"), 1);
        EXPECT_EQ(sdk.SendNotification(n, "reminders"), 2);
        // The file is read while the SDK is still alive, which shows that the change was saved at
        // once and not by the destructor.
        auto saved = nlohmann::json::parse(testing_support::ReadText(file));
        ASSERT_EQ(saved["scheduled"].size(), 2u);
        EXPECT_EQ(saved["scheduled"][0]["fireTime"], "2026-12-24T10:00:00");
        EXPECT_EQ(saved["scheduled"][0]["intentData"], "velmora:general_cat");
        EXPECT_EQ(saved["scheduled"][0]["channel"], "reminders");
        EXPECT_EQ(saved["channels"][0]["id"], "reminders");
    }
    DesktopNotificationSdk reopened(file);  // ids go on where the last run stopped
    ASSERT_EQ(reopened.Scheduled().size(), 2u);
    // Ids 1 and 2 came back from the file, so the next one is 3. Starting at 1 again would give
    // two scheduled notifications the same id.
    EXPECT_EQ(reopened.SendNotification({}, "reminders"), 3);
    reopened.CancelAllNotifications();
    EXPECT_TRUE(nlohmann::json::parse(testing_support::ReadText(file))["scheduled"].empty());
}

TEST(SdkNotificationStandIn, IdsStartOverAtOneAfterTheLargestAndSkipTheScheduledOnes) {
    testing_support::TempDir data;
    auto file = data.path() / "notifications.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the SDK opens it.
    std::ofstream(file) << R"({"scheduled":[{"id":2147483646},{"id":1},{"id":3}]})";
    DesktopNotificationSdk sdk(file);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(sdk.SendNotification({}, "reminders"));
    // The largest id loaded is 2147483646, so the first new one is 2147483647, the top of a 32-bit
    // integer. Counting then goes back to 1, which is taken, and gives 2; 3 is taken too, so 4 and
    // 5 follow.
    EXPECT_THAT(ids, ElementsAre(2147483647, 2, 4, 5));
    // The three loaded entries keep their places, so the first new one stands at index 3.
    EXPECT_EQ(nlohmann::json::parse(testing_support::ReadText(file))["scheduled"][3]["id"], 2147483647);
}

TEST(SdkNotificationStandIn, AFileWithMoreThanADeviceHoldsIsCutWithOneWarning) {
    testing_support::TempDir data;
    auto file = data.path() / "notifications.json";
    std::string text = R"({"scheduled":[)";
    for (int i = 1; i <= 300000; ++i) text += (i > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
    std::ofstream(file) << text << "]}";
    engine::Log::Capture log;
    DesktopNotificationSdk sdk(file);
    ASSERT_EQ(sdk.Scheduled().size(), DesktopNotificationSdk::MaxScheduled);
    // The kept entries are the first ones in the file, so the last of them has the id 500.
    EXPECT_EQ(sdk.Scheduled().back().id, static_cast<std::int32_t>(DesktopNotificationSdk::MaxScheduled));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "holds 300000 scheduled notifications; kept the first 500"));
    sdk.CancelAllNotifications();
    // The set is empty by now, yet the id is not 1: the count outlives the cancelled
    // notifications. It is not 300001 either, because the entries that were cut don't count.
    EXPECT_EQ(sdk.SendNotification({}, "reminders"), 501) << "ids go on after the kept ones";
}

TEST(SdkNotificationStandIn, ADamagedFileIsKeptAsideAndTheSetStartsOver) {
    // The brackets match, so this is well-formed JSON, but 100000 levels of nesting can exhaust
    // the stack of a reader that calls itself for each level. The last two cases are well-formed
    // as well: one id is a text, the other a number far too large for 32 bits.
    const std::string deep = R"({"scheduled":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& bytes : {std::string("{ not json"), deep, std::string(R"({"scheduled":[{"id":"x"}]})"),
                                     std::string(R"({"scheduled":[{"id":1e40}]})")}) {
        // The trace is cut to 20 characters because the nested case is over 200000 bytes long.
        SCOPED_TRACE(bytes.substr(0, 20));
        testing_support::TempDir data;
        auto file = data.path() / "notifications.json";
        std::ofstream(file) << bytes;
        DesktopNotificationSdk damaged(file);
        EXPECT_TRUE(damaged.Scheduled().empty());
        // Sending saves a new set under the file's usual name, so the search below also shows that
        // this does not touch the copy.
        EXPECT_EQ(damaged.SendNotification({}, "reminders"), 1);
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
            if (entry.path().filename().string().starts_with("notifications.json.corrupt-")) {
                ++kept;
                EXPECT_EQ(testing_support::ReadText(entry.path()), bytes);
            }
        }
        EXPECT_EQ(kept, 1);
    }
}

// A file that is there but can't be read is not damage: it is neither kept
// aside nor replaced, and the game goes on without saving the set.
TEST(SdkNotificationStandIn, AnUnreadableFileIsLeftAsItIs) {
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        testing_support::TempDir data;
        auto file = data.path() / "notifications.json";
        if (std::string(kind) == "folder") {
            std::filesystem::create_directory(file);
        } else {
            // Opening a FIFO for reading normally blocks too when nobody writes to it, so a plain
            // open would hang the constructor.
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        }
        DesktopNotificationSdk sdk(file);
        sdk.RegisterChannel({});
        // Ids are still handed out from memory although nothing can be saved.
        EXPECT_EQ(sdk.SendNotification({}, "reminders"), 1);
        sdk.CancelAllNotifications();
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
            names.push_back(entry.path().filename().string());
        }
        // The one name in the folder rules out a copy set aside as well as a temporary file left
        // from an attempt to save.
        EXPECT_THAT(names, ElementsAre("notifications.json"));
        // The name alone would not show that a regular file had been moved over the FIFO, so the
        // kind is checked too.
        EXPECT_TRUE(std::string(kind) == "folder" ? std::filesystem::is_directory(file)
                                                  : std::filesystem::is_fifo(file));
    }
}

TEST(SdkLaunchIntent, ComesFromTheCommandLine) {
    auto& options = LaunchOptions::Current();
    // The options are shared by the whole process, so a copy is taken here and put back at the
    // end. The checks between are EXPECTs, which go on after a failure; an ASSERT could return
    // before the options are restored.
    auto saved = options;
    options.intentId = 12;
    options.intentData = "velmora:general_cat";
    auto intent = LaunchIntent::CreateDefault();
    EXPECT_EQ(intent->GetIntExtra("id", -1), 12);
    EXPECT_EQ(intent->GetStringExtra("data"), "velmora:general_cat");
    options.intentId.reset();
    options.intentData.reset();
    intent = LaunchIntent::CreateDefault();
    // A missing id gives the caller's default, while a missing text gives an empty optional.
    EXPECT_EQ(intent->GetIntExtra("id", -1), -1);
    EXPECT_EQ(intent->GetStringExtra("data"), std::nullopt);
    options = saved;
}

TEST(SdkStoreCatalog, ProductsFromStoreJson) {
    // The price may be a JSON number or a text. The text form keeps the final zero of "12.50",
    // which a number read as a double would lose.
    auto catalog = StoreCatalog::FromJson(R"({"products":[
        {"id":"velmora.oracle","itemType":["Oracle"],"buyCount":5,"localizedPrice":1.99,
         "localizedPriceString":"$1.99","isoCurrencyCode":"USD"},
        {"id":"velmora.exact","localizedPrice":"12.50","isoCurrencyCode":"EUR"}]})");
    const auto* oracle = catalog.FindProduct("velmora.oracle");
    ASSERT_NE(oracle, nullptr);
    EXPECT_EQ(oracle->localizedPrice.ToString(), "1.99");
    EXPECT_DOUBLE_EQ(oracle->localizedPrice.ToDouble(), 1.99);
    EXPECT_EQ(oracle->localizedPriceString, "$1.99");
    EXPECT_EQ(oracle->isoCurrencyCode, "USD");
    EXPECT_THAT(catalog.FindEntry("velmora.oracle")->itemType, ElementsAre("Oracle"));
    EXPECT_EQ(catalog.FindEntry("velmora.oracle")->buyCount, 5);
    EXPECT_EQ(catalog.FindProduct("velmora.exact")->localizedPrice.ToString(), "12.50");
    // Ids are compared with their case.
    EXPECT_EQ(catalog.FindProduct("Velmora.Oracle"), nullptr);
    // A missing product list, broken JSON and extreme nesting in a field that the catalogue has no
    // use for must all end in a runtime_error. The exceptions of nlohmann::json derive from
    // std::exception directly and would not pass here.
    EXPECT_THROW(StoreCatalog::FromJson("{}"), std::runtime_error);
    EXPECT_THROW(StoreCatalog::FromJson("[1"), std::runtime_error);
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(StoreCatalog::FromJson(R"({"products":[{"id":"a","extra":)" + deep + "}]}"), std::runtime_error);
}

TEST(SdkStoreCatalog, TheShippedCatalogueLoads) {
    // The root must be set before LoadDefault, which takes the catalogue from the assets.
    engine::Assets::SetRoot(VELMORA_SOURCE_DIR "/assets");
    auto catalog = StoreCatalog::LoadDefault();
    // Without this check an empty catalogue would pass, as the loop would have nothing to look at.
    EXPECT_FALSE(catalog.Entries().empty());
    for (const auto& entry : catalog.Entries()) {
        EXPECT_FALSE(entry.product.isoCurrencyCode.empty()) << entry.product.id;
        EXPECT_GT(entry.product.localizedPrice.ToDouble(), 0) << entry.product.id;
    }
}

TEST(SdkDecimal, ParseAndPrint) {
    struct Case {
        const char* text;
        // No value means that Parse must refuse the text.
        std::optional<std::string> printed;
    };
    // The number of decimals is kept, so "12.50" does not become "12.5", and a bare ".5" gains its
    // zero. An exponent, an empty text and a second point are refused.
    for (const auto& c : {Case{"0.99", "0.99"}, Case{"-3", "-3"}, Case{"12.50", "12.50"}, Case{".5", "0.5"},
                          Case{"1e3", std::nullopt}, Case{"", std::nullopt}, Case{"1.2.3", std::nullopt}}) {
        auto d = Decimal::Parse(c.text);
        EXPECT_EQ(d ? std::optional(d->ToString()) : std::nullopt, c.printed) << c.text;
    }
    // The double nearest to 0.99 is slightly below it, so the conversion has to give the short
    // decimal and not the exact binary value.
    EXPECT_EQ(Decimal::FromDouble(0.99).ToString(), "0.99");
    EXPECT_EQ(Decimal::FromDouble(2.0).ToString(), "2");
}

TEST(SdkDevice, LocalDateTimesRoundTrip) {
    auto t = Device::ParseLocal("2026-02-28T23:59:30");
    ASSERT_TRUE(t);
    EXPECT_EQ(Device::FormatLocal(*t + std::chrono::seconds(30)), "2026-03-01T00:00:00");
    // A day that doesn't exist is refused, not carried over into March as mktime would do.
    EXPECT_FALSE(Device::ParseLocal("2026-02-30T10:00:00"));
    EXPECT_FALSE(Device::ParseLocal("tomorrow"));
    // Past the range of std::chrono's year: a reminder a day after 32767 is in 32768.
    for (const char* text : {"32767-12-31T20:00:00", "32768-01-01T08:00:00", "0001-01-01T00:00:00"}) {
        auto parsed = Device::ParseLocal(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(Device::FormatLocal(*parsed), text);
    }
    EXPECT_EQ(Device::FormatLocal(*Device::ParseLocal("32767-12-31T20:00:00") + std::chrono::hours(12)),
              "32768-01-01T08:00:00");
    // Where local time is UTC, this is one second before the epoch, or -1, the value that mktime
    // also returns for a failure. It must not be taken for one.
    EXPECT_EQ(Device::FormatLocal(*Device::ParseLocal("1969-12-31T23:59:59")), "1969-12-31T23:59:59");
}

}  // namespace
}  // namespace velmora
