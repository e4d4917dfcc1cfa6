#pragma once
// Lists of the interface components that are active and enabled, kept by
// their OnEnable/OnDisable in their engine's context, so that the per-frame
// passes need not search the whole scene.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"

namespace engine {

// Changes whenever an interface component is enabled or disabled anywhere;
// caches of what an object carries are rebuilt after a change. Process-wide:
// it only rises, so a value never comes back in another engine.
class UiEpoch {
public:
    static std::uint64_t Current() { return Value(); }
    static void Bump() { ++Value(); }

private:
    static std::uint64_t& Value() {
        static std::uint64_t value = 1;
        return value;
    }
};

template <class T>
class UiRegistry {
public:
    static void Add(T* item) {
        auto& items = Items(item->Owner().engine());
        auto at = std::upper_bound(items.begin(), items.end(), item,
                                   [](T* a, T* b) { return a->InstanceId() < b->InstanceId(); });
        items.insert(at, item);
    }
    static void Remove(T* item) { std::erase(Items(item->Owner().engine()), item); }
    // The current engine's living entries, in creation order, into a buffer
    // the caller keeps (so that a steady frame allocates nothing).
    static void Current(std::vector<T*>& out) {
        out.clear();
        Engine* engine = Engine::TryCurrent();
        if (!engine) return;
        for (T* item : Items(*engine)) {
            if (item->IsAlive()) out.push_back(item);
        }
    }
    static std::vector<T*> Current() {
        std::vector<T*> out;
        Current(out);
        return out;
    }

private:
    struct Entries {
        std::vector<T*> items;
    };
    static std::vector<T*>& Items(Engine& engine) { return engine.context().Get<Entries>().items; }
};

}  // namespace engine
