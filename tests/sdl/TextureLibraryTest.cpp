// Textures the game hands over by name: shown in place of the back end's own, tiled from the
// top-left corner of the shape, painted at the size they are drawn; parts that follow their
// parent's alpha fade with it. A texture drawn growing keeps only the sizes still drawn; one that
// pulses keeps its sizes and is not painted again at every swing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "RenderSystem.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "SdlOffscreen.h"
#include "engine/TextureLibrary.h"

using namespace engine;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

/// Two columns, two rows: red, green over blue, white.
TextureImage Quarters() { return {2, 2, {kRed, kGreen, kBlue, kWhite}}; }

struct Shot {
    HeadlessRunner runner;
    TextureLibrary library;
    SdlOffscreen picture{540, 960};
    explicit Shot(const std::function<void(Scene&)>& build) {
        Log::SetConsole(false);
        runner.services().textures = &library;
        library.Add("quarters", Quarters());
        runner.engine().RegisterScene("Test", [build](Scene& s) {
            GameObject& cam = s.CreateObject("Camera");
            cam.transform().setPosition({5, 8.9f, -10});
            cam.AddComponent<Camera>().clearColor = {0, 0, 0, 1};
            build(s);
        });
        runner.Load("Test");
        runner.Frame();
        picture.Draw(runner.scene());
    }
    /// The colour at a world point (54 pixels a unit).
    uint32_t At(float x, float y) const {
        const Rgba p = picture.Pixel(static_cast<int>(x * 54.0f), static_cast<int>((17.8f - y) * 54.0f));
        return 0xFF000000u | (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
    }
};

Renderer& Shape2D(Scene& scene, Shape shape, Vector3 at, Vector3 scale) {
    GameObject& o = scene.CreateObject("Shape");
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    auto& r = o.AddComponent<Renderer>();
    r.shape = shape;
    return r;
}

TEST(TextureLibraryTest, AQuadShowsTheGamesTextureTiledAsManyTimesAsItsScaleSays) {
    Shot shot([](Scene& s) {
        Renderer& r = Shape2D(s, Shape::Quad, {5, 9, 0}, {8, 8, 1});
        r.material.texture = "quarters";
        r.material.mainTextureScale = {2, 2};
    });
    // Four copies across 8 units: each copy 4 units, each texel 2 units; the top-left texel is red.
    struct Case {
        float x, y;
        uint32_t color;
    } cases[] = {{2, 12, kRed}, {4, 12, kGreen}, {6, 12, kRed}, {8, 12, kGreen}, {2, 10, kBlue},
                 {4, 10, kWhite}, {2, 8, kRed}, {8, 6, kWhite}};
    for (const Case& c : cases) EXPECT_EQ(shot.At(c.x, c.y), c.color) << "at " << c.x << ", " << c.y;
}

TEST(TextureLibraryTest, AnOutlineTakesItsTextureFromTheTopLeftOfItsBoundsWhateverItsHeight) {
    // Two outlines of different heights: both show the texture's top row along their top edge.
    Shot shot([](Scene& s) {
        for (float height : {2.0f, 5.0f}) {
            GameObject& o = s.CreateObject("Wall");
            o.transform().setPosition({height == 2.0f ? 2.5f : 7.5f, 6, 0});
            auto& outline = o.AddComponent<Outline>();
            outline.points = {{-2, -height / 2}, {-2, height / 2}, {2, height / 2}, {2, -height / 2}};
            auto& r = o.AddComponent<Renderer>();
            r.shape = Shape::Outline;
            r.material.texture = "quarters";
            r.material.mainTextureScale = {0.25f, 0.25f};  // one copy of 4 x 4 units
        }
    });
    EXPECT_EQ(shot.At(1.5f, 6.8f), kRed);    // 2 units tall: top at 7
    EXPECT_EQ(shot.At(3.5f, 6.8f), kGreen);
    EXPECT_EQ(shot.At(6.5f, 8.3f), kRed);    // 5 units tall: top at 8.5
    EXPECT_EQ(shot.At(6.5f, 5.5f), kBlue);   // 3 units down: the texture's lower half
}

TEST(TextureLibraryTest, APaintedTextureIsAskedForAtAboutTheSizeItIsDrawnAndAnUnknownOneIsFlat) {
    std::vector<int> asked;
    HeadlessRunner runner;
    TextureLibrary library;
    runner.services().textures = &library;
    library.Add("ball", [&asked](int w, int h) {
        asked.push_back(w);
        return TextureImage{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), kGreen)};
    });
    runner.engine().RegisterScene("Test", [](Scene& s) {
        GameObject& cam = s.CreateObject("Camera");
        cam.transform().setPosition({5, 8.9f, -10});
        cam.AddComponent<Camera>().clearColor = {0, 0, 0, 1};
        Renderer& ball = Shape2D(s, Shape::Circle, {3, 9, 0}, {2, 2, 1});
        ball.material.texture = "ball";
        Renderer& unknown = Shape2D(s, Shape::Circle, {7, 9, 0}, {2, 2, 1});
        unknown.material.texture = "no-such-texture";
        unknown.material.color = {1, 0, 0, 1};
    });
    runner.Load("Test");
    runner.Frame();
    SdlOffscreen picture(540, 960);
    picture.Draw(runner.scene());
    picture.Draw(runner.scene());
    // Two units at 54 pixels a unit, and the disc's clear border: painted once, near 112 pixels.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], 112, 4);
    const Rgba ball = picture.Pixel(3 * 54, static_cast<int>((17.8f - 9) * 54));
    EXPECT_EQ(ball, (Rgba{0, 255, 0, 255}));
    const Rgba flat = picture.Pixel(7 * 54, static_cast<int>((17.8f - 9) * 54));
    EXPECT_EQ(flat, (Rgba{255, 0, 0, 255}));
}

