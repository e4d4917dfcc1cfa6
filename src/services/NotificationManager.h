#pragma once
// Local reminder notifications (Android). Every reschedule cancels what was
// scheduled, works out the coming delivery times from the configured
// (day, morning/evening) slots and hands one reminder per slot to the
// notification package, one per frame: reminders of the missions the player
// can play now first, general reminders after them, both shuffled. Each
// notification carries "velmora:<id>" as intent data, so a launch from it can
// be reported to analytics.

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/CsvReader.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "platform/Device.h"

namespace velmora {

class NotificationManager : public engine::Component {
public:
    enum class DeliveryTime : std::int32_t { Morning = 0, Evening = 1 };
    struct DeliveryTimeRecord {
        std::int32_t day = 0;  // days after today; 0 is today
        DeliveryTime time = DeliveryTime::Morning;
    };

    static constexpr std::string_view IntentPrefix = "velmora:";
    static constexpr std::string_view SmallIcon = "small_notification_icon";

    // Wired by the scene, else read from the "Notifications" settings at creation.
    std::string notificationChannelId;
    std::string notificationChannelName;
    std::string notificationChannelDescription;
    std::int32_t morningHour = 10;
    std::int32_t eveningHour = 22;
    std::vector<DeliveryTimeRecord> deliveryTimes;
    bool showDebugMessages = false;
    bool shortDeliveryTimes = false;  // development builds: 16 notifications 15 s apart

    static NotificationManager* Instance() { return _instance.Get(); }

    // The language's two notification tables (CSV text).
    static void SetAssets(std::string_view generalCsv, std::string_view missionsCsv);
    static void SetAssets(const engine::TextAsset& general, const engine::TextAsset& missions);
    static void SetAssets(const engine::TextAsset* general, const engine::TextAsset* missions);
    // Cancels everything and schedules anew. Never throws: errors go to the
    // console and to the app-metrics error report.
    static void RescheduleNotifications();
    // Reports a launch from one of our notifications, once per notification (Android only).
    static void CheckStartupIntent();

    // The id carried by intent data, or none when it does not start with the prefix.
    static std::optional<std::string> StripIntentPrefix(const std::optional<std::string>& data);
    std::vector<LocalDateTime> GetDeliveryDateTimes(LocalDateTime now) const;
    static std::vector<LocalDateTime> GetDebugDeliveryDateTimes();
    static std::vector<LocalDateTime> GetDebugDeliveryDateTimes(LocalDateTime now);
    static void CreateChannel(const std::string& id, const std::string& name, const std::string& description);
    engine::Routine ScheduleNotifications(std::vector<std::string> missionIds, std::vector<LocalDateTime> times);
    // The platform's id, or none when sending failed (reported).
    std::optional<std::int32_t> DeliverNotification(const std::string& title, const std::string& text,
                                                    LocalDateTime fireTime, const std::string& intentData,
                                                    const std::string& channelId);
    // (the intent's "id" extra, -1 when missing; the notification id it carries, or none)
    static std::pair<std::int32_t, std::optional<std::string>> GetAndroidIntentData();

    // The missions the player can play now, in catalog order.
    static std::vector<std::string> CurrentMissionIds();
    bool IsScheduling() const;

protected:
    void OnCreate() override;
    void OnPause(bool paused) override;

private:
    void ApplySettings();
    static void ReportError(const std::exception& error);

    static engine::Ref<NotificationManager> _instance;
    bool _isCopy = false;
    std::vector<std::chrono::seconds> _deliveryTimeSpans;
    CsvTable _currentGeneralNotifications;
    CsvTable _currentMissionNotifications;
    engine::RoutineHandle _scheduleNotifications;
    std::int32_t _lastOpenedNotification = 0;
    // Scheduling routines between their start and their end; shared so that a
    // routine torn down after this component never writes into freed memory.
    std::shared_ptr<int> _runningSchedules = std::make_shared<int>(0);
};

}  // namespace velmora
