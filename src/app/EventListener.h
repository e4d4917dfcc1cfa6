#pragma once
// Listeners of the event bus. A listener is identified by the object it is
// bound to together with the operation it calls, so a listener built afresh
// for the same object and member function is the same listener: components
// unsubscribe with a new value, `{this, &MissionController::OnLeftChoice}`.
// An engine object's listener also carries the object's life token: a new
// object made where a destroyed one was is another listener, and the old
// one's subscriptions are stale (skipped, and dropped when next met).

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>

#include "app/Events.h"
#include "engine/Object.h"

namespace velmora {

// An engine object's life token; none for anything else, taken to outlive its subscription.
using ListenerLife = std::optional<std::weak_ptr<const int>>;
template <class T>
ListenerLife LifeOf(const T* object) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
        if (object) return static_cast<const engine::Object*>(object)->LifeToken();
    }
    return std::nullopt;
}

class ListenerIdentity {
public:
    ListenerIdentity() = default;

    // Bound to an object and a member function of its class (or a base); `life`
    // is the object's token when it is an engine object.
    template <class T, class Method>
    static ListenerIdentity Of(const T* object, Method method, ListenerLife life) {
        ListenerIdentity id = Make(static_cast<const void*>(object), method);
        id._life = std::move(life);
        return id;
    }
    template <class T, class Method>
    static ListenerIdentity Of(const T* object, Method method) {
        return Of(object, method, LifeOf(object));
    }
    // A free function (or a static member).
    template <class Function>
    static ListenerIdentity Of(Function* function) {
        return Make(nullptr, function);
    }

    const void* Object() const { return _object; }
    // The object it is bound to has been destroyed.
    bool Expired() const { return _life && _life->expired(); }
    bool operator==(const ListenerIdentity& other) const;
    std::size_t Hash() const;

private:
    // Member function pointers are two words with the Itanium ABI.
    static constexpr std::size_t kOperationSize = 2 * sizeof(void*);

    template <class Operation>
    static ListenerIdentity Make(const void* object, Operation operation) {
        static_assert(sizeof(Operation) <= kOperationSize, "operation too large to compare");
        static_assert(std::is_trivially_copyable_v<Operation>);
        ListenerIdentity id;
        id._object = object;
        id._type = &typeid(Operation);
        std::memcpy(id._operation.data(), &operation, sizeof(Operation));
        return id;
    }

    const void* _object = nullptr;
    ListenerLife _life;
    const std::type_info* _type = nullptr;
    std::array<unsigned char, kOperationSize> _operation{};
};

struct ListenerIdentityHash {
    std::size_t operator()(const ListenerIdentity& id) const { return id.Hash(); }
};

// Generic listener of one signature; see PayloadListener and ParameterlessListener.
template <class... Args>
class BoundListener {
public:
    BoundListener() = default;

    // A scene object or component that is destroyed while still subscribed is
    // skipped instead of called.
    template <class T, class C>
    requires std::is_base_of_v<C, T> BoundListener(T* object, void (C::*method)(Args...))
        : _identity(ListenerIdentity::Of(static_cast<const C*>(object), method, LifeOf(object))),
          _call([object, method, life = LifeOf(object)](Args... args) {
              if (Alive(life)) (static_cast<C*>(object)->*method)(args...);
          }) {}

    template <class T, class C>
    requires std::is_base_of_v<C, T> BoundListener(const T* object, void (C::*method)(Args...) const)
        : _identity(ListenerIdentity::Of(static_cast<const C*>(object), method, LifeOf(object))),
          _call([object, method, life = LifeOf(object)](Args... args) {
              if (Alive(life)) (static_cast<const C*>(object)->*method)(args...);
          }) {}

    BoundListener(void (*function)(Args...)) : _identity(ListenerIdentity::Of(function)), _call(function) {}

    // Any callable with an identity chosen by the caller; two listeners with
    // the same identity count as one whatever they call.
    BoundListener(ListenerIdentity identity, std::function<void(Args...)> call)
        : _identity(identity), _call(std::move(call)) {}

    void operator()(Args... args) const {
        if (_call) _call(args...);
    }
    const ListenerIdentity& Identity() const { return _identity; }
    bool operator==(const BoundListener& other) const { return _identity == other._identity; }

private:
    static bool Alive(const ListenerLife& life) { return !life || !life->expired(); }

    ListenerIdentity _identity;
    std::function<void(Args...)> _call;
};

// Takes the payload; null when the event carries none.
using PayloadListener = BoundListener<const EventPayload*>;
// Takes nothing; subscribed through a proxy that drops the payload.
using ParameterlessListener = BoundListener<>;

template <class... Args>
struct BoundListenerHash {
    std::size_t operator()(const BoundListener<Args...>& listener) const { return listener.Identity().Hash(); }
};

}  // namespace velmora
