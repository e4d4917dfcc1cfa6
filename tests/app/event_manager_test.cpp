/*
 * Exercises EventManager through its static calls and checks what reaches the listeners. Each test
 * gets its own engine with one bus and one Listener, which records its calls, and some tests also
 * look into the bus's two tables: eventDictionary, keyed by event name, and proxyEventDictionary,
 * which tracks parameterless subscriptions. The reference to the current bus is static and so
 * shared by all tests, which is why the fixture resets it at the end. Log captures show which
 * misuse is reported and which stays silent.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/EventManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace velmora {
namespace {

using engine::LogLevel;

// A subscriber as the game writes them: member functions of a component.
class Listener : public engine::Component {
public:
    std::vector<std::string> calls;
    // Holds the pointers as received, to tell an absent payload from a present one and to compare
    // addresses. They may dangle after the raise, so contents are checked through the copies.
    std::vector<const EventPayload*> payloads;
    std::vector<EventPayload> copies;
    std::vector<std::string>* journal = nullptr;  // shared between listeners

    void OnChoice() { calls.push_back("choice"); }
    void OnOther() { calls.push_back("other"); }
    void OnPayload(const EventPayload* payload) {
        calls.push_back("payload");
        if (journal) journal->push_back(Owner().Name());
        payloads.push_back(payload);
        // An absent payload adds to the pointers but not to the copies, so the two lists can
        // differ in length.
        if (payload) copies.push_back(*payload);
    }
};

class EventManagerTest : public ::testing::Test {
protected:
    // Only adds the bus component and does not touch the static reference, which leaves the first
    // lookup to the tests.
    EventManagerTest() {
        auto& busObject = engine.CreateObject("Events");
        bus = &busObject.AddComponent<EventManager>();
        listener = &engine.CreateObject("Listener").AddComponent<Listener>();
    }
    // The static reference outlives the fixture; without the reset the next test could start with
    // this test's bus.
    ~EventManagerTest() override { EventManager::eventManager.Reset(); }

    engine::Engine engine;
    EventManager* bus = nullptr;
    Listener* listener = nullptr;
};

TEST_F(EventManagerTest, EventNamesRoundTripForEveryValue) {
    // The bound is written by hand: an event with a value above 12 is not covered until it is
    // raised.
    for (int i = 0; i <= 12; ++i) {
        auto event = static_cast<Events>(i);
        auto name = EventName(event);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(ParseEvents(name), event);
    }
    EXPECT_EQ(EventName(Events::OnBoosterCountChanged), "OnBoosterCountChanged");
    // Names are matched with their case, so a small first letter finds nothing.
    EXPECT_FALSE(ParseEvents("onLeftChoice"));
}

TEST_F(EventManagerTest, BusIsFoundLazilyAndKeysItsTableByEventName) {
    EXPECT_FALSE(EventManager::eventManager);
    EventManager::StartListening(Events::OnLeftChoice, {listener, &Listener::OnChoice});
    // Subscribing was the first call that needed the bus, and it filled the reference.
    EXPECT_EQ(EventManager::eventManager.Get(), bus);
    ASSERT_TRUE(bus->eventDictionary);
    EXPECT_TRUE(bus->eventDictionary->contains("OnLeftChoice"));
    EXPECT_EQ(bus->eventDictionary->size(), 1u);
}

TEST_F(EventManagerTest, ListenersRunInSubscriptionOrderWithThePayload) {
    auto& second = engine.CreateObject("Second").AddComponent<Listener>();
    std::vector<std::string> order;
    listener->journal = second.journal = &order;
    // Second is created later but subscribed first, so the expected order can only come from the
    // subscriptions.
    EventManager::StartListening(Events::OnBoosterCountChanged, {&second, &Listener::OnPayload});
    EventManager::StartListening(Events::OnBoosterCountChanged, {listener, &Listener::OnPayload});

    EventPayload payload{{"Oracle", "2"}};
    EventManager::TriggerEvent(Events::OnBoosterCountChanged, payload);

    EXPECT_EQ(order, (std::vector<std::string>{"Second", "Listener"}));
    ASSERT_EQ(listener->copies.size(), 1u);
    ASSERT_EQ(second.copies.size(), 1u);
    EXPECT_EQ(listener->copies[0], payload);
    // The same address shows that listeners get the caller's own payload and not a copy of it.
    EXPECT_EQ(second.payloads[0], &payload);
}

TEST_F(EventManagerTest, EventWithoutPayloadPassesAbsentPayload) {
    EventManager::StartListening(Events::OnAdHidden, {listener, &Listener::OnPayload});
    EventManager::TriggerEvent(Events::OnAdHidden);
    ASSERT_EQ(listener->payloads.size(), 1u);
    // The listener is still called, with null in place of the payload.
    EXPECT_EQ(listener->payloads[0], nullptr);
}

TEST_F(EventManagerTest, FreshListenerForSameObjectAndOperationUnsubscribes) {
    EventManager::StartListening(Events::OnAdViewed, {listener, &Listener::OnPayload});
    EventManager::StartListening(Events::OnLeftChoice, {listener, &Listener::OnChoice});

    // The listeners passed here are new objects, so they can only match by component and member
    // function. Both kinds are tried, with and without a payload.
    EventManager::StopListening(Events::OnAdViewed, PayloadListener(listener, &Listener::OnPayload));
    EventManager::StopListening(Events::OnLeftChoice, ParameterlessListener(listener, &Listener::OnChoice));
    EventManager::TriggerEvent(Events::OnAdViewed);
    EventManager::TriggerEvent(Events::OnLeftChoice);

    EXPECT_TRUE(listener->calls.empty());
    // Emptied events keep their entries; the listener is free to subscribe again.
    EXPECT_TRUE(bus->eventDictionary->contains("OnAdViewed"));
    EXPECT_TRUE(bus->eventDictionary->contains("OnLeftChoice"));
    // The entry here has to go, unlike the one in the event table: a parameterless listener that
    // still had one would be refused below.
    EXPECT_TRUE(bus->proxyEventDictionary->empty());
    EventManager::StartListening(Events::OnLeftChoice, {listener, &Listener::OnChoice});
    EventManager::TriggerEvent(Events::OnLeftChoice);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"choice"}));
}

TEST_F(EventManagerTest, SameOperationOnTwoObjectsIsTwoListeners) {
    auto& second = engine.CreateObject("Second").AddComponent<Listener>();
    EventManager::StartListening(Events::OnParameterChanged, listener, &Listener::OnChoice);
    EventManager::StartListening(Events::OnParameterChanged, &second, &Listener::OnChoice);
    // Removing the second and adding it again must leave the first in place. If only the member
    // function were compared, the two would be taken for one listener.
    EventManager::StopListening(Events::OnParameterChanged, &second, &Listener::OnChoice);
    EventManager::StartListening(Events::OnParameterChanged, &second, &Listener::OnChoice);

    EventManager::TriggerEvent(Events::OnParameterChanged);
    EXPECT_EQ(listener->calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);
}

TEST_F(EventManagerTest, ParameterlessListenerListensToOneEventAtATime) {
    EventManager::StartListening(Events::OnAdViewed, {listener, &Listener::OnChoice});
    // A second event while the first subscription stands is refused, and nothing is subscribed.
    EXPECT_THROW(EventManager::StartListening(Events::OnAdHidden, {listener, &Listener::OnChoice}),
                 ListenerAlreadySubscribed);
    // Shows that the refused call left no subscription behind.
    EventManager::TriggerEvent(Events::OnAdHidden);
    EXPECT_TRUE(listener->calls.empty());
    // So is the same event twice.
    EXPECT_THROW(EventManager::StartListening(Events::OnAdViewed, {listener, &Listener::OnChoice}),
                 ListenerAlreadySubscribed);
    EventManager::TriggerEvent(Events::OnAdViewed);
    // One call and not two: the refused repeat did not add a second entry.
    EXPECT_EQ(listener->calls.size(), 1u);

    // Unsubscribed, it may listen to another event.
    EventManager::StopListening(Events::OnAdViewed, {listener, &Listener::OnChoice});
    EventManager::StartListening(Events::OnAdHidden, {listener, &Listener::OnChoice});
    // Cleared so that the single "choice" below can come only from the two raises that follow, and
    // thus from OnAdHidden.
    listener->calls.clear();
    EventManager::TriggerEvent(Events::OnAdViewed);
    EventManager::TriggerEvent(Events::OnAdHidden);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"choice"}));

    // Another operation of the same object is another listener.
    EXPECT_NO_THROW(EventManager::StartListening(Events::OnAdViewed, {listener, &Listener::OnOther}));
}

TEST_F(EventManagerTest, ParameterlessStopListeningNeedsBothEntries) {
    EventManager::StartListening(Events::OnLeftChoice, {listener, &Listener::OnChoice});
    // An event nobody subscribed to: nothing changes, the subscription stands.
    EventManager::StopListening(Events::OnRightChoice, {listener, &Listener::OnChoice});
    // The listener is known but the event is not, and its entry must survive the mismatch.
    // Dropping it here would let the listener subscribe twice.
    EXPECT_EQ(bus->proxyEventDictionary->size(), 1u);
    // A listener that is not subscribed: nothing changes.
    EventManager::StopListening(Events::OnLeftChoice, {listener, &Listener::OnOther});
    // After both mismatched calls the subscription still delivers exactly once.
    EventManager::TriggerEvent(Events::OnLeftChoice);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"choice"}));
}

TEST_F(EventManagerTest, UnknownEventsAndListenersAreQuiet) {
    engine::Log::Capture log;
    // Nobody has subscribed to this event, so raising it and both kinds of unsubscription find
    // nothing, and none of them may log.
    EventManager::TriggerEvent(Events::OnMissionStarted);
    EventManager::StopListening(Events::OnMissionStarted, {listener, &Listener::OnPayload});
    EventManager::StopListening(Events::OnMissionStarted, {listener, &Listener::OnChoice});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventManagerTest, NoBusLogsTheErrorAndStopListeningStaysSilent) {
    // Destroyed before first use, so the lookup has no bus to find.
    engine.DestroyNow(&bus->Owner());
    engine::Log::Capture log;
    EventManager::StopListening(Events::OnLeftChoice, {listener, &Listener::OnChoice});
    EXPECT_TRUE(log.Lines().empty());

    // Asking for the bus is what logs the error. StopListening above met the same lack without a
    // word.
    EXPECT_EQ(EventManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "one active EventManager"));
    // Without a bus, raising and subscribing do nothing harmful to the caller: neither throws.
    EXPECT_NO_THROW(EventManager::TriggerEvent(Events::OnLeftChoice));
    EXPECT_NO_THROW(EventManager::StartListening(Events::OnLeftChoice, {listener, &Listener::OnChoice}));
}

TEST_F(EventManagerTest, DestroyedBusTakesItsSubscriptionsAndTheNextOneIsAdopted) {
    EventManager::StartListening(Events::OnLeftChoice, {listener, &Listener::OnChoice});
    engine.DestroyNow(&bus->Owner());
    {
        // The capture lives only in this block, so it covers just the call made while no bus
        // exists.
        engine::Log::Capture log;
        EventManager::StopListening(Events::OnLeftChoice, {listener, &Listener::OnChoice});
        EXPECT_TRUE(log.Lines().empty());
    }

    auto& next = engine.CreateObject("Next events").AddComponent<EventManager>();
    // This raise is what makes the new bus the current one. It starts with no subscriptions, so
    // the listener hears nothing.
    EventManager::TriggerEvent(Events::OnLeftChoice);
    EXPECT_EQ(EventManager::eventManager.Get(), &next);
    EXPECT_TRUE(listener->calls.empty());
    // The old subscription went with the old bus, so subscribing again is allowed.
    EXPECT_NO_THROW(EventManager::StartListening(Events::OnLeftChoice, {listener, &Listener::OnChoice}));
    EventManager::TriggerEvent(Events::OnLeftChoice);
    EXPECT_EQ(listener->calls.size(), 1u);
}

TEST_F(EventManagerTest, InactiveBusIsNotAdopted) {
    // The component still exists, but the lookup passes over a bus whose object is inactive.
    bus->Owner().SetActive(false);
    engine::Log::Capture log;
    EXPECT_EQ(EventManager::Instance(), nullptr);
    // Exactly one error for one failed lookup.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(EventManagerTest, ListenersChangedDuringARaise) {
    // A listener that unsubscribes a later one and subscribes a new one.
    struct Juggler : engine::Component {
        Listener* other = nullptr;
        int calls = 0;
        void OnEvent() {
            ++calls;
            EventManager::StopListening(Events::OnRightChoice, {other, &Listener::OnChoice});
            // Subscribes the other kind of listener, so that the record tells the two apart:
            // "choice" is the removed one and "payload" the new one.
            EventManager::StartListening(Events::OnRightChoice, PayloadListener(other, &Listener::OnPayload));
        }
    };
    auto& juggler = engine.CreateObject("Juggler").AddComponent<Juggler>();
    juggler.other = listener;
    EventManager::StartListening(Events::OnRightChoice, {&juggler, &Juggler::OnEvent});
    EventManager::StartListening(Events::OnRightChoice, {listener, &Listener::OnChoice});

    // The juggler runs first and changes the list during the raise. The listener's OnChoice is
    // gone before its turn, and its OnPayload waits for the next raise, so it records nothing.
    EventManager::TriggerEvent(Events::OnRightChoice);
    EXPECT_EQ(juggler.calls, 1);
    EXPECT_TRUE(listener->calls.empty()) << "removed before its turn, added for the next raise";

    // Taken out so that the second raise changes nothing more and shows only what the first one
    // left.
    EventManager::StopListening(Events::OnRightChoice, {&juggler, &Juggler::OnEvent});
    EventManager::TriggerEvent(Events::OnRightChoice);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"payload"}));
}

TEST_F(EventManagerTest, ListenerDestroyedWithoutUnsubscribingIsSkipped) {
    auto& other = engine.CreateObject("Forgetful").AddComponent<Listener>();
    EventManager::StartListening(Events::OnParameterChanged, {&other, &Listener::OnChoice});
    EventManager::StartListening(Events::OnParameterChanged, {listener, &Listener::OnChoice});
    // The subscription is left standing on purpose, ahead of the live listener in the order.
    engine.DestroyNow(&other.Owner());
    engine.Frame();  // the destroyed object's memory is released
    EventManager::TriggerEvent(Events::OnParameterChanged);
    // The raise passes the dead entry and still reaches the listener after it.
    EXPECT_EQ(listener->calls.size(), 1u);
}

TEST_F(EventManagerTest, ANewComponentWhereADestroyedOneWasIsAnotherListener) {
    // The same address under another life is another listener.
    auto oldLife = std::make_shared<const int>(0), newLife = std::make_shared<const int>(0);
    // Component and member function are the same in each identity made here, so only the life can
    // make them differ.
    auto id = [&](const std::shared_ptr<const int>& life) {
        return ListenerIdentity::Of(listener, &Listener::OnChoice, std::weak_ptr<const int>(life));
    };
    const ListenerIdentity stale = id(oldLife);
    EXPECT_EQ(stale, id(oldLife));
    EXPECT_FALSE(stale == id(newLife));
    // Drops the only owner of the old life. The identity holds it weakly, so it expires, while the
    // new life is still owned.
    oldLife.reset();
    EXPECT_TRUE(stale.Expired());
    EXPECT_FALSE(id(newLife).Expired());

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer does not hand freed memory out again so soon";
#endif
    // Destroyed while subscribed, and a new one made until it takes the same memory.
    auto* first = &engine.CreateObject("First").AddComponent<Listener>();
    // Kept for comparison only; the component behind it is gone after the next frame.
    const void* address = first;
    EventManager::StartListening(Events::OnAdViewed, {first, &Listener::OnChoice});
    engine.DestroyNow(&first->Owner());
    engine.Frame();  // the memory is released
    Listener* next = nullptr;
    // The misses stay alive during the search, so each keeps its memory and the next candidate has
    // to take another place.
    std::vector<engine::SceneObject*> others;
    for (int i = 0; i < 1000 && !next; ++i) {
        auto& candidate = engine.CreateObject("Next").AddComponent<Listener>();
        if (&candidate == address) {
            next = &candidate;
        } else {
            others.push_back(&candidate.Owner());
        }
    }
    // The rest of the test means nothing unless the address was really used again.
    ASSERT_NE(next, nullptr) << "no new component came at the old address";
    for (auto* other : others) engine.DestroyNow(other);

    // The old subscription was never removed. If an identity were the address alone, this call
    // would throw ListenerAlreadySubscribed.
    EXPECT_NO_THROW(EventManager::StartListening(Events::OnAdViewed, {next, &Listener::OnChoice}));
    EventManager::TriggerEvent(Events::OnAdViewed);
    // One call shows that the old entry did not also fire on the new component.
    EXPECT_EQ(next->calls, (std::vector<std::string>{"choice"}));
    // Its own unsubscription is its own; the stale one is gone.
    EventManager::StopListening(Events::OnAdViewed, {next, &Listener::OnChoice});
    EventManager::TriggerEvent(Events::OnAdViewed);
    EXPECT_EQ(next->calls.size(), 1u);
    // Both tables are empty of listeners at the end, so the entry of the destroyed component went
    // too and not just the new one's.
    EXPECT_TRUE(bus->proxyEventDictionary->empty());
    EXPECT_EQ(bus->eventDictionary->at("OnAdViewed").ListenerCount(), 0u);
}

TEST_F(EventManagerTest, FreeFunctionListenersCompareByFunction) {
    // A free function has no component to record its calls in, so the count is static.
    static int count = 0;
    struct Counter {
        static void Count() { ++count; }
    };
    EventManager::StartListening(Events::OnHideHighlight, ParameterlessListener(&Counter::Count));
    EventManager::TriggerEvent(Events::OnHideHighlight);
    // A second listener built from the same function removes the first one, so the raise after it
    // leaves the count at 1.
    EventManager::StopListening(Events::OnHideHighlight, ParameterlessListener(&Counter::Count));
    EventManager::TriggerEvent(Events::OnHideHighlight);
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace velmora
