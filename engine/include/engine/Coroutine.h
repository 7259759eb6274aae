#pragma once
// The standard coroutine names on every toolchain the game is built with. The browser build's
// C++ library (libc++ 13) still keeps them in std::experimental; the compiler finds the traits
// there by itself, and the names the engine spells are brought into std here.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
