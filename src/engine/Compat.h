#pragma once
// The few C++20 library parts the web build's standard library (emscripten's
// libc++ 13) lacks, under names both builds share. Only what no library fills:
// coroutine support (that libc++ has it under std::experimental) and bit_cast
// (there the compiler's builtin, which std::bit_cast is made of).

#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#define VELMORA_COROUTINE_NS std
#else
#include <experimental/coroutine>
#define VELMORA_COROUTINE_NS std::experimental
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace engine::compat {

template <class Promise = void>
using coroutine_handle = VELMORA_COROUTINE_NS::coroutine_handle<Promise>;
using VELMORA_COROUTINE_NS::noop_coroutine;
using VELMORA_COROUTINE_NS::suspend_always;
using VELMORA_COROUTINE_NS::suspend_never;

// std::bit_cast: the same bits read as another trivially copyable type of the same size.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace engine::compat

#undef VELMORA_COROUTINE_NS
