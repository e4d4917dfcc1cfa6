#include "engine/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace engine {
namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void NoteQuitSignal(int signal) {
    received = signal;
}

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = &NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    // A read or a sleep that the signal interrupts goes on; the loop looks at the note between frames.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int QuitSignal() {
    return received;
}

void ResetQuitSignal() {
    received = 0;
}

}  // namespace engine
