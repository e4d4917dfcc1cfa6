#pragma once
// Runs a piece of a test in a child process, so that a hang fails the test
// instead of blocking the suite: the child is killed at the deadline.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace testing_support {

// Enough for any test; a read without end fails against it instead of taking
// the machine's memory. None under the address sanitizer, which reserves more.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t ChildMemoryLimit = 0;
#else
inline constexpr std::size_t ChildMemoryLimit = std::size_t{1} << 30;
#endif

// Runs body in a forked child (with its address space capped at memoryLimit
// bytes when not zero) and returns its exit status: body's result (126 when it
// threw), 128 + the signal when it died of one, none when it was still running
// at the deadline.
std::optional<int> RunInChild(const std::function<int()>& body, std::chrono::milliseconds deadline,
                              std::size_t memoryLimit = ChildMemoryLimit);

// For a child of RunInChild: no file grows past bytes, as on a full disk. A
// write across the limit stops at it, the next one fails (EFBIG).
void LimitFileSize(std::size_t bytes);

}  // namespace testing_support
