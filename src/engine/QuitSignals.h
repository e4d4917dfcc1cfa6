#pragma once
// SIGTERM, SIGINT and SIGHUP end the program after the frame it is in, as
// closing the window does: the run loop stops and everything saves on the way
// out. Without this a program with no window (headless, where no library
// catches them) would die mid-frame.

namespace engine {

// Replaces the default action of the three signals with a note for the run loop.
void InstallQuitSignals();
// The signal that asked the program to end, or 0.
int QuitSignal();
// Forgets a signal that came (for tests).
void ResetQuitSignal();

}  // namespace engine