class PaintAheadTest : public ::testing::TestWithParam<bool> {};

TEST_P(PaintAheadTest, ATexturePaintedAheadIsReadyAtTheSizeItIsDrawnBeforeItFirstShows) {
    // A wall texture one copy of which is four units across: under a camera framing 17.8 units
    // high, 4 / 17.8 of the picture's height. It is painted while a scene without walls is shown,
    // on a second thread or (as in the browser) a few rows a frame.
    std::mutex asked;
    std::vector<int> widths;
    int rows = 0;
    HeadlessRunner runner;
    TextureLibrary library;
    runner.services().textures = &library;
    library.AddRows("wall", [&](int w, int, int row0, int row1, uint32_t* out) {
        std::fill(out, out + static_cast<ptrdiff_t>(row1 - row0) * w, kGreen);
        const std::lock_guard<std::mutex> lock(asked);
        if (row0 == 0) widths.push_back(w);
        rows += row1 - row0;
    }, 2.0f);
    library.PaintAhead("wall", 4.0f / 17.8f);
    const auto camera = [](Scene& s) {
        GameObject& cam = s.CreateObject("Camera");
        cam.transform().setPosition({5, 8.9f, -10});
        cam.AddComponent<Camera>().clearColor = {0, 0, 0, 1};
    };
    runner.engine().RegisterScene("Empty", camera);
    runner.engine().RegisterScene("Wall", [camera](Scene& s) {
        camera(s);
        GameObject& o = s.CreateObject("Wall");
        o.transform().setPosition({5, 6, 0});
        auto& outline = o.AddComponent<Outline>();
        outline.points = {{-4, -2}, {-4, 2}, {4, 2}, {4, -2}};
        auto& r = o.AddComponent<Renderer>();
        r.shape = Shape::Outline;
        r.material.texture = "wall";
        r.material.mainTextureScale = {0.25f, 0.125f};
    });
    Log::SetConsole(false);
    runner.Load("Empty");
    runner.Frame();
    SdlOffscreen picture(540, 960);
    picture.renderSystem().PaintAheadBetweenFrames(GetParam());
    picture.Draw(runner.scene());
    for (int frame = 0; frame < 1000 && picture.renderSystem().stats().paintingAhead > 0; ++frame) {
        picture.Draw(runner.scene());
    }
    ASSERT_EQ(picture.renderSystem().stats().paintingAhead, 0);
    {
        const std::lock_guard<std::mutex> lock(asked);
        ASSERT_EQ(widths, std::vector<int>{216});  // 4 x 960 / 17.8 = 215.7 pixels
        EXPECT_EQ(rows, 432);
    }
    // Long after it was painted (unused textures are forgotten after a while), the wall comes.
    for (int frame = 0; frame < 1300; ++frame) picture.Draw(runner.scene());
    runner.Load("Wall");
    runner.Frame();
    picture.Draw(runner.scene());
    const std::lock_guard<std::mutex> lock(asked);
    EXPECT_EQ(widths.size(), 1u) << "painted again as it was drawn";
    EXPECT_EQ(picture.Pixel(5 * 54, static_cast<int>((17.8f - 6) * 54)), (Rgba{0, 255, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Where, PaintAheadTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "betweenFrames" : "onASecondThread"; });

TEST(TextureLibraryTest, APartThatInheritsAlphaFlashesWithItsParent) {
    Renderer* parentLook = nullptr;
    Shot shot([&parentLook](Scene& s) {
        Renderer& body = Shape2D(s, Shape::Box, {3, 9, 0}, {2, 2, 1});
        body.material.color = {0, 0, 1, 0};  // blinked out
        parentLook = &body;
        for (bool inherit : {true, false}) {
            GameObject& part = s.CreateObject("Part", &body.gameObject());
            part.transform().setLocalPosition({inherit ? 0.0f : 1.5f, 1.5f, 0});
            part.transform().setLocalScale({0.5f, 0.5f, 1});
            auto& r = part.AddComponent<Renderer>();
            r.shape = Shape::Box;
            r.material.color = {1, 1, 0, 1};
            r.inheritAlpha = inherit;
        }
    });
    EXPECT_EQ(shot.At(3, 12), 0xFF000000u) << "the inheriting part is drawn while its parent is hidden";
    EXPECT_EQ(shot.At(6, 12), 0xFFFFFF00u) << "a part that keeps its own alpha is still drawn";
    EXPECT_EQ(shot.At(3, 9), 0xFF000000u);
}

/// Discs showing the painted texture "ball", drawn at the scales a test gives them frame by frame;
/// the widths the painter was asked for are kept.
struct GrowingDiscs {
    HeadlessRunner runner;
    TextureLibrary library;
    SdlOffscreen picture{540, 960};
    std::vector<int> painted;
    std::vector<Renderer*> discs;
    explicit GrowingDiscs(int count) {
        Log::SetConsole(false);
        runner.services().textures = &library;
        // Rings a few pixels apart, so a texture of the wrong size shows.
        library.Add("ball", [this](int w, int h) {
            painted.push_back(w);
            TextureImage image{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h))};
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int ring = static_cast<int>(std::hypot(x - w / 2, y - h / 2)) / 3;
                    image.pixels[static_cast<size_t>(y * w + x)] = ring % 2 ? kRed : kWhite;
                }
            }
            return image;
        });
        runner.engine().RegisterScene("Test", [this, count](Scene& s) {
            GameObject& cam = s.CreateObject("Camera");
            cam.transform().setPosition({5, 8.9f, -10});
            cam.AddComponent<Camera>().clearColor = {0, 0, 0, 1};
            for (int i = 0; i < count; ++i) {
                Renderer& disc = Shape2D(s, Shape::Circle, {3.0f + 4.0f * static_cast<float>(i), 9, 0}, {1, 1, 1});
                disc.material.texture = "ball";
                discs.push_back(&disc);
            }
        });
        runner.Load("Test");
        runner.Frame();
    }
    /// Draws a frame with disc i at scales[i], hidden where that is 0.
    void Draw(const std::vector<float>& scales) {
        for (size_t i = 0; i < discs.size(); ++i) {
            discs[i]->gameObject().SetActive(scales[i] > 0.0f);
            if (scales[i] > 0.0f) discs[i]->transform().setLocalScale({scales[i], scales[i], 1});
        }
        picture.Draw(runner.scene());
    }
    size_t bytes() { return picture.renderSystem().stats().textureBytes; }
};

