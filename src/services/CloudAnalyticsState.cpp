/*
 * Converts events for the cloud SDK and either logs them at once or queues them, depending on
 * whether _app is set. OnStart asks the SDK for its dependency check, the worker's callback leaves
 * the status in a shared box, and OnUpdate picks it up on the main thread, where a good answer
 * sets _app and flushes the queue. Since the queue and _app are touched only on the main thread,
 * the lock guards the box alone.
 */
#include "services/CloudAnalyticsState.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/AnalyticsText.h"

namespace velmora {

engine::Ref<CloudAnalyticsState> CloudAnalyticsState::_instance;

std::vector<CloudParameter> CloudAnalyticsState::ToParameters(const AnalyticsParams& parameters) {
    std::vector<CloudParameter> out;
    out.reserve(parameters.size());
    for (const auto& [key, value] : parameters) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            out.push_back({key, *number});
        } else if (const auto* real = std::get_if<double>(&value)) {
            out.push_back({key, *real});
        } else {
            out.push_back({key, InvariantText(value)});
        }
    }
    return out;
}

void CloudAnalyticsState::TrackCustomEvent(const std::string& name, const AnalyticsParams& parameters) {
    auto* self = _instance.Get();
    if (!self) return;  // no sink in this run
    auto converted = ToParameters(parameters);
    // _app is also null after a failed check, so events then go on queuing and are not sent when
    // the component is destroyed.
    if (self->_app) {
        CloudAnalyticsSdk::Current().LogEvent(name, converted);
    } else {
        self->_queue.emplace_back(name, std::move(converted));
    }
}

void CloudAnalyticsState::TrackCustomEvent(const std::string& name) {
    auto* self = _instance.Get();
    if (!self) return;
    if (self->_app) {
        CloudAnalyticsSdk::Current().LogEvent(name);
    } else {
        // No value, as opposed to an empty list, marks an event tracked without parameters, so the
        // flush picks the same LogEvent overload.
        self->_queue.emplace_back(name, std::nullopt);
    }
}

void CloudAnalyticsState::SendQueuedEvents() {
    auto& sdk = _sdk ? *_sdk : CloudAnalyticsSdk::Current();
    for (const auto& [name, parameters] : _queue) {
        if (parameters) {
            sdk.LogEvent(name, *parameters);
        } else {
            sdk.LogEvent(name);
        }
    }
    _queue.clear();
}

void CloudAnalyticsState::OnCreate() {
    _isCopy = !engine::ClaimInstance(*this, _instance);
}

void CloudAnalyticsState::OnStart() {
    // A copy never asks for the check, so its box stays empty and its OnUpdate does nothing.
    if (_isCopy) return;
    _sdk = SdkSlot<CloudAnalyticsSdk>::Shared();
    auto& sdk = *_sdk;
    sdk.SetCrashCollectionEnabled(true);
    // The callback may outlive this component; it only touches the shared answer.
    std::weak_ptr<Answer> answer = _answer;
    sdk.CheckAndFixDependenciesAsync([answer](DependencyStatus status) {
        if (auto box = answer.lock()) {
            std::lock_guard lock(box->mutex);
            box->status = status;
        }
    });
}

void CloudAnalyticsState::OnUpdate() {
    TakeAnswer();
}

void CloudAnalyticsState::TakeAnswer() {
    std::optional<DependencyStatus> status;
    {
        std::lock_guard lock(_answer->mutex);
        // Emptying the box makes each answer count once. The lock ends before the answer is acted
        // on, so the worker never waits for the queue to be sent.
        status = std::exchange(_answer->status, std::nullopt);
    }
    if (status) OnDependenciesChecked(*status);
}

void CloudAnalyticsState::OnDestroy() {
    if (_isCopy || !_sdk) return;
    // An answer may have come since the last update. Taking it first lets a success flush the
    // queue normally and a failure prevent the hand-over below.
    TakeAnswer();
    if (_app || _checkFailed || _queue.empty()) return;
    // The run ends before the check answered: the SDK keeps what it is given
    // until it can send, so hand the events over rather than drop them.
    SendQueuedEvents();
}

void CloudAnalyticsState::OnDependenciesChecked(DependencyStatus status) {
    if (status == DependencyStatus::Available) {
        _app = CloudAnalyticsSdk::Current().DefaultInstance();
        SendQueuedEvents();
    } else {
        _checkFailed = true;
        engine::Log::Error("Could not resolve all cloud analytics dependencies: " +
                           std::string(DependencyStatusName(status)));
    }
}

}  // namespace velmora
