// What the drawing shows, read back from the software renderer's pixels: each shape where its
// object is, in its colour; cameras, layers and the canvas in the right order; gradients,
// blending, texture offsets, letterboxing and the parallax background; textures copied pixel for
// pixel, turned ones, and the same picture from the first frame on as textures are made.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/Headless.h"
#include "engine/Physics2D.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "ProceduralTextures.h"
#include "SdlOffscreen.h"
#include "engine/TextureLibrary.h"
#include "engine/UI.h"

using namespace engine;

namespace {

constexpr Color kClear{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

/// A scene built by `build`, one frame run, drawn at `width` x `height`.
class Picture {
public:
    Picture(const std::function<void(Scene&)>& build, int width = 540, int height = 960)
        : runner_(HeadlessOptions{.screenWidth = width, .screenHeight = height}), picture_(width, height) {
        runner_.engine().RegisterScene("Test", build);
        runner_.Load("Test");
        runner_.Frame();
        picture_.Draw(runner_.scene());
    }
    bool ok() const { return picture_.ok(); }
    Rgba At(int x, int y) const { return picture_.Pixel(x, y); }
    /// The pixel showing a world point through the standard camera (54 pixels a unit at 540 x 960).
    Rgba AtWorld(Vector2 w) const {
        return At(static_cast<int>(std::floor(w.x * 54.0f)), static_cast<int>(std::floor((17.8f - w.y) * 54.0f)));
    }
    HeadlessRunner& runner() { return runner_; }
    void Redraw() { picture_.Draw(runner_.scene()); }

private:
    HeadlessRunner runner_;
    SdlOffscreen picture_;
};

bool Near(Rgba p, Color c, int tolerance = 8) {
    const auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
           std::abs(p.b - ch(c.b)) <= tolerance;
}

::testing::AssertionResult Shows(Rgba p, Color c, int tolerance = 8) {
    if (Near(p, c, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
                                         << "), expected (" << c.r << ", " << c.g << ", " << c.b << ")";
}

/// The camera that frames x 0..10, y 0..17.8, with a black clear colour.
void StandardCamera(Scene& scene) {
    GameObject& cam = scene.CreateObject("Camera");
    cam.transform().setPosition({5, 8.9f, -10});
    cam.AddComponent<Camera>().clearColor = kClear;
}

Renderer& Shape2D(Scene& scene, Shape shape, Vector3 pos, Vector3 scale, Color color, int order = 0) {
    GameObject& o = scene.CreateObject("Shape");
    o.transform().setPosition(pos);
    o.transform().setLocalScale(scale);
    auto& r = o.AddComponent<Renderer>();
    r.shape = shape;
    r.material.color = color;
    r.sortingOrder = order;
    return r;
}

struct ShapeCase {
    const char* name;
    Shape shape;
    std::function<void(Renderer&)> setup;
    /// Offsets from the object's centre, in world units, of a point it covers and one it does not.
    Vector2 inside;
    Vector2 outside;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, CoversWhatItsOutlineCoversInItsColour) {
    const ShapeCase& c = GetParam();
    const Vector2 centre{5, 9};
    Picture p([&](Scene& s) {
        StandardCamera(s);
        Renderer& r = Shape2D(s, c.shape, {centre.x, centre.y, 0}, {2, 2, 2}, kRed);
        if (c.setup) c.setup(r);
    });
    ASSERT_TRUE(p.ok());
    const Rgba in = p.AtWorld(centre + c.inside);
    EXPECT_GT(in.r, 100) << "inside";
    EXPECT_LT(in.g, 40) << "inside";
    EXPECT_TRUE(Shows(p.AtWorld(centre + c.outside), kClear)) << "outside";
}

TEST(RenderTest, SlantedEdgesAreSmoothed) {
    // A box turned by 30 degrees: along its slanted sides, pixels between the red and the black
    // show the edge is anti-aliased rather than stepped.
    Picture p([](Scene& s) {
        StandardCamera(s);
        Shape2D(s, Shape::Box, {5, 9, 0}, {4, 4, 1}, kRed).transform().setEulerAngles({0, 0, 30});
    });
    int between = 0, rows = 0;
    for (int y = 400; y < 560; y += 8) {
        ++rows;
        for (int x = 0; x < 270; ++x) {
            const Rgba c = p.At(x, y);
            if (c.r > 40 && c.r < 215) {
                ++between;
                break;
            }
        }
    }
    EXPECT_EQ(between, rows);
}

const Vector2 kCorner{0.9f, 0.9f};  // inside a 2 x 2 box, outside the circle of diameter 2

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"box", Shape::Box, nullptr, kCorner, {1.1f, 0}},
        ShapeCase{"turnedBox",
                  Shape::Box,
                  [](Renderer& r) {
                      r.transform().setEulerAngles({0, 0, 45});
                  },
                  {1.3f, 0},
                  kCorner},
        ShapeCase{"circle", Shape::Circle, nullptr, {0.95f, 0}, kCorner},
        ShapeCase{"texturedCircle", Shape::Circle, [](Renderer& r) { r.material.texture = "checker"; }, {0.9f, 0},
                  kCorner},
        ShapeCase{"circleWithAnUnknownTexture", Shape::Circle, [](Renderer& r) { r.material.texture = "no-such"; },
                  {0.95f, 0}, kCorner},
        ShapeCase{"ellipse",
                  Shape::Ellipse,
                  [](Renderer& r) {
                      r.transform().setLocalScale({3, 1, 1});
                  },
                  {1.4f, 0},
                  {0, 0.6f}},
        ShapeCase{"polygon",
                  Shape::Polygon,
                  [](Renderer& r) {
                      r.points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}};
                  },
                  {-0.8f, -0.8f},
                  {0.8f, 0.8f}},
        // An L: the notch at the upper right stays empty, so concave outlines are not filled as their hull.
        ShapeCase{"concaveOutline",
                  Shape::Outline,
                  [](Renderer& r) {
                      r.gameObject().AddComponent<Outline>().points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0},
                                                                       {0, 0},         {0, 0.5f},     {-0.5f, 0.5f}};
                  },
                  {-0.5f, 0.5f},
                  {0.5f, 0.5f}},
        ShapeCase{"quadWithoutTexture", Shape::Quad, nullptr, kCorner, {1.1f, 0}},
        ShapeCase{"texturedQuad", Shape::Quad, [](Renderer& r) { r.material.texture = "checker"; }, kCorner, {1.1f, 0}},
        ShapeCase{"cubeMesh", Shape::Mesh3D, [](Renderer& r) { r.mesh = "cube"; }, {0.8f, 0}, {1.2f, 0}},
        ShapeCase{"heartMesh", Shape::Mesh3D, [](Renderer& r) { r.mesh = "heart"; }, {0, -0.3f}, {0.9f, -0.9f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderTest, TheCameraFramesTheWorldAroundItsPosition) {
    const auto pixelOfDot = [](float cameraX) {
        Picture p([&](Scene& s) {
            StandardCamera(s);
            s.Find("Camera")->transform().setPosition({cameraX, 8.9f, -10});
            Shape2D(s, Shape::Box, {3, 2, 0}, {0.3f, 0.3f, 1}, kRed);
        });
        for (int x = 0; x < 540; ++x) {
            if (p.At(x, static_cast<int>((17.8f - 2.05f) * 54)).r > 200) return x;
        }
        return -1;
    };
    // The dot is 0.3 units wide, so its left edge is at x = 2.85 units.
    EXPECT_NEAR(pixelOfDot(5), 2.85f * 54, 1.5);
    EXPECT_NEAR(pixelOfDot(6), 1.85f * 54, 1.5);
}

TEST(RenderTest, ABodyAndItsChildAreDrawnBetweenTheBodysLastTwoSteps) {
    Picture p([&](Scene& s) {
        StandardCamera(s);
        Renderer& ball = Shape2D(s, Shape::Box, {2, 5, 0}, {0.5f, 0.5f, 1}, kRed);
        auto& body = ball.gameObject().AddComponent<Rigidbody2D>();
        body.setGravityScale(0);
        body.setVelocity({30, 0});  // 0.6 units a step
        ball.gameObject().AddComponent<BoxCollider2D>();
        GameObject& crown = s.CreateObject("Crown", &ball.gameObject());
        crown.transform().setLocalPosition({0, 4, 0});  // 2 units above, at the ball's scale
        auto& r = crown.AddComponent<Renderer>();
        r.shape = Shape::Box;
        r.material.color = kBlue;
    });
    HeadlessRunner& runner = p.runner();
    runner.Frames(6);
    while (runner.services().time.stepFraction() < 0.3f || runner.services().time.stepFraction() > 0.7f) runner.Frame();
    p.Redraw();
    const Transform& ball = runner.Find("Shape")->transform();
    const auto leftEdge = [&](float y, int red, int blue) {
        const int row = static_cast<int>((17.8f - y) * 54);
        for (int x = 0; x < 540; ++x) {
            const Rgba px = p.At(x, row);
            if (px.r > red && px.b > blue) return static_cast<float>(x);
        }
        return -1.0f;
    };
    const float drawn = ball.drawnPosition().x;
    ASSERT_GT(ball.position().x - drawn, 0.15f) << "mid-step: the drawing is behind the simulation";
    EXPECT_NEAR(leftEdge(5.0f, 200, -1), (drawn - 0.25f) * 54, 1.5);
    EXPECT_NEAR(leftEdge(7.0f, -1, 200), (drawn - 0.25f) * 54, 1.5);
}

TEST(RenderTest, LayersBackgroundWorldAndCanvasDrawInOrder) {
    Picture p([](Scene& s) {
        StandardCamera(s);
        // Made first but on a higher layer: on top.
        Shape2D(s, Shape::Box, {3, 9, 0}, {2, 2, 1}, kBlue, 1);
        Shape2D(s, Shape::Box, {3.5f, 9, 0}, {2, 2, 1}, kRed, 0);
        // The background stays behind the world whatever its sorting order.
        Renderer& back = Shape2D(s, Shape::Box, {7, 9, 0}, {2, 2, 1}, kBlue, 100);
        back.background = true;
        Shape2D(s, Shape::Box, {7.5f, 9, 0}, {2, 2, 1}, kRed, -5);
        // The canvas covers the world.
        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& panel = s.CreateObject("Panel", &canvas);
        auto& rt = panel.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.sizeDelta = {300, 300};
        panel.AddComponent<Image>().color = {0, 1, 0, 1};
        Shape2D(s, Shape::Box, {1, 1, 0}, {2, 2, 1}, kRed, 50);
    });
    EXPECT_TRUE(Shows(p.AtWorld({3.6f, 9}), kBlue));
    EXPECT_TRUE(Shows(p.AtWorld({7.2f, 9}), kRed));
    EXPECT_TRUE(Shows(p.AtWorld({0.5f, 0.5f}), {0, 1, 0, 1}));
}

TEST(RenderTest, HiddenThingsAreNotDrawn) {
    Picture p([](Scene& s) {
        StandardCamera(s);
        Shape2D(s, Shape::Box, {2, 9, 0}, {1, 1, 1}, kRed).gameObject().SetActive(false);
        Shape2D(s, Shape::Box, {4, 9, 0}, {1, 1, 1}, kRed).setEnabled(false);
        Renderer& templ = s.CreateTemplate("Template").AddComponent<Renderer>();
        templ.transform().setPosition({6, 9, 0});
        Renderer& child = Shape2D(s, Shape::Box, {8, 9, 0}, {1, 1, 1}, kRed);
        GameObject& parent = s.CreateObject("Parent");
        child.transform().SetParent(&parent.transform());
        parent.SetActive(false);
    });
    for (float x : {2.0f, 4.0f, 6.0f, 8.0f}) EXPECT_TRUE(Shows(p.AtWorld({x, 9}), kClear)) << x;
}

TEST(RenderTest, AGradientRunsFromTheBottomColourToTheTopOneInTheShapesAxes) {
    for (float turn : {0.0f, 180.0f, 30.0f}) {
        Picture p([&](Scene& s) {
            StandardCamera(s);
            Renderer& r = Shape2D(s, Shape::Box, {5, 9, 0}, {3, 6, 1}, kRed);
            r.material.gradient = true;
            r.material.color2 = kBlue;
            r.transform().setEulerAngles({0, 0, turn});
        });
        // Turned half round, the shape's top is at the bottom of the screen.
        const bool upright = turn != 180.0f;
        const Rgba low = p.AtWorld({5, 7});
        const Rgba high = p.AtWorld({5, 11});
        EXPECT_EQ(low.r > low.b, upright) << turn;
        EXPECT_EQ(high.b > high.r, upright) << turn;
        const Rgba mid = p.AtWorld({5, 9});
        EXPECT_NEAR(mid.r, 128, 20) << turn;
        EXPECT_NEAR(mid.b, 128, 20) << turn;
    }
}

TEST(RenderTest, TranslucentShapesBlendWithWhatIsBehind) {
    Picture p([](Scene& s) {
        StandardCamera(s);
        Shape2D(s, Shape::Box, {5, 9, 0}, {4, 4, 1}, kBlue);
        Shape2D(s, Shape::Box, {5, 9, 0}, {2, 2, 1}, {1, 0, 0, 0.5f});
        Shape2D(s, Shape::Circle, {2, 4, 0}, {2, 2, 1}, {1, 1, 1, 0.5f});
    });
    EXPECT_TRUE(Shows(p.AtWorld({5, 9}), {0.5f, 0, 0.5f, 1}));
    EXPECT_TRUE(Shows(p.AtWorld({2, 4}), {0.5f, 0.5f, 0.5f, 1}));
}

TEST(RenderTest, TheTextureOffsetMovesTheTextureAcrossTheQuad) {
    // The checker's squares are a quarter of the texture: moving it by a quarter swaps light and dark.
    const auto sample = [](Vector2 offset) {
        Picture p([&](Scene& s) {
            StandardCamera(s);
            Renderer& r = Shape2D(s, Shape::Quad, {5, 9, 0}, {4, 4, 1}, {1, 1, 1, 1});
            r.material.texture = "checker";
            r.material.mainTextureOffset = offset;
        });
        return p.AtWorld({5.5f, 9.5f}).r;
    };
    const int still = sample({0, 0});
    EXPECT_NE(still, sample({0.25f, 0}));
    EXPECT_NE(still, sample({0, 0.25f}));
    EXPECT_EQ(still, sample({1.0f, 0}));
    EXPECT_EQ(still, sample({0.5f, -0.5f}));
}

TEST(RenderTest, AWideOutputIsLetterboxedWithTheCanvasInTheMiddle) {
    Picture p(
        [](Scene& s) {
            StandardCamera(s);
            s.Find("Camera")->GetComponent<Camera>()->clearColor = {0, 0, 1, 1};
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject& strip = s.CreateObject("Strip", &canvas);
            auto& rt = strip.AddComponent<RectTransform>();
            rt.anchorMin = {0, 0};
            rt.anchorMax = {1, 0};
            rt.pivot = {0.5f, 0};
            rt.sizeDelta = {0, 100};
            strip.AddComponent<Image>().color = {0, 1, 0, 1};
        },
        1000, 960);
    // The 9:16 area is 540 wide, from x = 230 to 770; the bars beside it take the camera's clear
    // colour, and the canvas stays inside it.
    EXPECT_TRUE(Shows(p.At(100, 480), {0, 0, 1, 1}));
    EXPECT_TRUE(Shows(p.At(900, 480), {0, 0, 1, 1}));
    EXPECT_TRUE(Shows(p.At(240, 480), {0, 0, 1, 1}));
    EXPECT_TRUE(Shows(p.At(240, 950), {0, 1, 0, 1}));
    EXPECT_TRUE(Shows(p.At(220, 950), {0, 0, 1, 1}));
    EXPECT_TRUE(Shows(p.At(780, 950), {0, 0, 1, 1}));
}

TEST(RenderTest, TheBackgroundCameraFollowsTheWorldCameraByItsParallax) {
    Picture p([](Scene& s) {
        StandardCamera(s);
        GameObject& back = s.CreateObject("Back");
        back.transform().setPosition({5, 8.9f, -10});
        auto& cam = back.AddComponent<Camera>();
        cam.isBackground = true;
        cam.parallax = 0.5f;
        cam.clearColor = kClear;
        Renderer& far = Shape2D(s, Shape::Box, {5, 12, 0}, {0.5f, 0.5f, 1}, kBlue);
        far.background = true;
        Shape2D(s, Shape::Box, {5, 6, 0}, {0.5f, 0.5f, 1}, kRed);
    });
    EXPECT_TRUE(Shows(p.AtWorld({5, 12}), kBlue));
    // The world camera moves 2 units right: the world moves 2 units left, the background 1.
    p.runner().scene().Find("Camera")->transform().setPosition({7, 8.9f, -10});
    p.Redraw();
    EXPECT_TRUE(Shows(p.AtWorld({3, 6}), kRed));
    EXPECT_TRUE(Shows(p.AtWorld({4, 12}), kBlue));
    EXPECT_TRUE(Shows(p.AtWorld({5, 12}), kClear));
}

struct ImageCase {
    const char* name;
    std::function<void(GameObject&, Image&)> setup;
    /// Points of the 400 x 400 panel as fractions from its top-left corner, and the expected colour.
    Vector2 point;
    Color expected;
};

class ImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageTest, PanelsShowTheirShapeAndState) {
    const ImageCase& c = GetParam();
    Picture p([&](Scene& s) {
        StandardCamera(s);
        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& panel = s.CreateObject("Panel", &canvas);
        panel.AddComponent<RectTransform>().sizeDelta = {400, 400};  // 200 x 200 pixels, centred
        Image& image = panel.AddComponent<Image>();
        image.color = {1, 1, 1, 1};
        c.setup(panel, image);
    });
    EXPECT_TRUE(
        Shows(p.At(170 + static_cast<int>(c.point.x * 200), 380 + static_cast<int>(c.point.y * 200)), c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ImageTest,
    ::testing::Values(
        ImageCase{"squareCornerIsFilled", [](GameObject&, Image&) {}, {0.01f, 0.01f}, {1, 1, 1, 1}},
        ImageCase{"roundedCornerIsClear", [](GameObject&, Image& i) { i.cornerRadius = 60; }, {0.02f, 0.02f}, kClear},
        ImageCase{
            "roundedEdgeIsFilled", [](GameObject&, Image& i) { i.cornerRadius = 60; }, {0.5f, 0.02f}, {1, 1, 1, 1}},
        ImageCase{"iconLeavesItsCornersClear", [](GameObject&, Image& i) { i.icon = "play"; }, {0.05f, 0.05f}, kClear},
        ImageCase{"iconFillsItsShape", [](GameObject&, Image& i) { i.icon = "play"; }, {0.45f, 0.5f}, {1, 1, 1, 1}},
        // A button that cannot be used is greyed and half transparent.
        ImageCase{"unusableButtonIsGreyed",
                  [](GameObject& o, Image&) { o.AddComponent<Button>().interactable = false; },
                  {0.5f, 0.5f},
                  {0.39f, 0.39f, 0.39f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

/// Where a texture drawn at its own width lands: its top-left corner on a whole pixel.
struct CopyCase {
    const char* name;
    Vector2 tiling;
    Vector2 offset;
    Color tint;
    /// Frames drawn before looking: a steady tint is made into the texture after the first.
    int frames;
    /// Pixels down the quad: other than 128, each row shows the texture row under its centre.
    int height = 128;
};

class CopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTest, ATextureAtItsOwnWidthShowsEachOfItsPixelsOverWhatIsBehind) {
    // The back end's sparse stars, 128 pixels a copy, over a red sky: every pixel of the quad is
    // its texel, tinted, blended over red; clear texels leave the red as it was.
    const CopyCase& c = GetParam();
    const Pixels stars = ProceduralTextures::Make("stars");
    ASSERT_EQ(stars.width, 128);
    const int copies = static_cast<int>(c.tiling.x);
    const int left = 100, top = 300, width = 128 * copies, height = c.height;
    Picture p([&](Scene& s) {
        StandardCamera(s);
        Shape2D(s, Shape::Box, {5, 8.9f, 0}, {10, 17.8f, 1}, kRed, -1);
        Renderer& quad = Shape2D(s, Shape::Quad,
                                 {(static_cast<float>(left) + static_cast<float>(width) * 0.5f) / 54.0f,
                                  17.8f - (static_cast<float>(top) + static_cast<float>(height) * 0.5f) / 54.0f, 0},
                                 {static_cast<float>(width) / 54.0f, static_cast<float>(height) / 54.0f, 1}, c.tint);
        quad.material.texture = "stars";
        quad.material.mainTextureScale = c.tiling;
        quad.material.mainTextureOffset = c.offset;
    });
    for (int i = 1; i < c.frames; ++i) p.Redraw();
    const int shiftX = static_cast<int>(std::lround(c.offset.x * 128.0f));
    const int shiftY = static_cast<int>(std::lround(-c.offset.y * 128.0f));
    int wrong = 0, lit = 0;
    for (int y = top - 2; y < top + height + 2; ++y) {
        for (int x = left - 2; x < left + width + 2; ++x) {
            float r = 1, g = 0, b = 0;
            if (x >= left && x < left + width && y >= top && y < top + height) {
                const int tx = ((x - left + shiftX) % 128 + 128) % 128;
                const int row = std::min(127, static_cast<int>((static_cast<float>(y - top) + 0.5f) * 128.0f /
                                                               static_cast<float>(height)));
                const int ty = ((row + shiftY) % 128 + 128) % 128;
                const uint32_t texel = stars.argb[static_cast<size_t>(ty * 128 + tx)];
                const float a = static_cast<float>(texel >> 24) / 255.0f * c.tint.a;
                const auto channel = [&](int shift, float tint, float under) {
                    return static_cast<float>((texel >> shift) & 0xFF) / 255.0f * tint * a + under * (1.0f - a);
                };
                r = channel(16, c.tint.r, 1.0f);
                g = channel(8, c.tint.g, 0.0f);
                b = channel(0, c.tint.b, 0.0f);
                if (texel >> 24) ++lit;
            }
            if (!Near(p.At(x, y), {r, g, b, 1}, 4)) ++wrong;
        }
    }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CopyTest,
    ::testing::Values(CopyCase{"oneCopy", {1, 1}, {0, 0}, {1, 1, 1, 1}, 1},
                      CopyCase{"shiftedCopies", {2, 1}, {0.25f, 0.5f}, {1, 1, 1, 1}, 1},
                      CopyCase{"tintedAsDrawn", {2, 1}, {0.25f, 0}, {0.4f, 1, 0.7f, 0.6f}, 1},
                      CopyCase{"tintMadeOnce", {2, 1}, {0.25f, 0}, {0.4f, 1, 0.7f, 0.6f}, 3},
                      CopyCase{"stretchedDown", {2, 1}, {0.25f, 0}, {1, 1, 1, 0.8f}, 3, 144},
                      CopyCase{"squeezedUp", {1, 1}, {0, 0}, {1, 1, 1, 1}, 1, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderTest, TurnedTexturedDiscsInOneFrameEachShowTheirOwnTint) {
    // Two white discs turned by 30 degrees, one tinted red and one green, on blue.
    TextureLibrary library;
    library.Add("white", TextureImage{16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)});
    Picture p([&](Scene& s) {
        s.services().textures = &library;
        StandardCamera(s);
        Shape2D(s, Shape::Box, {5, 8.9f, 0}, {10, 17.8f, 1}, kBlue, -1);
        for (const auto& [x, color] : {std::pair{3.0f, kRed}, std::pair{7.0f, Color{0, 1, 0, 1}}}) {
            Renderer& disc = Shape2D(s, Shape::Circle, {x, 9, 0}, {3, 3, 1}, color);
            disc.material.texture = "white";
            disc.transform().setEulerAngles({0, 0, 30});
        }
    });
    p.Redraw();
    EXPECT_TRUE(Shows(p.AtWorld({3, 9}), kRed));
    EXPECT_TRUE(Shows(p.AtWorld({3 + 1.3f, 9}), kRed));
    EXPECT_TRUE(Shows(p.AtWorld({7, 9 - 1.3f}), {0, 1, 0, 1}));
    // The corners of the turned square the disc is cut from stay clear.
    EXPECT_TRUE(Shows(p.AtWorld({3 + 1.4f, 9 + 1.4f}), kBlue));
    EXPECT_TRUE(Shows(p.AtWorld({7 - 1.4f, 9 - 1.4f}), kBlue));
}

TEST(RenderTest, ATurnedTexturedShapeShowsItsTextureTurnedWithIt) {
    // Quarters red, green over blue, white, on a 4 x 4 box, tiled twice across and down, turned
    // by each angle; a piece of the shape lies where its local point turns to.
    TextureLibrary library;
    library.Add("quarters", TextureImage{2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}});
    for (const float angle : {90.0f, 30.0f, -135.0f}) {
        SCOPED_TRACE(angle);
        Picture p([&](Scene& s) {
            s.services().textures = &library;
            StandardCamera(s);
            Renderer& box = Shape2D(s, Shape::Box, {5, 9, 0}, {4, 4, 1}, {1, 1, 1, 1});
            box.material.texture = "quarters";
            box.material.mainTextureScale = {2, 2};
            box.transform().setEulerAngles({0, 0, angle});
        });
        const float turn = angle * 3.14159265f / 180.0f;
        const auto at = [&](float x, float y) {
            return p.AtWorld({5 + x * std::cos(turn) - y * std::sin(turn), 9 + x * std::sin(turn) + y * std::cos(turn)});
        };
        // Texels of 0.5 local units: the top-left one of each copy is red, the one right of it
        // green, the ones under them blue and white.
        for (const float cx : {-1.0f, 1.0f}) {
            for (const float cy : {-1.0f, 1.0f}) {
                EXPECT_TRUE(Shows(at(cx - 0.5f, cy + 0.5f), kRed)) << cx << ", " << cy;
                EXPECT_TRUE(Shows(at(cx + 0.5f, cy + 0.5f), {0, 1, 0, 1})) << cx << ", " << cy;
                EXPECT_TRUE(Shows(at(cx - 0.5f, cy - 0.5f), kBlue)) << cx << ", " << cy;
                EXPECT_TRUE(Shows(at(cx + 0.5f, cy - 0.5f), {1, 1, 1, 1})) << cx << ", " << cy;
            }
        }
        EXPECT_TRUE(Shows(at(2.6f, 0), kClear));
        EXPECT_TRUE(Shows(at(0, -2.6f), kClear));
    }
}

TEST(RenderTest, ShapesReachingIntoThePictureFromOutsideItAreDrawn) {
    // Centres well outside the picture, edges a few pixels inside it.
    Picture p([](Scene& s) {
        StandardCamera(s);
        Shape2D(s, Shape::Box, {-0.9f, 9, 0}, {2, 2, 1}, kRed);
        Shape2D(s, Shape::Circle, {5, 17.8f + 0.9f, 0}, {2, 2, 1}, kBlue).material.texture = "checker";
        Renderer& quad = Shape2D(s, Shape::Quad, {10.9f, 4, 0}, {2, 2, 1}, kRed);
        quad.material.texture = "stripes";
    });
    EXPECT_TRUE(Shows(p.AtWorld({0.05f, 9}), kRed));
    EXPECT_GT(p.AtWorld({5, 17.75f}).b, 100);
    EXPECT_GT(p.AtWorld({9.95f, 4}).r, 100);
    EXPECT_TRUE(Shows(p.AtWorld({5, 9}), kClear));
}

TEST(RenderTest, AGapBetweenOpaqueBoxesShowsTheClearColour) {
    // Two boxes as wide as the picture cover all but a band: skipping the clear there would leave
    // whatever the picture held before.
    const Color green{0, 1, 0, 1};
    Picture p([&](Scene& s) {
        StandardCamera(s);
        s.Find("Camera")->GetComponent<Camera>()->clearColor = green;
        Shape2D(s, Shape::Box, {5, 4, 0}, {12, 8, 1}, kRed);
        Shape2D(s, Shape::Box, {5, 14, 0}, {12, 8, 1}, kBlue);
    });
    EXPECT_TRUE(Shows(p.AtWorld({5, 9}), green));
    EXPECT_TRUE(Shows(p.AtWorld({5, 4}), kRed));
    EXPECT_TRUE(Shows(p.AtWorld({5, 14}), kBlue));
}

TEST(RenderTest, AStillSceneLooksTheSameInItsFirstFrameAndLater) {
    // From the second frame on, steady tints, sky strips and the like are made once and copied;
    // a player must not see the picture change when they are.
    Picture p([](Scene& s) {
        StandardCamera(s);
        Renderer& sky = Shape2D(s, Shape::Box, {5, 8.4f, 0}, {10, 14, 1}, {0.1f, 0.05f, 0.3f, 1}, -2);
        sky.material.gradient = true;
        sky.material.color2 = {0.5f, 0.2f, 0.1f, 1};
        Renderer& stars = Shape2D(s, Shape::Quad, {5, 9, 0}, {10, 10, 1}, {1, 1, 1, 0.7f}, -1);
        stars.material.texture = "stars";
        stars.material.mainTextureScale = {3, 3};
        stars.material.mainTextureOffset = {0.3f, 0.6f};
        Renderer& plate = Shape2D(s, Shape::Outline, {3, 5, 0}, {1, 1, 1}, {0.6f, 0.8f, 1, 0.85f});
        plate.gameObject().AddComponent<Outline>().points = {{-1.5f, -0.5f}, {-1.5f, 0.5f}, {1.5f, 0.5f}};
        plate.material.texture = "bricks";
        Shape2D(s, Shape::Circle, {7, 5, 0}, {1.2f, 1.2f, 1}, {1, 0.8f, 0.2f, 0.9f});
        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& panel = s.CreateObject("Panel", &canvas);
        panel.AddComponent<RectTransform>().sizeDelta = {300, 200};
        Image& image = panel.AddComponent<Image>();
        image.color = {0.3f, 0.9f, 0.5f, 0.8f};
        image.cornerRadius = 40;
        GameObject& icon = s.CreateObject("Icon", &canvas);
        icon.AddComponent<RectTransform>().sizeDelta = {160, 160};
        Image& heart = icon.AddComponent<Image>();
        heart.icon = "heart";
        heart.color = {1, 0.2f, 0.4f, 0.9f};
    });
    std::vector<Rgba> first;
    for (int y = 0; y < 960; y += 3) {
        for (int x = 0; x < 540; x += 3) first.push_back(p.At(x, y));
    }
    for (int frame = 2; frame <= 4; ++frame) {
        p.Redraw();
        int changed = 0;
        size_t k = 0;
        for (int y = 0; y < 960; y += 3) {
            for (int x = 0; x < 540; x += 3) {
                const Rgba now = p.At(x, y), was = first[k++];
                // The renderer's plain and tinting copies round a blend differently, by a level or two.
                const auto near = [](uint8_t a, uint8_t b) { return std::abs(a - b) <= 2; };
                changed += near(now.r, was.r) && near(now.g, was.g) && near(now.b, was.b) ? 0 : 1;
            }
        }
        EXPECT_EQ(changed, 0) << "frame " << frame;
    }
}

}  // namespace
