/*
 * Turns three ad events into short text tags in one public vector, so a test can compare a whole
 * run of events with a single matcher. Listening starts in OnCreate and stops in OnDestroy with
 * the same event and method pairs, so a new event needs a line in both.
 */
#pragma once
// Listens to the advertisement events on the bus and keeps what it heard, in order.

#include <string>
#include <vector>

#include "app/EventManager.h"
#include "engine/Component.h"

namespace velmora::testing {

class BusRecorder : public engine::Component {
public:
    std::vector<std::string> heard;

protected:
    void OnCreate() override {
        EventManager::StartListening(Events::OnAdViewed, this, &BusRecorder::Viewed);
        EventManager::StartListening(Events::OnAdFailed, this, &BusRecorder::Failed);
        EventManager::StartListening(Events::OnAdHidden, this, &BusRecorder::Hidden);
    }
    void OnDestroy() override {
        EventManager::StopListening(Events::OnAdViewed, this, &BusRecorder::Viewed);
        EventManager::StopListening(Events::OnAdFailed, this, &BusRecorder::Failed);
        EventManager::StopListening(Events::OnAdHidden, this, &BusRecorder::Hidden);
    }

private:
    void Viewed(const EventPayload*) { heard.push_back("OnAdViewed"); }
    void Failed(const EventPayload* payload) {
        // A null payload or one without "error" gives "OnAdFailed:?". The null test must come
        // first, as contains goes through the pointer.
        heard.push_back("OnAdFailed:" + (payload && payload->contains("error") ? payload->at("error") : "?"));
    }
    // The tag shows whether a payload came along, so expecting plain "OnAdHidden" also checks that
    // none was sent.
    void Hidden(const EventPayload* payload) { heard.push_back(payload ? "OnAdHidden+payload" : "OnAdHidden"); }
};

}  // namespace velmora::testing
