/*
 * Schedules local reminders from two CSV tables and a list of day and hour slots, and tells
 * analytics when a reminder opened the game. OnCreate turns the slots into offsets from midnight.
 * Each reschedule stops the running routine, cancels what the SDK holds, gathers the playable
 * missions and the coming times, and starts a new routine that pairs rows with times. That routine
 * reads its tables from the instance, so SetAssets has to come first, and setting new tables does
 * not reschedule by itself. Exceptions from scheduling and sending end in ReportError and do not
 * reach the game code.
 */
#include "services/NotificationManager.h"

#include <algorithm>

#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/NotificationSdk.h"
#include "progress/DataState.h"
#include "services/AnalyticsState.h"

namespace velmora {

// Empty until a component claims it in OnCreate; the static entry points test it and do without
// when it is empty.
engine::Ref<NotificationManager> NotificationManager::_instance;

namespace {

// A cell the scheduler reads must be there and be text.
std::string TextCell(const CsvRow& row, std::string_view key) {
    std::optional<CsvValue> cell = row.TryGet(key);
    // The whole row goes into the message so that the error report shows which table line to mend.
    // The exception ends the scheduling routine, while notifications already sent stay scheduled.
    if (!cell) throw std::runtime_error("Can't find field " + std::string(key) + " in object " + ToJson(row));
    if (!cell->IsText())
        throw std::runtime_error("Field " + std::string(key) + " is not text in object " + ToJson(row));
    return std::string(cell->Text());
}

// Each row gets a uniform random key in [0, 1]; rows are ordered by it.
std::vector<CsvRow> Shuffled(std::vector<CsvRow> rows) {
    std::vector<std::pair<float, std::size_t>> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keys.emplace_back(engine::Random::value(), i);
    // The keys are sorted instead of the rows, so each row is moved just once. Keys 0.7, 0.2, 0.5
    // for rows 0, 1, 2 give the order 1, 2, 0; equal keys keep table order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CsvRow> out;
    out.reserve(rows.size());
    for (const auto& [key, index] : keys) out.push_back(std::move(rows[index]));
    return out;
}

// Counts a scheduling routine until it ends, however it ends (finished, failed or stopped).
struct RunningSchedule {
    // Holds its own share of the counter, so the decrement at the end has a valid target even when
    // the component has been destroyed first.
    explicit RunningSchedule(std::shared_ptr<int> count) : _count(std::move(count)) { ++*_count; }
    ~RunningSchedule() { --*_count; }
    // A copy would decrement a second time without having incremented, and IsScheduling would then
    // read too low.
    RunningSchedule(const RunningSchedule&) = delete;
    RunningSchedule& operator=(const RunningSchedule&) = delete;
    std::shared_ptr<int> _count;
};

}  // namespace

void NotificationManager::OnCreate() {
    _isCopy = !engine::ClaimInstance(*this, _instance);
    if (_isCopy) return;
    // An empty channel id is taken to mean that nothing was wired, and then the hours and slots
    // are replaced too. This has to come before the channel and the time spans are built from
    // those fields.
    if (notificationChannelId.empty()) ApplySettings();
    CreateChannel(notificationChannelId, notificationChannelName, notificationChannelDescription);
    _deliveryTimeSpans.clear();
    for (const auto& slot : deliveryTimes) {
        // Offsets count from today's midnight: day 1, Evening, with eveningHour 22 gives 24 + 22 =
        // 46 hours. They are worked out here once, so changing the hours or slots later has no
        // effect on them.
        auto hour = slot.time == DeliveryTime::Morning ? morningHour : eveningHour;
        _deliveryTimeSpans.push_back(std::chrono::days(slot.day) + std::chrono::hours(hour));
    }
}

void NotificationManager::ApplySettings() {
    const auto& section = GameConfig::Section("Notifications");
    constexpr std::string_view name = "Notifications";
    notificationChannelId = GameConfig::Value<std::string>(section, name, "notificationChannelId", "velmora_reminders");
    notificationChannelName = GameConfig::Value<std::string>(section, name, "notificationChannelName", "Reminders");
    notificationChannelDescription =
        GameConfig::Value<std::string>(section, name, "notificationChannelDescription", "");
    morningHour = GameConfig::Value<std::int32_t>(section, name, "morningHour", morningHour);
    eveningHour = GameConfig::Value<std::int32_t>(section, name, "eveningHour", eveningHour);
    showDebugMessages = GameConfig::Value<bool>(section, name, "showDebugMessages", showDebugMessages);
    shortDeliveryTimes = GameConfig::Value<bool>(section, name, "shortDeliveryTimes", shortDeliveryTimes);
    // Cleared even when the section has no array of slots. With no slots GetDeliveryDateTimes
    // returns nothing, and a reschedule then cancels without sending anything new.
    deliveryTimes.clear();
    if (auto it = section.find("deliveryTimes"); it != section.end() && it->is_array()) {
        for (const auto& item : *it) {
            DeliveryTimeRecord slot;
            slot.day = GameConfig::Value<decltype(slot.day)>(item, "Notifications.deliveryTimes", "day", 0);
            if (auto t = item.find("time"); t != item.end()) {
                if (t->is_string()) {
                    // The match is exact, capitals included: "evening" becomes Morning and is
                    // logged.
                    slot.time = t->get<std::string>() == "Evening" ? DeliveryTime::Evening : DeliveryTime::Morning;
                    if (t->get<std::string>() != "Evening" && t->get<std::string>() != "Morning") {
                        engine::Log::Warning("Notifications: unknown delivery time " + t->dump() + ", using Morning");
                    }
                } else if (t->is_number_integer()) {
                    // Matches the enum's numbering: 1 is Evening, and other integers become
                    // Morning without a warning. A missing time, or one of another type, keeps the
                    // record's default, Morning.
                    slot.time = t->template get<std::int64_t>() == 1 ? DeliveryTime::Evening : DeliveryTime::Morning;
                }
            }
            deliveryTimes.push_back(slot);
        }
    }
}

void NotificationManager::OnPause(bool paused) {
    // A resume can come from a tapped notification, so the intent is looked at again each time. A
    // copy stays out of it, or one resume would run the check twice.
    if (!_isCopy && !paused) CheckStartupIntent();
}

void NotificationManager::ReportError(const std::exception& error) {
    engine::Log::Exception(error);
    // Callers are already inside a catch block, so an exception from the metrics SDK or the stack
    // trace must not escape; it is logged and dropped.
    try {
        AppMetricsSdk::Current().ReportError(error.what(), Device::StackTrace());
    } catch (const std::exception& reportError) {
        engine::Log::Exception(reportError);
    }
}

void NotificationManager::CreateChannel(const std::string& id, const std::string& name,
                                        const std::string& description) {
    NotificationChannel channel;
    channel.id = id;
    channel.name = name;
    channel.description = description;
    // Everything else stays off: importance default, no badge, lights or vibration, private on the lock screen.
    try {
        // A failed registration is reported and creation goes on, so the slots are still worked
        // out.
        NotificationSdk::Current().RegisterChannel(channel);
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void NotificationManager::SetAssets(std::string_view generalCsv, std::string_view missionsCsv) {
    auto* self = _instance.Get();
    if (!self) {
        // The tables are dropped here, not kept for later: the caller has to give them again once
        // the component exists.
        engine::Log::Warning("Notification tables given before the notification scheduler exists");
        return;
    }
    self->_currentGeneralNotifications = CSVReader::Read(generalCsv);
    self->_currentMissionNotifications = CSVReader::Read(missionsCsv);
}

void NotificationManager::SetAssets(const engine::TextAsset& general, const engine::TextAsset& missions) {
    SetAssets(std::string_view(general.text), std::string_view(missions.text));
}

void NotificationManager::SetAssets(const engine::TextAsset* general, const engine::TextAsset* missions) {
    // A null asset counts as empty CSV text, so a language may lack either table.
    SetAssets(general ? std::string_view(general->text) : std::string_view(),
              missions ? std::string_view(missions->text) : std::string_view());
}

std::vector<LocalDateTime> NotificationManager::GetDeliveryDateTimes(LocalDateTime now) const {
    using namespace std::chrono;
    const LocalDateTime midnight = floor<days>(now);
    std::vector<LocalDateTime> out;
    for (const auto& span : _deliveryTimeSpans) {
        LocalDateTime candidate = midnight + span;
        // A slot must lie more than 30 minutes ahead. For a 10:00 slot, 09:29 keeps it, while
        // 09:30 drops it because 09:30 > 09:30 is false. The result follows the order of the
        // configured slots and is not sorted.
        if (candidate - minutes(30) > now) out.push_back(candidate);
    }
    return out;
}

std::vector<LocalDateTime> NotificationManager::GetDebugDeliveryDateTimes() {
    return GetDebugDeliveryDateTimes(Device::LocalNow());
}

std::vector<LocalDateTime> NotificationManager::GetDebugDeliveryDateTimes(LocalDateTime now) {
    std::vector<LocalDateTime> out;
    // The first time is now itself and the last is 15 * 15 = 225 seconds later.
    for (int i = 0; i < 16; ++i) out.push_back(now + std::chrono::seconds(15 * i));
    return out;
}

std::vector<std::string> NotificationManager::CurrentMissionIds() {
    std::int32_t won = 0;
    for (const auto& [id, mission] : DataState::Missions()) won += mission.isCompleted ? 1 : 0;
    std::vector<std::string> ids;
    for (const Mission* mission : CardModel::GetMissions()) {
        // Here access is the number of completed missions needed: with 2 won, a mission with
        // access 2 is open and one with access 3 is not. Finished missions are left out, so no
        // reminder invites the player back to them.
        if (mission->access <= won && !DataState::IsFinishedMission(mission->name)) ids.push_back(mission->name);
    }
    return ids;
}

void NotificationManager::RescheduleNotifications() {
    auto* self = _instance.Get();
    if (!self) return;
    try {
        if (self->_scheduleNotifications) {
            // Has to come before the cancel below: a routine still running would go on sending
            // notifications for the old list after the SDK had been emptied.
            self->StopRoutine(self->_scheduleNotifications);
            self->_scheduleNotifications = {};
        }
        // From here until the new routine has sent something, nothing is scheduled. If a step
        // below throws, that lasts until the next reschedule.
        NotificationSdk::Current().CancelAllNotifications();
        auto ids = CurrentMissionIds();
        // Both conditions must hold, so leaving shortDeliveryTimes on in a release build changes
        // nothing.
        auto times = self->shortDeliveryTimes && engine::Application::isDevelopmentBuild()
                         ? GetDebugDeliveryDateTimes()
                         : self->GetDeliveryDateTimes(Device::LocalNow());
        self->_scheduleNotifications =
            self->StartRoutine(self->ScheduleNotifications(std::move(ids), std::move(times)));
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

// Both lists are taken by value because the routine outlives the call that starts it; references
// to the caller's vectors would dangle after the first wait.
engine::Routine NotificationManager::ScheduleNotifications(std::vector<std::string> missionIds,
                                                           std::vector<LocalDateTime> times) {
    RunningSchedule running(_runningSchedules);
    try {
        std::vector<CsvRow> missionPart;
        for (const auto& row : _currentMissionNotifications) {
            std::optional<CsvValue> cell = row.TryGet("mission_id");
            // A table without this column ends the whole run, general reminders included, since
            // nothing has been sent yet.
            if (!cell) throw std::runtime_error("Can't find field mission_id in object " + ToJson(row));
            // A mission id that reads as a number names no mission.
            if (cell->IsText() && std::find(missionIds.begin(), missionIds.end(), cell->Text()) != missionIds.end()) {
                missionPart.push_back(row);
            }
        }
        missionPart = Shuffled(std::move(missionPart));

        std::vector<CsvRow> generalPart = Shuffled(_currentGeneralNotifications);
        // Signed on purpose: 5 times and 7 mission rows give -2, which is clamped to 0, where an
        // unsigned subtraction would wrap to a huge number. With 5 times, 2 mission rows and 10
        // general rows, 3 general rows remain. Surplus mission rows are not cut here; the loop
        // below ends with the times.
        const auto room = static_cast<std::ptrdiff_t>(times.size()) - static_cast<std::ptrdiff_t>(missionPart.size());
        generalPart.resize(static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(room, 0, static_cast<std::ptrdiff_t>(generalPart.size()))));

        std::vector<CsvRow> combined = std::move(missionPart);
        combined.insert(combined.end(), std::make_move_iterator(generalPart.begin()),
                        std::make_move_iterator(generalPart.end()));

        std::size_t next = 0;
        for (const auto& time : times) {
            // Spreads the SDK calls over frames. A stop can therefore fall between two sends and
            // leave the earlier ones scheduled, which the cancel in RescheduleNotifications then
            // clears.
            co_await engine::NextFrame{};
            // Rows are not repeated: when there are more times than rows, the later times stay
            // empty.
            if (next >= combined.size()) co_return;
            const CsvRow& row = combined[next++];
            // A cell that is missing or not text throws and ends the run, whereas a failed send is
            // handled inside DeliverNotification and the loop goes on to the next time.
            DeliverNotification(TextCell(row, "title"), TextCell(row, "text"), time,
                                std::string(IntentPrefix) + TextCell(row, "id"), notificationChannelId);
        }
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

std::optional<std::int32_t> NotificationManager::DeliverNotification(const std::string& title, const std::string& text,
                                                                     LocalDateTime fireTime,
                                                                     const std::string& intentData,
                                                                     const std::string& channelId) {
    if (showDebugMessages) {
        engine::Log::Info("Push Notification:\n" + title + "\n" + text + "\n" + Device::FormatLocal(fireTime) + "\n" +
                          intentData + "\n" + channelId);
    }
    Notification notification;
    notification.title = title;
    notification.text = text;
    notification.smallIcon = std::string(SmallIcon);
    notification.fireTime = fireTime;
    notification.style = NotificationStyle::BigTextStyle;
    notification.intentData = intentData;
    try {
        return NotificationSdk::Current().SendNotification(notification, channelId);
    } catch (const std::exception& error) {
        ReportError(error);
        return std::nullopt;
    }
}

std::optional<std::string> NotificationManager::StripIntentPrefix(const std::optional<std::string>& data) {
    if (!data || data->empty() || !data->starts_with(IntentPrefix)) return std::nullopt;
    std::string out = *data;
    // Removes each occurrence, not just the leading one: "velmora:velmora:7" gives "7". The bare
    // prefix gives an empty text, which is different from none.
    for (auto at = out.find(IntentPrefix); at != std::string::npos; at = out.find(IntentPrefix, at)) {
        out.erase(at, IntentPrefix.size());
    }
    return out;
}

std::pair<std::int32_t, std::optional<std::string>> NotificationManager::GetAndroidIntentData() {
    const auto& intent = LaunchIntent::Current();
    std::int32_t id = intent.GetIntExtra("id", -1);
    std::optional<std::string> data = intent.GetStringExtra("data");
    if (auto* self = _instance.Get(); self && self->showDebugMessages) {
        engine::Log::Info("GET ANDROID INTENT DATA: " + data.value_or(""));
    }
    return {id, StripIntentPrefix(data)};
}

void NotificationManager::CheckStartupIntent() {
    if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
    auto* self = _instance.Get();
    if (!self) return;
    try {
        auto [id, payload] = GetAndroidIntentData();
        // The same intent may still be there at the next resume, so an id equal to the last one is
        // not reported again. One id is remembered: 5, 6, 5 counts as three clicks.
        if (payload && id != self->_lastOpenedNotification) {
            // Stored before the analytics facade is looked up, so a click that finds no facade is
            // not tried again.
            self->_lastOpenedNotification = id;
            if (auto* analytics = AnalyticsState::Instance()) analytics->LogNotificationClick(*payload);
        }
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

bool NotificationManager::IsScheduling() const {
    // Still true for a stopped routine until its frame, and with it the RunningSchedule, is
    // destroyed.
    return *_runningSchedules > 0;
}

}  // namespace velmora
