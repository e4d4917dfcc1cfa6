#pragma once
// The state of one engine's systems: input, cameras, tweens, the event system,
// navigation, the interface registries, physics settings, the immediate-mode
// interface and the quit request. The Engine owns one; the static facades
// (Input::GetKeyDown, Camera::main, Tweens::Kill, ...) reach the current
// engine's, so a second engine starts from nothing and a host that owns the
// engine can step it frame by frame.
//
// Each system keeps its state in a type private to its own file and asks for
// it with Get<T>(): made on first use, kept until the engine goes. A lookup
// is an index into a vector, so a frame stays free of allocation.
//
// What stays process-wide, and why (each says so where it lives): the log (one
// file, one stream), the asset root and what is read from it (image sizes, the
// term table, the font shaper), the sound device, the window with the screen
// size and the projections its presentation sets, the shared random generator
// (seeded before the engine, drawn from where no engine runs), and the ids and
// stamps that only rise, so that none comes back in another engine.

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Context {
public:
    Context() = default;
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    template <class T>
    T& Get() {
        const std::size_t slot = SlotOf<T>();
        if (slot >= _slots.size()) _slots.resize(slot + 1);
        auto& entry = _slots[slot];
        if (!entry) entry = std::make_unique<Holder<T>>();
        return static_cast<Holder<T>&>(*entry).value;
    }

    // Drops every state, newest first. The engine does so at its end, while
    // the rest of it still stands (a state may ask it to drop a frame hook).
    void Clear();

    // The current engine's context. With no engine running, a context of its
    // own, so that a facade asked outside a frame (a fixture resetting input
    // before it makes its engine) reads and writes nothing an engine sees.
    static Context& Current();

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct Holder final : Slot {
        T value{};
    };

    static std::size_t NewSlot();
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NewSlot();
        return slot;
    }

    std::vector<std::unique_ptr<Slot>> _slots;
};

}  // namespace engine
