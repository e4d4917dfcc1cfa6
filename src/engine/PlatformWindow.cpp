/*
 * Keeps the full-screen state, the backend's handler and the last windowed size in one static
 * record that these calls read and change.
 */
#include "engine/PlatformWindow.h"

namespace engine {
namespace {

struct WindowState {
    std::function<void(bool)> handler;
    bool fullScreen = false;
    std::optional<WindowedSize> size;
    std::uint64_t sizeGeneration = 0;
};

// Process-wide: a process has one window.
WindowState& State() {
    static WindowState state;
    return state;
}

}  // namespace

void PlatformWindow::SetFullScreen(bool on) {
    auto& state = State();
    state.fullScreen = on;
    // The state is stored first, so a handler that calls fullScreen reads the new value.
    if (state.handler) state.handler(on);
}

bool PlatformWindow::fullScreen() {
    return State().fullScreen;
}
bool PlatformWindow::HasWindow() {
    return static_cast<bool>(State().handler);
}

void PlatformWindow::SetHandler(std::function<void(bool)> handler) {
    State().handler = std::move(handler);
}

void PlatformWindow::ReportWindowedSize(WindowedSize size) {
    auto& state = State();
    // A repeated size leaves the generation alone, so a caller comparing generations sees only
    // real changes.
    if (state.size == size) return;
    state.size = size;
    ++state.sizeGeneration;
}

std::optional<WindowedSize> PlatformWindow::windowedSize() {
    return State().size;
}
std::uint64_t PlatformWindow::SizeGeneration() {
    return State().sizeGeneration;
}

void PlatformWindow::Reset() {
    auto& state = State();
    state.handler = nullptr;
    state.fullScreen = false;
    state.size.reset();
    // Raised rather than zeroed, so a generation read before the reset no longer matches.
    ++state.sizeGeneration;
}

}  // namespace engine
