#pragma once
// The app-wide event bus. Components that hold no references to each other
// talk through it. Every operation is static; the bus itself is a component
// on a scene object, found in the loaded scenes on first use and kept until
// that object is destroyed (its subscriptions go with it).
//
// Listeners run synchronously inside TriggerEvent, in subscription order.
// A listener subscribed during a raise waits for the next raise; one removed
// during a raise is not called for the rest of it. Main thread only.

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/EventListener.h"
#include "app/Events.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace velmora {

// One event's listeners, called in the order they were added.
class DictionaryEvent {
public:
    void AddListener(PayloadListener listener);
    // Removes every subscription of the listener; no effect when it has none.
    void RemoveListener(const PayloadListener& listener);
    void Invoke(const EventPayload* payload);
    std::size_t ListenerCount() const;

private:
    struct Entry {
        PayloadListener listener;
        bool removed = false;
    };
    void Compact();

    // A deque: entries added by a listener during a raise leave the others in place.
    std::deque<Entry> _entries;
    int _depth = 0;  // raises in progress
    bool _dirty = false;
};

// Thrown when a parameterless listener that is already subscribed (to any
// event) is subscribed again.
class ListenerAlreadySubscribed : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class EventManager : public engine::Component {
public:
    static EventManager* Instance();
    void Init();

    static void StartListening(Events event, PayloadListener listener);
    static void StartListening(Events event, ParameterlessListener listener);
    static void AddDictionaryEvent(Events event, PayloadListener listener);
    static void StopListening(Events event, const PayloadListener& listener);
    static void StopListening(Events event, const ParameterlessListener& listener);
    static void TriggerEvent(Events event, const EventPayload* payload = nullptr);
    static void TriggerEvent(Events event, const EventPayload& payload) { TriggerEvent(event, &payload); }

    // Shorthands for a member function of a component: subscribe `this` with
    // StartListening(Events::OnAdViewed, this, &MissionController::OnAdViewed).
    template <class T, class C>
    static void StartListening(Events event, T* object, void (C::*method)(const EventPayload*)) {
        StartListening(event, PayloadListener(object, method));
    }
    template <class T, class C>
    static void StartListening(Events event, T* object, void (C::*method)()) {
        StartListening(event, ParameterlessListener(object, method));
    }
    template <class T, class C>
    static void StopListening(Events event, T* object, void (C::*method)(const EventPayload*)) {
        StopListening(event, PayloadListener(object, method));
    }
    template <class T, class C>
    static void StopListening(Events event, T* object, void (C::*method)()) {
        StopListening(event, ParameterlessListener(object, method));
    }

    // Event name → its listeners. An entry is made by the first subscription
    // to the event and stays while the bus lives.
    std::unique_ptr<std::unordered_map<std::string, DictionaryEvent>> eventDictionary;
    // Parameterless listener → the proxy subscribed for it; one entry per listener.
    std::unique_ptr<std::unordered_map<ParameterlessListener, PayloadListener, BoundListenerHash<>>>
        proxyEventDictionary;

    // The bus in use, or empty.
    static engine::Ref<EventManager> eventManager;

private:
    // The bus when it is still there, without searching for one.
    static EventManager* Live();
};

}  // namespace velmora
