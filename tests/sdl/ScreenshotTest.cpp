// The --screenshot mode: the scene run headless, drawn offscreen, written as a PNG.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CommandLine.h"
#include "WindowMode.h"

namespace {

struct Png {
    SDL_Surface* s;
    explicit Png(const std::string& path) : s(IMG_Load(path.c_str())) {}
    ~Png() { SDL_FreeSurface(s); }
    /// Red, green and blue of a pixel.
    SDL_Color At(int x, int y) const {
        SDL_Color c{};
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        Uint32 p = 0;
        std::memcpy(&p, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

twinfall::Options Shot(const std::string& file, const std::string& scene, double after) {
    twinfall::Options o;
    o.screenshot = file;
    o.scene = scene;
    o.after = after;
    o.lang = "en";
    return o;
}

TEST(ScreenshotTest, TheDemoIsWrittenAt540By960WithItsShapesAndLabels) {
    const std::string file = ::testing::TempDir() + "demo-shot.png";
    std::remove(file.c_str());
    ASSERT_EQ(twinfall::RunScreenshot(Shot(file, twinfall::kDemoScene, 2.0)), 0);
    Png png(file);
    ASSERT_TRUE(png.s) << IMG_GetError();
    EXPECT_EQ(png.s->w, 540);
    EXPECT_EQ(png.s->h, 960);
    // The golden circle at world (1.1, 13.6), and white text in the contact label's row: by two
    // seconds the falling bodies have reached the counting area.
    const SDL_Color circle = png.At(static_cast<int>(1.1 * 54), static_cast<int>((17.8 - 13.6) * 54));
    EXPECT_GT(circle.r, 200);
    EXPECT_LT(circle.b, 220);
    int white = 0;
    for (int y = 45; y < 80; ++y) {
        for (int x = 100; x < 440; ++x) {
            const SDL_Color c = png.At(x, y);
            white += c.r > 220 && c.g > 220 && c.b > 220;
        }
    }
    EXPECT_GT(white, 100);
}

TEST(ScreenshotTest, AnUnknownSceneOrAnUnwritableFileFails) {
    EXPECT_EQ(twinfall::RunScreenshot(Shot(::testing::TempDir() + "x.png", "NoSuchScene", 0)), 2);
    EXPECT_EQ(twinfall::RunScreenshot(Shot("/nonexistent-folder/x.png", twinfall::kDemoScene, 0)), 1);
}

}  // namespace
