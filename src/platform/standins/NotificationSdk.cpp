/*
 * Keeps scheduled notifications in a JSON file on the desktop or in memory for tests, and answers
 * queries about the intent that launched the program. The desktop object loads the file once, in
 * its constructor, then changes its lists in memory and rewrites the whole file after each change.
 * Loading has to come first, since it sets the last id used and whether writing is allowed at all.
 * Both implementations draw ids from one helper, which looks at the last id and the set still
 * scheduled. The launch extras come from the launch options and stay apart from the schedule.
 */
#include "platform/standins/NotificationSdk.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/LaunchOptions.h"

namespace velmora {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The id after last: ids count up from 1 and start over at 1 after the largest
// one, passing over ids still scheduled (a set of reminders never fills the range).
std::int32_t NextId(std::int32_t last, const std::vector<ScheduledNotification>& scheduled) {
    std::int32_t id = last;
    do {
        // The limit is tested before adding, so the id never overflows, and a zero or negative
        // last id also leads to 1. With last 4 and ids 5 and 6 scheduled, the loop passes both and
        // returns 7.
        id = id <= 0 || id == std::numeric_limits<std::int32_t>::max() ? 1 : id + 1;
    } while (
        std::any_of(scheduled.begin(), scheduled.end(), [id](const ScheduledNotification& s) { return s.id == id; }));
    return id;
}

}  // namespace

std::shared_ptr<NotificationSdk> NotificationSdk::CreateDefault() {
    return std::make_shared<DesktopNotificationSdk>(engine::Application::persistentDataPath() / "notifications.json");
}

DesktopNotificationSdk::DesktopNotificationSdk(fs::path file) : _file(std::move(file)) {
    Load();
}

void DesktopNotificationSdk::Load() {
    std::error_code error;
    auto text = engine::ReadFile(_file, error);
    if (error) {
        // There but not readable (a folder, no permission, a disk error): not
        // damage. The file is left as it is, and this run does not replace it.
        _readOnly = true;
        engine::Log::Warning("Scheduled notifications are not saved this run: " + _file.string() + " can't be read (" +
                             error.message() + ")");
        return;
    }
    if (!text) return;
    try {
        const auto root = engine::ParseJson<Json>(*text);
        // Exceptions from here on, thrown by hand or by the JSON library for a value of the wrong
        // type, end in the catch below, so one bad item drops the entire set.
        if (!root.is_object()) throw std::runtime_error("not a JSON object");
        const auto scheduled = root.find("scheduled");
        if (scheduled == root.end()) return;
        if (!scheduled->is_array()) throw std::runtime_error("\"scheduled\" is not an array");
        if (scheduled->size() > MaxScheduled) {
            engine::Log::Warning(_file.string() + " holds " + std::to_string(scheduled->size()) +
                                 " scheduled notifications; kept the first " + std::to_string(MaxScheduled));
        }
        for (const auto& item : *scheduled) {
            if (_scheduled.size() >= MaxScheduled) break;
            ScheduledNotification s;
            s.id = engine::IntegerValue<std::int32_t>(item, "id", 0);
            s.channel = item.value("channel", std::string());
            s.notification.title = item.value("title", std::string());
            s.notification.text = item.value("text", std::string());
            s.notification.intentData = item.value("intentData", std::string());
            s.notification.smallIcon = item.value("smallIcon", std::string());
            if (auto fire = Device::ParseLocal(item.value("fireTime", std::string()))) s.notification.fireTime = *fire;
            // The largest loaded id becomes the last one used: with 3, 9 and 5 in the file, the
            // next send gets 10.
            _lastId = std::max(_lastId, s.id);
            _scheduled.push_back(std::move(s));
        }
    } catch (const std::exception& error) {
        // Kept aside for a person to look at; the set starts over.
        _scheduled.clear();
        // Items read before the failure may already have raised the id, so it goes back together
        // with the list.
        _lastId = 0;
        auto aside = engine::KeepAside(_file);
        engine::Log::Warning("Unreadable " + _file.string() + " (" + error.what() + ")" +
                             (aside ? " kept as " + aside->string() : std::string(", and it could not be kept aside")));
    }
}

void DesktopNotificationSdk::Write() const {
    if (_readOnly) return;
    Json root;
    auto channels = Json::array();
    for (const auto& c : _channels) {
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    }
    root["channels"] = std::move(channels);
    auto scheduled = Json::array();
    for (const auto& s : _scheduled) {
        // Load reads these keys back by the same names, so the two must change together.
        // Notification fields not listed here, such as largeIcon or style, have their defaults
        // again after a restart.
        scheduled.push_back({{"id", s.id},
                             {"channel", s.channel},
                             {"title", s.notification.title},
                             {"text", s.notification.text},
                             {"fireTime", Device::FormatLocal(s.notification.fireTime)},
                             {"intentData", s.notification.intentData},
                             {"smallIcon", s.notification.smallIcon}});
    }
    root["scheduled"] = std::move(scheduled);

    std::error_code ec;
    fs::create_directories(_file.parent_path(), ec);
    // With the replace handler, invalid UTF-8 in a title or text becomes a replacement character;
    // the default handler would throw out of the calling method.
    engine::WriteFileAtomically(_file, root.dump(2, ' ', false, Json::error_handler_t::replace) + '\n');
}

void DesktopNotificationSdk::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again replaces the old channel and moves it to the end, so ids stay
    // unique.
    std::erase_if(_channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
    _channels.push_back(channel);
    Write();
}

std::int32_t DesktopNotificationSdk::SendNotification(const Notification& notification, const std::string& channelId) {
    _lastId = NextId(_lastId, _scheduled);
    ScheduledNotification s{_lastId, channelId, notification};
    _scheduled.push_back(std::move(s));
    Write();
    return _lastId;
}

void DesktopNotificationSdk::CancelAllNotifications() {
    // _lastId stays as it is, so later sends of this run go on counting instead of starting over
    // at 1.
    _scheduled.clear();
    Write();
}

void RecordingNotificationSdk::RegisterChannel(const NotificationChannel& channel) {
    calls.push_back({"registerChannel", engine::Time::frameCount()});
    channels.push_back(channel);
}

std::int32_t RecordingNotificationSdk::SendNotification(const Notification& notification,
                                                        const std::string& channelId) {
    // Logged before the failure check, so a failed attempt is counted too. With failNextSends at
    // 2, two sends throw without using up an id and the third succeeds.
    calls.push_back({"send", engine::Time::frameCount()});
    if (failNextSends > 0) {
        --failNextSends;
        throw std::runtime_error("notification service unavailable");
    }
    _lastId = NextId(_lastId, scheduled);
    scheduled.push_back({_lastId, channelId, notification});
    return _lastId;
}

void RecordingNotificationSdk::CancelAllNotifications() {
    calls.push_back({"cancelAll", engine::Time::frameCount()});
    scheduled.clear();
}

std::shared_ptr<LaunchIntent> LaunchIntent::CreateDefault() {
    const auto& options = LaunchOptions::Current();
    return std::make_shared<FixedLaunchIntent>(options.intentId, options.intentData);
}

std::int32_t FixedLaunchIntent::GetIntExtra(const std::string& name, std::int32_t defaultValue) const {
    // An id that was not given falls through to the caller's default, as an unknown name does.
    if (name == "id" && id) return *id;
    return defaultValue;
}

std::optional<std::string> FixedLaunchIntent::GetStringExtra(const std::string& name) const {
    if (name == "data") return data;
    return std::nullopt;
}

}  // namespace velmora
