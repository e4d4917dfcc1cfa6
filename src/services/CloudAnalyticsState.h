#pragma once
// Sink for the cloud analytics SDK. Events wait in a queue until the SDK's
// dependency check has answered "available"; that answer comes on a worker
// thread and is handed to the main thread, where the queue is also filled, so
// no event is lost or sent twice. A run that ends first hands the queue to
// the SDK as it goes (unless the check failed), without waiting for the answer.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "platform/standins/AnalyticsValue.h"
#include "platform/standins/CloudAnalyticsSdk.h"

namespace velmora {

class CloudAnalyticsState : public engine::Component {
public:
    static void TrackCustomEvent(const std::string& name, const AnalyticsParams& parameters);
    static void TrackCustomEvent(const std::string& name);
    // Sends the queue oldest first and empties it.
    void SendQueuedEvents();

    static CloudAnalyticsState* Instance() { return _instance.Get(); }
    bool IsReady() const { return _app != nullptr; }
    std::size_t QueuedCount() const { return _queue.size(); }

    // The facade's map as the SDK's parameters: 64-bit integers and doubles as
    // numbers, absent as the text "null", everything else as text.
    static std::vector<CloudParameter> ToParameters(const AnalyticsParams& parameters);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // Filled by the worker thread, read on the main thread.
    struct Answer {
        std::mutex mutex;
        std::optional<DependencyStatus> status;
    };
    void OnDependenciesChecked(DependencyStatus status);
    // Takes the worker's answer, when one has come.
    void TakeAnswer();

    static engine::Ref<CloudAnalyticsState> _instance;
    bool _isCopy = false;
    std::shared_ptr<CloudApp> _app;
    // The SDK asked for the check; the queue goes there at the end.
    std::shared_ptr<CloudAnalyticsSdk> _sdk;
    bool _checkFailed = false;
    std::vector<std::pair<std::string, std::optional<std::vector<CloudParameter>>>> _queue;
    std::shared_ptr<Answer> _answer = std::make_shared<Answer>();
};

}  // namespace velmora
