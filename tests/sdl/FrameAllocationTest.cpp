// Drawing a frame of the game allocates no memory once its textures and labels are made: the
// window's frame pacing must not hang on the allocator. Counted by replacing the global operator
// new for this test program; only the span between the two marks is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "CommandLine.h"
#include "art/Art.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/RenderSystem.h"
#include "engine/SdlOffscreen.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(FrameAllocationTest, RedrawingAGameFrameAllocatesNothing) {
    engine::Log::SetConsole(false);
    engine::HeadlessRunner runner;
    twinfall::RegisterArt(runner.services());
    twinfall::RegisterScenes(runner.engine());
    ASSERT_TRUE(runner.Load("GameScene"));
    // Blocks on the field, the figures, the background and every label of the run.
    runner.Seconds(9.0);
    engine::SdlOffscreen picture(540, 960);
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

}  // namespace
