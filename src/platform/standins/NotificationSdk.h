#pragma once
// The Android local-notification package and the activity's launching intent.
// On the desktop the scheduled set lives in <data folder>/notifications.json and
// the intent comes from the command line (--intent-id, --intent-data).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/standins/SdkCallLog.h"

namespace velmora {

enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };
enum class NotificationStyle { None, BigTextStyle };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // the package's default level
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<long> vibrationPattern;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    LocalDateTime fireTime{};
    NotificationStyle style = NotificationStyle::None;
    std::string intentData;
    int number = 0;
    bool shouldAutoCancel = false;
    bool usesStopwatch = false;
    std::string group;
    std::string sortKey;
};

class NotificationSdk {
public:
    virtual ~NotificationSdk() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // The id of the scheduled notification.
    virtual std::int32_t SendNotification(const Notification& notification, const std::string& channelId) = 0;
    virtual void CancelAllNotifications() = 0;

    static NotificationSdk& Current() { return SdkSlot<NotificationSdk>::Get(); }
    static void SetCurrent(std::shared_ptr<NotificationSdk> sdk) { SdkSlot<NotificationSdk>::Set(std::move(sdk)); }
    static std::shared_ptr<NotificationSdk> CreateDefault();
};

struct ScheduledNotification {
    std::int32_t id = 0;
    std::string channel;
    Notification notification;
};

// Keeps the scheduled set in a JSON file rewritten on every change.
class DesktopNotificationSdk : public NotificationSdk {
public:
    // A device holds a few hundred reminders of an app; a file with more (not
    // written by the game, which schedules one per delivery slot) is cut there.
    static constexpr std::size_t MaxScheduled = 500;

    explicit DesktopNotificationSdk(std::filesystem::path file);
    void RegisterChannel(const NotificationChannel& channel) override;
    std::int32_t SendNotification(const Notification& notification, const std::string& channelId) override;
    void CancelAllNotifications() override;

    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    const std::vector<ScheduledNotification>& Scheduled() const { return _scheduled; }
    const std::filesystem::path& file() const { return _file; }

private:
    void Load();
    void Write() const;

    std::filesystem::path _file;
    std::vector<NotificationChannel> _channels;
    std::vector<ScheduledNotification> _scheduled;
    std::int32_t _lastId = 0;
    bool _readOnly = false;  // the file is there but could not be read
};

// Test fake: everything in memory; each platform call is numbered with the frame it came in.
class RecordingNotificationSdk final : public NotificationSdk {
public:
    struct Call {
        std::string call;  // "registerChannel", "send", "cancelAll"
        std::int64_t frame = 0;
    };
    void RegisterChannel(const NotificationChannel& channel) override;
    std::int32_t SendNotification(const Notification& notification, const std::string& channelId) override;
    void CancelAllNotifications() override;

    // The next sends throw this many times (a failing platform).
    int failNextSends = 0;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;  // since the last cancel
    std::vector<Call> calls;

private:
    std::int32_t _lastId = 0;
};

// The launching intent of the current activity.
class LaunchIntent {
public:
    virtual ~LaunchIntent() = default;
    virtual std::int32_t GetIntExtra(const std::string& name, std::int32_t defaultValue) const = 0;
    virtual std::optional<std::string> GetStringExtra(const std::string& name) const = 0;

    static LaunchIntent& Current() { return SdkSlot<LaunchIntent>::Get(); }
    static void SetCurrent(std::shared_ptr<LaunchIntent> intent) { SdkSlot<LaunchIntent>::Set(std::move(intent)); }
    static std::shared_ptr<LaunchIntent> CreateDefault();
};

// Extras "id" and "data" as given; the desktop fills them from the command line.
class FixedLaunchIntent final : public LaunchIntent {
public:
    FixedLaunchIntent() = default;
    FixedLaunchIntent(std::optional<std::int32_t> id, std::optional<std::string> data)
        : id(id), data(std::move(data)) {}
    std::int32_t GetIntExtra(const std::string& name, std::int32_t defaultValue) const override;
    std::optional<std::string> GetStringExtra(const std::string& name) const override;

    std::optional<std::int32_t> id;
    std::optional<std::string> data;
};

}  // namespace velmora
