/*
 * Logs the failed condition with its sentence and place as an error, then aborts, so control never
 * returns to the caller.
 */
#include "engine/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/Log.h"

namespace engine {

void AssertionFailed(const char* condition, const char* sentence, const char* file, int line) {
    Log::Error(std::string(sentence) + " (" + condition + " is false at " + file + ":" + std::to_string(line) + ")");
    std::abort();
}

}  // namespace engine
