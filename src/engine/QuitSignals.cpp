#include "engine/QuitSignals.h"

#include <csignal>

#include "engine/Os.h"

namespace engine {
namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void NoteQuitSignal(int signal) {
    received = signal;
}

}  // namespace

void InstallQuitSignals() {
    // The loop looks at the note between frames.
    os::OnQuitRequest(&NoteQuitSignal);
}

int QuitSignal() {
    return received;
}

void ResetQuitSignal() {
    received = 0;
}

}  // namespace engine
