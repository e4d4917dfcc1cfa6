/*
 * Keeps one list of listeners per event name on a shared bus and calls them in subscription order.
 * A parameterless listener is wrapped in a proxy that joins the same lists, and a second table
 * leads from the listener back to its proxy for unsubscribing. Removal only marks an entry while a
 * raise is running, and the list is compacted once the outermost raise ends.
 */
#include "app/EventManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace velmora {

engine::Ref<EventManager> EventManager::eventManager;

void DictionaryEvent::AddListener(PayloadListener listener) {
    // Listeners of destroyed objects are never called again: drop them here,
    // so that a long-lived bus does not collect them.
    for (auto& entry : _entries) {
        if (entry.listener.Identity().Expired()) {
            entry.removed = true;
            _dirty = true;
        }
    }
    // Erasing during a raise would shift the indices Invoke is walking and could destroy the
    // listener being called, so marked entries wait until the depth is back to zero.
    if (_depth == 0) Compact();
    _entries.push_back({std::move(listener), false});
}

// Marks every live entry equal to the listener, so one call undoes repeated subscriptions to this
// event.
void DictionaryEvent::RemoveListener(const PayloadListener& listener) {
    for (auto& entry : _entries) {
        if (!entry.removed && entry.listener == listener) {
            entry.removed = true;
            _dirty = true;
        }
    }
    if (_depth == 0) Compact();
}

void DictionaryEvent::Invoke(const EventPayload* payload) {
    ++_depth;
    // Listeners added by a listener wait for the next raise.
    const std::size_t count = _entries.size();
    // With three entries, if the first listener removes the second and adds a fourth, the second
    // is skipped by its mark and the fourth lies beyond the count of 3.
    for (std::size_t i = 0; i < count; ++i) {
        if (_entries[i].removed) continue;
        // Called in place: the deque keeps it where it is while the list grows.
        _entries[i].listener(payload);
    }
    // A listener may raise the same event again: the inner raise goes from depth 2 to 1 and leaves
    // the list alone, and the outer one reaches 0 and compacts.
    if (--_depth == 0) Compact();
}

std::size_t DictionaryEvent::ListenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.removed; }));
}

void DictionaryEvent::Compact() {
    if (!_dirty) return;
    std::erase_if(_entries, [](const Entry& e) { return e.removed; });
    _dirty = false;
}

// Neither searches nor logs, so unsubscribing while the scene is being torn down is quiet when the
// bus has already gone.
EventManager* EventManager::Live() {
    EventManager* bus = eventManager.Get();
    return bus && bus->IsAlive() ? bus : nullptr;
}

EventManager* EventManager::Instance() {
    if (EventManager* bus = Live()) return bus;
    EventManager* found = nullptr;
    if (auto* engine = engine::Engine::TryCurrent()) found = engine->FindObjectOfType<EventManager>();
    // Stored even when null, which clears a reference to a dead bus; the next call then searches
    // again.
    eventManager = engine::Ref<EventManager>(found);
    if (!found) {
        engine::Log::Error("There needs to be one active EventManager script on a scene object in your scene.");
        return nullptr;
    }
    // Creates the tables before the bus is handed out, so callers of Instance can dereference
    // them; tables that already exist keep their subscriptions.
    found->Init();
    return found;
}

void EventManager::Init() {
    if (!eventDictionary) eventDictionary = std::make_unique<std::unordered_map<std::string, DictionaryEvent>>();
    if (!proxyEventDictionary) {
        proxyEventDictionary =
            std::make_unique<std::unordered_map<ParameterlessListener, PayloadListener, BoundListenerHash<>>>();
    }
}

void EventManager::StartListening(Events event, PayloadListener listener) {
    AddDictionaryEvent(event, std::move(listener));
}

void EventManager::StartListening(Events event, ParameterlessListener listener) {
    EventManager* bus = Instance();
    if (!bus) return;
    // The proxy keeps the listener's identity, so it can only be told apart
    // through the table below.
    PayloadListener proxy(listener.Identity(), [listener](const EventPayload*) { listener(); });
    // Entries of destroyed objects go first, so the table does not grow with listeners that never
    // unsubscribed.
    std::erase_if(*bus->proxyEventDictionary, [](const auto& entry) { return entry.first.Identity().Expired(); });
    // The table is keyed by listener alone, so a second subscription throws even for a different
    // event, and it does so before any list is changed.
    if (!bus->proxyEventDictionary->emplace(listener, proxy).second) {
        throw ListenerAlreadySubscribed("This listener already listens to an event and can't also listen to " +
                                        std::string(EventName(event)));
    }
    AddDictionaryEvent(event, std::move(proxy));
}

void EventManager::AddDictionaryEvent(Events event, PayloadListener listener) {
    EventManager* bus = Instance();
    if (!bus) return;
    (*bus->eventDictionary)[std::string(EventName(event))].AddListener(std::move(listener));
}

void EventManager::StopListening(Events event, const PayloadListener& listener) {
    EventManager* bus = Live();
    if (!bus || !bus->eventDictionary) return;
    auto it = bus->eventDictionary->find(std::string(EventName(event)));
    if (it != bus->eventDictionary->end()) it->second.RemoveListener(listener);
}

void EventManager::StopListening(Events event, const ParameterlessListener& listener) {
    EventManager* bus = Live();
    if (!bus || !bus->eventDictionary || !bus->proxyEventDictionary) return;
    auto it = bus->eventDictionary->find(std::string(EventName(event)));
    if (it == bus->eventDictionary->end()) return;
    auto proxy = bus->proxyEventDictionary->find(listener);
    if (proxy == bus->proxyEventDictionary->end()) return;
    // The list must be updated before the table entry is erased, because the proxy passed here
    // lives in that entry.
    it->second.RemoveListener(proxy->second);
    bus->proxyEventDictionary->erase(proxy);
}

void EventManager::TriggerEvent(Events event, const EventPayload* payload) {
    EventManager* bus = Instance();
    if (!bus) return;
    auto it = bus->eventDictionary->find(std::string(EventName(event)));
    if (it != bus->eventDictionary->end()) it->second.Invoke(payload);
}

}  // namespace velmora
