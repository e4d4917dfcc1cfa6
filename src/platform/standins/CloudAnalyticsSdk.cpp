/*
 * Records analytics calls in a call log and plays the SDK's asynchronous dependency check. The
 * desktop class starts one thread per check, which waits out the delay, logs the status and then
 * calls back. Its destructor cuts the waits short and joins the threads, so pending callbacks
 * still run before it returns. The recording class starts no thread: it stores the callback until
 * a test passes a status to Answer.
 */
#include "platform/standins/CloudAnalyticsSdk.h"

namespace velmora {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

namespace {

AnalyticsParams ToParams(std::span<const CloudParameter> parameters) {
    AnalyticsParams p;
    for (const auto& parameter : parameters) {
        // The lambda is compiled once per alternative, so Set receives the string, integer or
        // double itself and not the variant.
        std::visit([&](const auto& v) { p.Set(parameter.name, v); }, parameter.value);
    }
    return p;
}

}  // namespace

std::shared_ptr<CloudAnalyticsSdk> CloudAnalyticsSdk::CreateDefault() {
    return std::make_shared<DesktopCloudAnalyticsSdk>(JsonLinesLog::ForSdk("cloud_analytics"));
}

DesktopCloudAnalyticsSdk::DesktopCloudAnalyticsSdk(std::shared_ptr<SdkCallLog> log, DependencyStatus answer,
                                                   std::chrono::milliseconds delay)
    : _log(std::move(log)), _answer(answer), _delay(delay) {}

DesktopCloudAnalyticsSdk::~DesktopCloudAnalyticsSdk() {
    {
        // Changing the flag under the waiters' mutex means no worker can test it, miss the
        // notification and then sleep out its full delay.
        std::lock_guard lock(_stopMutex);
        _stopping = true;
    }
    _stop.notify_all();
    // Workers use this object's log, answer and condition variable, so they must end before the
    // members go. Destroying a std::thread that is still joinable would also terminate the
    // program.
    std::lock_guard lock(_mutex);
    for (auto& worker : _workers) {
        if (worker.joinable()) worker.join();
    }
}

void DesktopCloudAnalyticsSdk::CheckAndFixDependenciesAsync(DependencyCallback onDone) {
    _log->Append({"checkAndFixDependenciesAsync", "", std::nullopt});
    std::lock_guard lock(_mutex);
    _workers.emplace_back([this, onDone = std::move(onDone)] {
        {
            std::unique_lock lock(_stopMutex);
            // Returns after the delay or as soon as the destructor sets the flag. Both ways lead
            // on to the log entry and the callback. The mutex is released while waiting, so the
            // delays of several checks overlap.
            _stop.wait_for(lock, _delay, [this] { return _stopping; });
        }
        AnalyticsParams p;
        p.Set("status", std::string(DependencyStatusName(_answer)));
        _log->Append({"dependencyStatus", "", std::move(p)});
        if (onDone) onDone(_answer);
    });
}

std::shared_ptr<CloudApp> DesktopCloudAnalyticsSdk::DefaultInstance() {
    // One handle for the whole process: every instance, recording ones included, returns the same
    // object.
    static auto app = std::make_shared<CloudApp>();
    return app;
}

void DesktopCloudAnalyticsSdk::LogEvent(const std::string& name) {
    _log->Append({"logEvent", name, std::nullopt});
}

void DesktopCloudAnalyticsSdk::LogEvent(const std::string& name, std::span<const CloudParameter> parameters) {
    _log->Append({"logEvent", name, ToParams(parameters)});
}

void DesktopCloudAnalyticsSdk::SetCrashCollectionEnabled(bool enabled) {
    AnalyticsParams p;
    p.Set("enabled", enabled);
    _log->Append({"setCrashCollectionEnabled", "", std::move(p)});
}

void RecordingCloudAnalyticsSdk::CheckAndFixDependenciesAsync(DependencyCallback onDone) {
    log().Append({"checkAndFixDependenciesAsync", "", std::nullopt});
    std::lock_guard lock(_pendingMutex);
    // There is room for one waiting callback; a second check before Answer replaces the first.
    _pending = std::move(onDone);
}

bool RecordingCloudAnalyticsSdk::Answer(DependencyStatus status) {
    DependencyCallback callback;
    {
        std::lock_guard lock(_pendingMutex);
        // The exchange empties the slot, so one check is answered at most once. The callback runs
        // after the lock is released and may therefore start another check or ask IsCheckPending.
        callback = std::exchange(_pending, nullptr);
    }
    if (!callback) return false;
    callback(status);
    return true;
}

bool RecordingCloudAnalyticsSdk::IsCheckPending() const {
    std::lock_guard lock(_pendingMutex);
    return static_cast<bool>(_pending);
}

}  // namespace velmora
