#pragma once
// Base of scene objects and components, and Ref<T>: a reference that notices
// when its target is destroyed. A Ref never dangles: once the target is gone,
// Get() returns null and the Ref tests false.

#include <cstdint>
#include <memory>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // A number unique over the run; never reused.
    std::uint64_t InstanceId() const { return _id; }
    // False once destruction has been requested (Destroy) or done.
    bool IsAlive() const { return _life && !_destroyRequested; }

    std::weak_ptr<const int> LifeToken() const { return _life; }

protected:
    // Called by the engine when the object is really gone.
    void EndLife() { _life.reset(); }
    bool _destroyRequested = false;
    bool _destroying = false;  // teardown has begun

private:
    static std::uint64_t NextId() {
        static std::uint64_t next = 0;  // process-wide: ids only rise, never repeat between engines
        return ++next;
    }
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
    std::uint64_t _id = NextId();

    friend class Engine;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target) {
        if (target) _life = static_cast<const Object*>(target)->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    Ref(const Ref<U>& other) : _target(other.Get()) {
        if (_target) _life = static_cast<const Object*>(_target)->LifeToken();
    }

    // The target, or null once it has been destroyed.
    T* Get() const { return (_target && !_life.expired()) ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // True when the Ref was set to something that has since been destroyed.
    bool IsDead() const { return _target && _life.expired(); }
    void Reset() {
        _target = nullptr;
        _life.reset();
    }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _target = nullptr;
    std::weak_ptr<const int> _life;
};

}  // namespace engine
