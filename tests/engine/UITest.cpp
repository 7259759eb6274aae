/*
 * Checks toggles, buttons, rectangle layout and the mapping between window pixels and canvas
 * units. The scene tests build their objects in the callback given to LoadTestScene, then look
 * them up by name in the runner. Toggles and rectangles are driven and read directly, while the
 * button tests go through simulated pointer input and must let the runner advance before they look
 * at the clicks. The mapping test needs no scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestScene.h"
#include "engine/UI.h"

using namespace engine;
using enginetest::LoadTestScene;

namespace {

TEST(ToggleTest, NotifiesOnlyWhenTheStateChanges) {
    HeadlessRunner runner;
    std::vector<bool> seen;
    LoadTestScene(runner, [&](Scene& s) {
        auto& t = s.CreateObject("SoundToggle").AddComponent<Toggle>();
        t.AddListener([&](bool on) { seen.push_back(on); });
    });
    auto* t = runner.Find("SoundToggle")->GetComponent<Toggle>();
    t->setIsOn(false);  // already off
    t->setIsOn(true);
    t->setIsOn(true);
    // The silent call still changes the state: the setIsOn(false) after it finds nothing to
    // change, and the setIsOn(true) after that is a change again. Hence two true entries and no
    // false one.
    t->SetIsOnWithoutNotify(false);
    t->setIsOn(false);
    t->setIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST(ToggleTest, ItsGraphicShowsOnlyWhileOn) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) {
        GameObject& o = s.CreateObject("MusicToggle");
        auto& tick = s.CreateObject("Tick", &o).AddComponent<Image>();
        o.AddComponent<Toggle>().graphic = tick.ref<Image>();
    });
    // One frame runs before the first check; the later changes must show on the graphic at once,
    // with no frame between call and check.
    runner.Frame();
    auto* t = runner.Find("MusicToggle")->GetComponent<Toggle>();
    auto* tick = runner.Find("Tick")->GetComponent<Image>();
    EXPECT_FALSE(tick->enabled()) << "a toggle starts off";
    t->setIsOn(true);
    EXPECT_TRUE(tick->enabled());
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(tick->enabled());
}

TEST(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    HeadlessRunner runner;
    LoadTestScene(runner, [](Scene& s) {
        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& panel = s.CreateObject("Panel", &canvas);
        auto& p = panel.AddComponent<RectTransform>();
        p.anchorMin = {0, 0};
        p.anchorMax = {1, 0.5f};  // stretched over the lower half
        // With stretched anchors this is added to the anchored area: 1080 x 960 units become 1000
        // x 920. The difference is shared evenly by both sides, which puts the lower left corner
        // at 40, 20.
        p.sizeDelta = {-80, -40};
        GameObject& button = s.CreateObject("Button", &panel);
        auto& b = button.AddComponent<RectTransform>();
        b.anchorMin = b.anchorMax = {1, 1};  // top-right corner of the panel
        b.pivot = {1, 1};
        b.sizeDelta = {200, 100};
        // Leads from the panel's top-right corner at 1040, 940 to the button's pivot, its own
        // top-right corner, at 1030, 930. Taking off the size of 200 x 100 gives the expected
        // corner 830, 830.
        b.anchoredPosition = {-10, -10};
    });
    const Rect panel = runner.Find("Panel")->GetComponent<RectTransform>()->WorldRect();
    EXPECT_FLOAT_EQ(panel.x, 40);
    EXPECT_FLOAT_EQ(panel.y, 20);
    EXPECT_FLOAT_EQ(panel.width, 1000);
    EXPECT_FLOAT_EQ(panel.height, 920);
    const Rect button = runner.Find("Button")->GetComponent<RectTransform>()->WorldRect();
    EXPECT_FLOAT_EQ(button.x, 40 + 1000 - 10 - 200);
    EXPECT_FLOAT_EQ(button.y, 20 + 920 - 10 - 100);
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTestScene(runner, [this](Scene& s) {
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            for (auto [name, x] : {std::pair{"Left", -300.0f}, std::pair{"Right", 300.0f}}) {
                GameObject& o = s.CreateObject(name, &canvas);
                auto& rt = o.AddComponent<RectTransform>();
                rt.sizeDelta = {300, 150};
                rt.anchoredPosition = {x, 0};
                // Each handler holds its own copy of the name, so the list shows which button
                // fired and how often.
                o.AddComponent<Button>().AddListener([this, n = std::string(name)] { clicks.push_back(n); });
            }
        });
        runner.Frame();
    }
    HeadlessRunner runner;
    std::vector<std::string> clicks;
};

TEST_F(ButtonTest, APressAndReleaseOverTheSameButtonClicksIt) {
    runner.Click(*runner.Find("Right"));
    runner.Seconds(0.2);
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

TEST_F(ButtonTest, ReleasingOverAnotherButtonOrWhileHiddenDoesNothing) {
    const Vector2 left = runner.CanvasToScreen(runner.Find("Left")->GetComponent<RectTransform>()->WorldRect().center());
    const Vector2 right = runner.CanvasToScreen(runner.Find("Right")->GetComponent<RectTransform>()->WorldRect().center());
    runner.PressAt(0, left);
    runner.ReleaseAt(0.1, right);
    runner.Seconds(0.2);
    EXPECT_TRUE(clicks.empty());
    GameObject* leftButton = runner.Find("Left");
    // The pointer taken while the button was shown serves to bring it back. It turns
    // non-interactable before it is shown again, so the last tap tests that flag alone.
    leftButton->SetActive(false);
    runner.Tap(left);
    runner.Seconds(0.2);
    EXPECT_TRUE(clicks.empty());
    leftButton->GetComponent<Button>()->interactable = false;
    leftButton->SetActive(true);
    runner.Tap(left);
    runner.Seconds(0.2);
    EXPECT_TRUE(clicks.empty());
}

TEST(ScreenToCanvasTest, LetterboxesTheCanvasInAnyWindowAndBack) {
    struct Case {
        int w, h;
        Vector2 pixel, canvas;
    };
    // The 1080 x 1920 canvas is scaled by the smaller window ratio and centred. For 1920 x 1080
    // that is 0.5625: a picture 607.5 pixels wide, with bars of (1920 - 607.5) / 2 = 656.25.
    const Case cases[] = {
        {540, 960, {270, 480}, {540, 960}},     // the default window, half size
        {1080, 1920, {0, 0}, {0, 0}},
        {1920, 1080, {960, 540}, {540, 960}},   // a landscape window: bars left and right
        {1920, 1080, {656.25f, 0}, {0, 0}},     // the canvas begins after the left bar
        {540, 1200, {0, 120}, {0, 0}},          // a tall window: bars above and below
    };
    for (const Case& c : cases) {
        const Vector2 got = ScreenToCanvas(c.pixel, c.w, c.h);
        EXPECT_NEAR(got.x, c.canvas.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(got.y, c.canvas.y, 0.01f) << c.w << "x" << c.h;
        const Vector2 back = CanvasToScreen(c.canvas, c.w, c.h);
        EXPECT_NEAR(back.x, c.pixel.x, 0.01f) << c.w << "x" << c.h << " back";
        EXPECT_NEAR(back.y, c.pixel.y, 0.01f) << c.w << "x" << c.h << " back";
    }
}

}  // namespace
