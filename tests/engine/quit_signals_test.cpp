/*
 * Raises SIGTERM, SIGINT and SIGHUP in turn from inside RunLoop and checks that the loop finishes
 * its frame, returns 0 and leaves the signal readable through QuitSignal().
 */
#include <csignal>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/QuitSignals.h"

using namespace engine;

namespace {

// A backend that raises a signal while the third frame is being made.
class SignallingBackend final : public Backend {
public:
    explicit SignallingBackend(int signal) : _signal(signal) {}
    bool PumpEvents() override {
        if (++pumped == 3) std::raise(_signal);
        return true;
    }
    bool IsHeadless() const override { return true; }
    int pumped = 0;

private:
    int _signal;
};

TEST(QuitSignals, EachEndsTheRunAfterTheFrameItCameInLikeClosingTheWindow) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // A caught signal is still remembered after the run, so each round clears it and the quit
        // state first.
        ResetQuitSignal();
        Application::ResetQuit();
        InstallQuitSignals();
        Engine engine;
        SignallingBackend backend(signal);
        RunOptions options;
        // Ends the loop even if the signal is missed; the frame count then gives it away.
        options.maxFrames = 100;
        EXPECT_EQ(RunLoop(engine, backend, options), 0);
        EXPECT_EQ(backend.pumped, 3) << "the frame it came in is finished, and no other begins";
        EXPECT_EQ(QuitSignal(), signal);
        std::signal(signal, SIG_DFL);
    }
    ResetQuitSignal();
}

}  // namespace
