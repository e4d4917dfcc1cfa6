#pragma once
// The cloud analytics SDK with its crash reporter. Its dependency check answers
// on a worker thread, as the real one does.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/standins/SdkCallLog.h"

namespace velmora {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

struct CloudParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

// The SDK's application handle; its existence means the SDK is usable.
struct CloudApp {
    std::string name = "[DEFAULT]";
};

class CloudAnalyticsSdk {
public:
    using DependencyCallback = std::function<void(DependencyStatus)>;
    virtual ~CloudAnalyticsSdk() = default;
    // The callback runs on a worker thread.
    virtual void CheckAndFixDependenciesAsync(DependencyCallback onDone) = 0;
    virtual std::shared_ptr<CloudApp> DefaultInstance() = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, std::span<const CloudParameter> parameters) = 0;
    virtual void SetCrashCollectionEnabled(bool enabled) = 0;

    static CloudAnalyticsSdk& Current() { return SdkSlot<CloudAnalyticsSdk>::Get(); }
    static void SetCurrent(std::shared_ptr<CloudAnalyticsSdk> sdk) { SdkSlot<CloudAnalyticsSdk>::Set(std::move(sdk)); }
    static std::shared_ptr<CloudAnalyticsSdk> CreateDefault();
};

// Desktop stand-in: answers the check with `answer` after `delay` on a thread
// of its own, or at once when it is destroyed first (the program never waits for it).
class DesktopCloudAnalyticsSdk : public CloudAnalyticsSdk {
public:
    explicit DesktopCloudAnalyticsSdk(std::shared_ptr<SdkCallLog> log,
                                      DependencyStatus answer = DependencyStatus::Available,
                                      std::chrono::milliseconds delay = std::chrono::milliseconds(30));
    ~DesktopCloudAnalyticsSdk() override;
    void CheckAndFixDependenciesAsync(DependencyCallback onDone) override;
    std::shared_ptr<CloudApp> DefaultInstance() override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, std::span<const CloudParameter> parameters) override;
    void SetCrashCollectionEnabled(bool enabled) override;

protected:
    SdkCallLog& log() { return *_log; }

private:
    std::shared_ptr<SdkCallLog> _log;
    DependencyStatus _answer;
    std::chrono::milliseconds _delay;
    std::mutex _mutex;
    std::vector<std::thread> _workers;
    std::mutex _stopMutex;
    std::condition_variable _stop;
    bool _stopping = false;
};

// Test fake: records calls; the test answers the check itself, from any thread.
class RecordingCloudAnalyticsSdk final : public DesktopCloudAnalyticsSdk {
public:
    RecordingCloudAnalyticsSdk() : RecordingCloudAnalyticsSdk(std::make_shared<CallRecorder>()) {}
    void CheckAndFixDependenciesAsync(DependencyCallback onDone) override;
    // Calls the stored callback on the calling thread; false when none is waiting.
    bool Answer(DependencyStatus status);
    bool IsCheckPending() const;
    std::vector<SdkCall> Calls() const { return _recorder->Calls(); }
    void Clear() { _recorder->Clear(); }

private:
    explicit RecordingCloudAnalyticsSdk(std::shared_ptr<CallRecorder> recorder)
        : DesktopCloudAnalyticsSdk(recorder), _recorder(std::move(recorder)) {}
    std::shared_ptr<CallRecorder> _recorder;
    mutable std::mutex _pendingMutex;
    DependencyCallback _pending;
};

}  // namespace velmora
