#include "engine/Context.h"

#include <atomic>

#include "engine/Engine.h"

namespace engine {

Context::~Context() {
    Clear();
}

void Context::Clear() {
    // Newest first: a state made later may refer to one made before it.
    while (!_slots.empty()) _slots.pop_back();
}

std::size_t Context::NewSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Context& Context::Current() {
    if (Engine* engine = Engine::TryCurrent()) return engine->context();
    static Context idle;
    return idle;
}

}  // namespace engine
