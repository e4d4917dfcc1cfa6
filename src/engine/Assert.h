#pragma once
// ENGINE_ASSERT(condition, sentence): an invariant of the code itself, not of
// its input (bad input is handled and logged, never asserted). A debug build
// checks it: a broken one logs the sentence with the condition and its place,
// then stops the program, so the fault shows where it happens rather than
// frames later. An optimised build (NDEBUG) neither checks nor evaluates it.
//
//   ENGINE_ASSERT(!_inFrame, "Frame() was called from inside a frame");

namespace engine {

[[noreturn]] void AssertionFailed(const char* condition, const char* sentence, const char* file, int line);

}  // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT(condition, sentence) static_cast<void>(0)
#else
#define ENGINE_ASSERT(condition, sentence) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertionFailed(#condition, sentence, __FILE__, __LINE__))
#endif
