// Shared by every target: the readers log what they refuse, and a line on
// stderr for each of millions of inputs would cost more than the parse.
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrLevel(engine::LogLevel::Exception);
    return 0;
}
