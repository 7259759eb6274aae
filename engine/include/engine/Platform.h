#pragma once
// What the platforms the engine runs on differ in, where the engine's own code must choose. The
// browser build has no threads: work that elsewhere runs beside the main thread runs on it there.

#include <future>
#include <utility>

namespace engine::platform {

/// False in the browser build, which runs without threads (std::thread throws there).
#ifdef __EMSCRIPTEN__
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

/// True where the game runs as a web page: no quitting, addresses open in a new tab.
#ifdef __EMSCRIPTEN__
inline constexpr bool kWeb = true;
#else
inline constexpr bool kWeb = false;
#endif

/// Starts `work` on a second thread where there are threads; elsewhere it runs on this thread
/// when its result is first asked for. Either way `get()` returns the result.
template <class Work>
auto Background(Work&& work) {
    return std::async(kHasThreads ? std::launch::async : std::launch::deferred, std::forward<Work>(work));
}

}  // namespace engine::platform
