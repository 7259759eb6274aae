// Drawing a frame of the game or the menu allocates no memory once its textures and labels are
// made: the window's frame pacing must not hang on the allocator. Counted by replacing the global
// operator new and, outside the sanitizer builds (whose allocator it would replace), malloc and
// its kin for the whole program, SDL included; only the span between the two marks is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "CommandLine.h"
#include "art/Art.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "RenderSystem.h"
#include "SdlOffscreen.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWINFALL_ASAN 1
#endif
#endif
#if !defined(TWINFALL_ASAN) && !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
#define TWINFALL_COUNTS_MALLOC 1
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* malloc(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace SceneName = twinfall::SceneName;

TEST(FrameAllocationTest, RedrawingAGameFrameAllocatesNothing) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterArt(runner.services());
    twinfall::RegisterScenes(runner.engine());
    ASSERT_TRUE(runner.Load(SceneName::GameScene));
    // Blocks on the field, the figures, the background and every label of the run.
    runner.Seconds(9.0);
    for (const int width : {540, 1080}) {
        SCOPED_TRACE(width);
        engine::SdlOffscreen picture(width, width * 16 / 9);
        ASSERT_TRUE(picture.ok()) << picture.error();
        picture.Draw(runner.scene());
        picture.Draw(runner.scene());
        ASSERT_GT(picture.renderSystem().stats().renderers, 20);

        allocations = 0;
        counting = true;
        for (int i = 0; i < 5; ++i) picture.Draw(runner.scene());
        counting = false;
        EXPECT_EQ(allocations.load(), 0);
    }
}

TEST(FrameAllocationTest, RedrawingTheMenuAtFullHdAllocatesNothing) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterArt(runner.services());
    twinfall::RegisterScenes(runner.engine());
    ASSERT_TRUE(runner.Load(twinfall::kFirstScene));
    runner.Seconds(1.0);
    engine::SdlOffscreen picture(1080, 1920);
    ASSERT_TRUE(picture.ok()) << picture.error();
    for (int i = 0; i < 3; ++i) picture.Draw(runner.scene());
    ASSERT_GT(picture.renderSystem().stats().labels, 3);

    allocations = 0;
    counting = true;
    for (int i = 0; i < 5; ++i) picture.Draw(runner.scene());
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
