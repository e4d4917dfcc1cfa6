#pragma once
// A list of handlers invoked in the order they were added.
// Add returns an id that Remove takes; a handler removed while the signal is
// being invoked is skipped for the rest of that invocation.

#include <cstdint>
#include <functional>
#include <memory>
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
        _handlers.push_back(std::make_unique<Entry>(Entry{id, std::move(handler), false}));
        return id;
    }

    bool Remove(Id id) {
        for (auto& entry : _handlers) {
            if (entry->id == id && !entry->removed) {
                entry->removed = true;
                Compact();
                return true;
            }
        }
        return false;
    }

    void RemoveAll() {
        for (auto& entry : _handlers) entry->removed = true;
        Compact();
    }

    void Invoke(Args... args) {
        ++_depth;
        // Handlers added during the call wait for the next one. Entries stay
        // where they are while a call runs, so each handler is called in place.
        const std::size_t count = _handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = *_handlers[i];
            if (!entry.removed) entry.handler(args...);
        }
        --_depth;
        Compact();
    }

    void operator()(Args... args) { Invoke(args...); }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& entry : _handlers) n += entry->removed ? 0 : 1;
        return n;
    }

private:
    struct Entry {
        Id id;
        Handler handler;
        bool removed;
    };

    // Removed handlers are destroyed only when no call is running, so a
    // handler may remove itself.
    void Compact() {
        if (_depth == 0) std::erase_if(_handlers, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    }

    std::vector<std::unique_ptr<Entry>> _handlers;
    Id _lastId = 0;
    int _depth = 0;
};

}  // namespace engine