/// Bytes of the ball painted for a disc `scale` units across (54 pixels a unit, and its border).
size_t BallBytes(float scale) {
    const size_t w = static_cast<size_t>(std::ceil(scale * 54.0f)) + 8;
    return w * w * 4 + 1024;
}

TEST(TextureLibraryTest, ATextureDrawnGrowingKeepsOnlyTheSizesStillDrawn) {
    // Each burst grows from one unit to three in 40 frames, then goes; some show larger in their
    // first frame, as a burst made during a frame does before it first scales itself.
    constexpr int kFrames = 40;
    struct Case {
        const char* what;
        std::vector<int> starts;
        bool largerFirst = false;
    };
    const Case cases[] = {{"one burst", {0}},
                          {"a second burst two frames behind the first, through its sizes", {0, 2}},
                          {"a second burst starting as the first is halfway", {0, 20}},
                          {"a second burst after the first has gone", {0, kFrames + 10}},
                          {"three bursts, each larger in its first frame", {0, 6, 12}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scaleAt = [&c](int frame, int start) {
            const int t = frame - start;
            if (t == 0 && c.largerFirst) return 2.0f;
            return t < 0 || t >= kFrames ? 0.0f : 1.0f + 2.0f * static_cast<float>(t) / kFrames;
        };
        GrowingDiscs bursts(static_cast<int>(c.starts.size()));
        const int frames = c.starts.back() + kFrames;
        size_t most = 0;
        for (int f = 0; f < frames; ++f) {
            std::vector<float> scales;
            for (int start : c.starts) scales.push_back(scaleAt(f, start));
            bursts.Draw(scales);
            most = std::max(most, bursts.bytes());
            if (f == 30) {
                // The picture is the one a fresh drawing of these sizes gives.
                const size_t paintedBefore = bursts.painted.size();
                SdlOffscreen fresh(540, 960);
                fresh.Draw(bursts.runner.scene());
                bursts.painted.resize(paintedBefore);
                for (int y = 9 * 54 - 120; y < 9 * 54 + 120; y += 3) {
                    for (int x = 0; x < 540; x += 3) ASSERT_EQ(bursts.picture.Pixel(x, y), fresh.Pixel(x, y));
                }
            }
        }
        // Each size was painted once for each burst at most, and no more than the sizes of the
        // last two frames of each were kept at any time.
        EXPECT_LE(bursts.painted.size(), static_cast<size_t>(kFrames) * c.starts.size());
        EXPECT_GE(bursts.painted.size(), static_cast<size_t>(kFrames) / 2);
        EXPECT_LE(most, 3 * BallBytes(3.0f) * c.starts.size());
    }
}

TEST(TextureLibraryTest, ATextureThatPulsesIsNotPaintedAgainAtEverySwing) {
    // From one unit across to two and back, twenty frames each way, four times over.
    GrowingDiscs ball(1);
    std::vector<size_t> paintedBy;
    for (int cycle = 0; cycle < 4; ++cycle) {
        for (int f = 0; f < 40; ++f) {
            const int t = f < 20 ? f : 40 - f;
            ball.Draw({1.0f + static_cast<float>(t) / 20.0f});
        }
        paintedBy.push_back(ball.painted.size());
    }
    std::vector<int> sizes = ball.painted;
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    ASSERT_GE(sizes.size(), 15u);
    // The first way down, taken for growth, paints again the sizes passed on the way up; from
    // then on every size is kept.
    EXPECT_LE(ball.painted.size(), 2 * sizes.size() + 2);
    EXPECT_EQ(paintedBy[3], paintedBy[1]) << "painted again at a later swing";
}

}  // namespace
