#pragma once
// A list of handlers invoked in the order they were added.
// Add returns an id that Remove takes; a handler removed while the signal is
// being invoked is skipped for the rest of that invocation.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Handler handler) {
        Id id = ++_lastId;
        _handlers.push_back({id, std::move(handler)});
        return id;
    }

    bool Remove(Id id) {
        for (auto& entry : _handlers) {
            if (entry.id == id && entry.handler) {
                entry.handler = nullptr;
                _dirty = true;
                if (_depth == 0) Compact();
                return true;
            }
        }
        return false;
    }

    void RemoveAll() {
        for (auto& entry : _handlers) entry.handler = nullptr;
        _dirty = true;
        if (_depth == 0) Compact();
    }

    void Invoke(Args... args) {
        ++_depth;
        // Handlers added during the call wait for the next one.
        const std::size_t count = _handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_handlers[i].handler) {
                auto handler = _handlers[i].handler;  // the entry may move if a handler adds
                handler(args...);
            }
        }
        if (--_depth == 0 && _dirty) Compact();
    }

    void operator()(Args... args) { Invoke(args...); }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& entry : _handlers) n += entry.handler ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };

    void Compact() {
        std::erase_if(_handlers, [](const Entry& e) { return !e.handler; });
        _dirty = false;
    }

    std::vector<Entry> _handlers;
    Id _lastId = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace engine
